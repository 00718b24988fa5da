#pragma once
#include <memory>
#include <string>

#include "platform/math/Types.h"

namespace platform {

struct SpritePixels;
struct VectorArt;

// A picture for UI images. `name` identifies it (and a PNG under data/ when `path` is set);
// generated sprites carry a drawing recipe the UI toolkit understands (`shape`).
struct Sprite {
  std::string name;
  std::string path;   // optional PNG file under data/
  std::string shape;  // optional generated shape ("rounded", "circle", "icon:play", ...)
  // Optional pixels made at run time (a rendered picture); drawn in place of `path` and
  // `shape` when set.
  std::shared_ptr<SpritePixels> pixels;
  // Optional shapes (see VectorArt), drawn in place of `shape` when set.
  std::shared_ptr<const VectorArt> art;
  Color tint = Color::White();
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace platform
