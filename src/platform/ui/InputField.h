#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Types.h"
#include "platform/ui/PointerTarget.h"

namespace platform {

class InputSystem;

// A one-line text entry (the player's name). Pressing it takes the keyboard focus; typed
// text is appended up to `characterLimit` characters (0 = no limit; counted in UTF-8 code
// points), Backspace removes the last character, Return (or Escape) confirms. Confirming, pressing
// elsewhere or deactivating the field ends the edit: onEndEdit gets the text.
class InputField : public PointerTarget {
 public:
  std::string text;
  std::string placeholder;
  int characterLimit = 0;
  bool interactable = true;
  float fontSize = 32.0f;  // reference pixels
  Color textColor = Color::White();
  Color placeholderColor{1.0f, 1.0f, 1.0f, 0.45f};
  Color backgroundColor = Color::Hex(0x0B1426, 0.9f);
  std::vector<std::function<void(const std::string&)>> onValueChanged;
  std::vector<std::function<void(const std::string&)>> onEndEdit;

  bool focused() const { return focused_; }
  // The caret blinks once a second (on for the first half), well under the three flashes a
  // second nothing on screen may exceed.
  static constexpr double kCaretPeriod = 1.0;  // seconds
  static bool CaretShownAt(double unscaledSeconds);
  // Takes the focus as a press would.
  void Focus();
  // Called by the UI system while focused: this frame's typing and Return.
  void TakeTyping(const InputSystem& input);
  // Called by the UI system when the focus moves away.
  void EndEdit();

  bool AcceptsFocus() const override { return focusable && interactable && isActiveAndEnabled(); }
  // Enter or pad A on the field starts editing it (Return or Escape confirm).
  void Submit() override { Focus(); }

 protected:
  void OnPointerDown(const PointerData& data) override;
  void OnDisable() override;

 private:
  void Changed();
  bool focused_ = false;
};

}  // namespace platform
