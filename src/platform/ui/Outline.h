#pragma once
#include "platform/core/Behaviour.h"
#include "platform/math/Types.h"

namespace platform {

// A contour around the Label (its glyphs) or the Panel/Image (its border) on this object.
class Outline : public Behaviour {
 public:
  Color color = Color::Hex(0x000000, 0.75f);
  Vector2 distance{2.0f, 2.0f};  // reference pixels
  // A Label's glyphs get one copy pushed down and right by `distance` (a drop shadow)
  // instead of eight around them: an eighth of the drawing, for text on a filled button.
  bool shadow = false;
};

}  // namespace platform
