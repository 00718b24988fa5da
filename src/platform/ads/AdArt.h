#pragma once
#include <memory>
#include <span>
#include <string_view>

#include "platform/math/Types.h"
#include "platform/ui/VectorArt.h"

namespace platform {

// Pictures of the simulated network's made-up products, drawn as vector shapes so they need
// no image file and stay sharp at any size.
class AdArt {
 public:
  using ArtRef = std::shared_ptr<const VectorArt>;

  // The product words that have a motif of their own, one motif per word.
  static std::span<const std::string_view> Motifs();
  // An app icon, 100 x 100: a tile of `accent` in the form `tile` ("circle", "rounded",
  // "rounded:R", "rect") with the motif of the product word `motif` on it in white, its
  // details in `detail`. An unknown word gets a plain round badge.
  static ArtRef AppIcon(std::string_view motif, std::string_view tile, Color accent, Color detail);
  // Five stars, 500 x 100, gold up to `rating` rounded to the nearest half star, grey after.
  // Made once per half-star step: the same rating gives the same picture.
  static ArtRef Stars(float rating);
};

}  // namespace platform
