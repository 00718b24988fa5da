#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Keyboard keys the game reads, by physical position (WASD stays WASD on any layout).
enum class Key {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Space,
  Return,
  Escape,
  Backspace,
  Tab,
  Delete,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

// "Space", "LeftShift", "A", "UpArrow", "F11", "Alpha1" ... (as spelled above; also "Enter"
// for Return and "Up"/"Down"/"Left"/"Right" for the arrows). Empty when unknown.
std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);
// A key as a player reads it on the keyboard ("Left Shift", "Space", "Esc", "1").
std::string KeyLabel(Key key);

}  // namespace platform
