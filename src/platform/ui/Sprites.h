#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Types.h"
#include "platform/ui/Sprite.h"

namespace platform {

// Pixels of a PNG sprite, RGBA8, rows top to bottom.
struct SpritePixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  unsigned texture = 0;  // GL texture, made on first draw
};

// Makes sprites. Generated shapes: "rect", "rounded" (corner radius a quarter of the
// shorter side) or "rounded:R" (R reference pixels), "circle", "icon:NAME" (see UiIcons).
class Sprites {
 public:
  static SpriteRef Shape(const std::string& shape, Color tint = Color::White());
  static SpriteRef Icon(const std::string& icon, Color tint = Color::White());
  // A PNG under data/ (or an absolute path). Loaded on first use.
  static SpriteRef Png(const std::string& path);
  // A picture from pixels made at run time (RGBA8, rows top to bottom, width x height). Its
  // GL texture, made on first draw, lives as long as the process: make such pictures once.
  // A picture drawn from vector shapes (see VectorArt).
  static SpriteRef Drawn(const std::string& name, std::shared_ptr<const VectorArt> art);
  static SpriteRef Picture(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba);
  // Where a sprite path points: absolute as is; else under the application's data folder
  // (ApplicationInfo), or ./data when none was given.
  static std::string Resolve(const std::string& path);
  // The picture's own pixels, or the PNG's, loaded once; nullptr when there are none or the
  // file cannot be read (one warning per file names it and the reason).
  static SpritePixels* Pixels(const Sprite& sprite);
};

}  // namespace platform
