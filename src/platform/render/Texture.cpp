/*
 * Fills square RGBA8 images in memory from a formula per texel and reads them back by uv. Each
 * generator makes a texture, sizes it with Resize and then writes its texels row by row through
 * Set, which stores float colours as bytes; Sample turns those bytes back into floats. Resize has
 * to come first, since it allocates the buffer that Set writes into.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>

#include <stb_perlin.h>

namespace platform {

namespace {
std::uint8_t Byte(float v) {
  // Clamping before the cast keeps the result within 0 to 255, so it cannot wrap: 0.5 gives 127.5
  // and rounds to 128, while 1.7 gives 255.
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void Texture::Resize(int size) {
  // A size of zero or less becomes one texel, so the generators never divide by zero.
  width = height = std::max(1, size);
  rgba.assign(static_cast<std::size_t>(width) * height * 4, 255);
}

void Texture::Set(int x, int y, Color c) {
  std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  p[0] = Byte(c.r);
  p[1] = Byte(c.g);
  p[2] = Byte(c.b);
  p[3] = Byte(c.a);
}

std::shared_ptr<Texture> Texture::Checker(int size, int cells, Color a, Color b) {
  auto t = std::make_shared<Texture>();
  t->name = "Checker";
  t->Resize(size);
  cells = std::max(1, cells);
  for (int y = 0; y < t->height; ++y) {
    for (int x = 0; x < t->width; ++x) {
      // Multiplying before dividing spreads uneven sizes over the cells: 10 texels in 4 cells give
      // columns 3, 2, 3 and 2 texels wide.
      const int cx = x * cells / t->width, cy = y * cells / t->height;
      t->Set(x, y, (cx + cy) % 2 == 0 ? a : b);
    }
  }
  return t;
}

std::shared_ptr<Texture> Texture::Stripes(int size, int stripes, Color a, Color b, bool diagonal) {
  auto t = std::make_shared<Texture>();
  t->name = "Stripes";
  t->Resize(size);
  stripes = std::max(1, stripes);
  for (int y = 0; y < t->height; ++y) {
    for (int x = 0; x < t->width; ++x) {
      // Diagonal bands stay seamless because u + v wraps at whole stripe counts.
      const int s = diagonal ? ((x + y) * stripes / t->width) : (x * stripes / t->width);
      t->Set(x, y, s % 2 == 0 ? a : b);
    }
  }
  return t;
}

std::shared_ptr<Texture> Texture::Noise(int size, int frequency, Color a, Color b, int seed) {
  auto t = std::make_shared<Texture>();
  t->name = "Noise";
  t->smooth = true;
  t->Resize(size);
  frequency = std::clamp(frequency, 1, 256);
  for (int y = 0; y < t->height; ++y) {
    for (int x = 0; x < t->width; ++x) {
      const float fx = static_cast<float>(x) * static_cast<float>(frequency) / t->width;
      const float fy = static_cast<float>(y) * static_cast<float>(frequency) / t->height;
      // Two octaves, both wrapping at the texture's edge; about [-1, 1].
      float n = stb_perlin_noise3_wrap_nonpow2(fx, fy, 0.0f, frequency, frequency, 0,
                                               static_cast<unsigned char>(seed));
      // At twice the coordinates the wrap period must double too, or this octave would not tile.
      n += 0.5f * stb_perlin_noise3_wrap_nonpow2(2 * fx, 2 * fy, 0.5f, 2 * frequency, 2 * frequency, 0,
                                                 static_cast<unsigned char>(seed + 1));
      t->Set(x, y, Mix(a, b, std::clamp(0.5f + 0.5f * n, 0.0f, 1.0f)));
    }
  }
  return t;
}

Color Texture::Sample(Vector2 uv) const {
  if (width <= 0 || height <= 0 || rgba.empty()) return Color::White();
  // Subtracting the floor also wraps negative values: u = -0.25 becomes 0.75, column 3 of 4.
  const float u = uv.x - std::floor(uv.x), v = uv.y - std::floor(uv.y);
  // A tiny negative uv can round to exactly 1.0 after wrapping; the min keeps it on the last
  // texel.
  const int x = std::min(width - 1, static_cast<int>(u * static_cast<float>(width)));
  const int y = std::min(height - 1, static_cast<int>(v * static_cast<float>(height)));
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

}  // namespace platform
