#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Types.h"

namespace platform {

// An RGBA8 image generated on the CPU (so headless runs can sample it); the renderer
// uploads it once per version() and repeats it across uvs.
class Texture {
 public:
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, rows from v = 0 upward
  bool smooth = false;             // linear filtering (noise); hard texels otherwise

  // `cells` squares along each side, starting with `a` at uv (0, 0).
  static std::shared_ptr<Texture> Checker(int size, int cells, Color a, Color b);
  // `stripes` bands of `a` and `b` in turn across u (diagonal: across u + v).
  static std::shared_ptr<Texture> Stripes(int size, int stripes, Color a, Color b, bool diagonal = false);
  // Perlin noise blended between `a` and `b`, tiling, `frequency` cells across.
  static std::shared_ptr<Texture> Noise(int size, int frequency, Color a, Color b, int seed = 0);

  // The texel under uv, repeating outside [0, 1).
  Color Sample(Vector2 uv) const;
  std::uint64_t version() const { return version_; }
  void MarkModified() { ++version_; }

 private:
  void Resize(int size);
  void Set(int x, int y, Color c);
  std::uint64_t version_ = 1;
};

}  // namespace platform
