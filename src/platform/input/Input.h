#pragma once
#include <string_view>

#include "platform/input/Key.h"

namespace platform {

// The keyboard and its axes on the current World (see InputSystem for the frame rules).
class Input {
 public:
  // "Horizontal" or "Vertical": -1, 0 or 1.
  static float GetAxisRaw(std::string_view axis);
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
};

}  // namespace platform
