#pragma once
#include <string>

#include "platform/core/Behaviour.h"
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
  // Also held, through the same virtual pointer as `shortcut` (which must be set), while the
  // input axis `shortcutAxis` ("Horizontal" or "Vertical": both key sets and the stick)
  // points the way of `shortcutAxisSign` (-1 or 1). Empty: the key alone.
  std::string shortcutAxis;
  int shortcutAxisSign = 0;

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
