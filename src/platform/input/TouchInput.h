#pragma once
#include <string_view>

namespace platform {

// The touch controls of the current World: named buttons (on-screen TouchButtons, their
// keyboard shortcuts and mapped gamepad buttons) and the look area's drag axes.
class TouchInput {
 public:
  static bool GetButton(std::string_view name);      // held now
  static bool GetButtonDown(std::string_view name);  // became held in this frame
  static bool GetButtonUp(std::string_view name);    // was let go in this frame
  // "Mouse X" / "Mouse Y": this frame's drag inside a look area (right and up positive).
  static float GetAxis(std::string_view axis);
  static float GetAxisRaw(std::string_view axis) { return GetAxis(axis); }
};

}  // namespace platform
