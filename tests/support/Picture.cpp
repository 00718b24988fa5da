/*
 * Loads an image as packed 8-bit RGB and answers questions about it by fractional position or by
 * comparison with a second image.
 */
#include "support/Picture.h"

#include <stb_image.h>
#include <algorithm>
#include <cstdlib>

namespace cranked::test {

void Picture::Free::operator()(unsigned char* p) const { stbi_image_free(p); }

Picture::Picture(const std::string& path) {
  int n = 0;
  // Asking for 3 channels fixes the layout at 3 bytes a pixel whatever the file holds; a failed
  // load leaves a null pointer.
  data_.reset(stbi_load(path.c_str(), &w_, &h_, &n, 3));
}

Picture::Pixel Picture::At(float fx, float fy) const {
  // Needs a loaded picture. The clamp keeps a fraction of 1.0 inside: at a width of 100 it gives
  // 100, held to 99.
  const int x = std::clamp(static_cast<int>(fx * static_cast<float>(w_)), 0, w_ - 1);
  const int y = std::clamp(static_cast<int>(fy * static_cast<float>(h_)), 0, h_ - 1);
  const unsigned char* p = data_.get() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + x) * 3;
  return {p[0], p[1], p[2]};
}

Picture::Pixel Picture::Brightest(float x0, float y0, float x1, float y1) const {
  Pixel best;
  for (float y = y0; y <= y1; y += 1.0f / static_cast<float>(h_)) {
    for (float x = x0; x <= x1; x += 1.0f / static_cast<float>(w_)) {
      const Pixel p = At(x, y);
      if (p.brightness() > best.brightness()) best = p;
    }
  }
  return best;
}

double Picture::MeanDifference(const Picture& other) const {
  // An unloaded picture also counts as fully different, so a failed load cannot pass for a match.
  if (!loaded() || !other.loaded() || w_ != other.w_ || h_ != other.h_) return 255.0;
  const std::size_t n = static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_) * 3;
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i)
    sum += std::abs(static_cast<int>(data_.get()[i]) - static_cast<int>(other.data_.get()[i]));
  return sum / static_cast<double>(n);
}

}  // namespace cranked::test
