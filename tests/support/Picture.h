#pragma once
#include <memory>
#include <string>

namespace cranked::test {

// A PNG read back for pixel checks (screenshot tests look at regions, not golden images).
class Picture {
 public:
  struct Pixel {
    int r = 0, g = 0, b = 0;
    int brightness() const { return (r + g + b) / 3; }
  };
  explicit Picture(const std::string& path);
  bool loaded() const { return data_ != nullptr; }
  // The pixel at fractions of the width and height from the top left.
  Pixel At(float fx, float fy) const;
  // The brightest pixel in a rectangle given in fractions.
  Pixel Brightest(float x0, float y0, float x1, float y1) const;
  // Mean absolute difference per channel (0..255) from a picture of the same size; 255 when
  // the sizes differ.
  double MeanDifference(const Picture& other) const;
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  struct Free {
    void operator()(unsigned char* p) const;
  };
  std::unique_ptr<unsigned char, Free> data_;
  int w_ = 0, h_ = 0;
};

}  // namespace cranked::test
