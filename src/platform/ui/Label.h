#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/math/Types.h"

namespace platform {

// A text label. `richText` labels understand <b>...</b> and <color=#RRGGBB>...</color>.
class Label : public Behaviour {
 public:
  enum class Align { Left, Center, Right };
  enum class VerticalAlign { Top, Middle, Bottom };

  std::string text;
  Color color = Color::White();
  float fontSize = 32.0f;  // reference pixels
  bool bold = false;
  Align alignment = Align::Center;
  VerticalAlign verticalAlignment = VerticalAlign::Middle;
  bool wrap = false;  // break lines at word boundaries to fit the width
  bool richText = false;
};

}  // namespace platform
