#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/math/Types.h"

namespace platform {

// A text label. `richText` labels understand <b>...</b> and <color=#RRGGBB>...</color>.
class Label : public Behaviour {
 public:
  enum class Align { Left, Center, Right };

  std::string text;
  Color color = Color::White();
  float fontSize = 32.0f;  // reference pixels
  bool bold = false;
  Align alignment = Align::Center;
  bool wrap = false;
  bool richText = false;
};

}  // namespace platform
