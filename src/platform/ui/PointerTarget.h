#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/input/GamepadButton.h"
#include "platform/input/Key.h"
#include "platform/math/Types.h"

namespace platform {

// What a pointer handler is told. Positions are in reference pixels (y up).
struct PointerData {
  int pointerId = 0;
  Vector2 position{0.0f, 0.0f};
  Vector2 delta{0.0f, 0.0f};  // since the previous event of this pointer
};

// A widget that takes the pointer: buttons, sliders, text fields, touch buttons, look areas.
// The UI system presses it with the topmost pointer that lands on its rectangle (or on a
// child that does not take the pointer itself), keeps that pointer captured until it lifts,
// and presses it with a virtual pointer while its `shortcut` key is held. Each pointer is a
// separate holder, so one finger can hold this while another presses something else.
// Deactivating the widget lets go of every holder (OnPointerCancel).
class PointerTarget : public Behaviour {
 public:
  // Pointer ids of keyboard shortcuts: kShortcutPointer - key index.
  static constexpr int kShortcutPointer = -1000;

  bool raycastTarget = true;
  Key shortcut = Key::None;
  // Also held, through the same virtual pointer as `shortcut`, while the input axis
  // `shortcutAxis` ("Horizontal" or "Vertical": the steering bindings and the stick) points
  // the way of `shortcutAxisSign` (-1 or 1). Empty: no axis.
  std::string shortcutAxis;
  int shortcutAxisSign = 0;
  // Also held while this pad button is held (Count: none), so the pad's Start pauses.
  GamepadButton shortcutPad = GamepadButton::Count;
  // Also held while the named button of this name is held (the keys and pad button bound to
  // its action: the riding buttons and the pause button follow the player's bindings this
  // way). Not for widgets that hold that name themselves.
  std::string shortcutButton;

  // Keyboard and pad focus (see FocusNavigator) may land here when the widget takes it.
  // Off for widgets that have keys of their own (the riding HUD's pause and skip).
  bool focusable = true;

  // Whether the focus may land here now (enabled, interactable, focusable): the widgets
  // that take it say so.
  virtual bool AcceptsFocus() const { return false; }
  // Enter or pad A on the focused widget (a button clicks, a text field starts editing).
  virtual void Submit() {}
  // Left (-1) or right (1) on the focused widget; true when it used the press (a slider
  // steps its value) rather than letting the focus move.
  virtual bool Nudge(int /*direction*/) { return false; }

  int holders() const { return holders_; }
  bool held() const { return holders_ > 0; }

  // Called by the UI system.
  void PressBy(const PointerData& data);
  void DragBy(const PointerData& data);
  void ReleaseBy(const PointerData& data, bool inside);

 protected:
  virtual void OnPointerDown(const PointerData&) {}
  virtual void OnPointerDrag(const PointerData&) {}
  // `inside`: the pointer lifted over this widget (a click, for buttons).
  virtual void OnPointerUp(const PointerData&, bool /*inside*/) {}
  // Every holder was dropped because the widget went inactive or disabled.
  virtual void OnPointerCancel() {}
  // Subclasses that override these call them first.
  void OnEnable() override;
  void OnDisable() override;

 private:
  int holders_ = 0;
};

}  // namespace platform
