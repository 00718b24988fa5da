/*
 * Edits a line of UTF-8 text while the field is focused. Focus marks the field and hands it to the
 * UI system, TakeTyping applies each frame's typed bytes, and EndEdit reports the result. Return
 * and disabling go through the UI system's SetFocus(nullptr), so its focus and `focused_` stay in
 * step.
 */
#include "platform/ui/InputField.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiSystem.h"

namespace platform {
namespace {

std::size_t CodePoints(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Removes the last UTF-8 character.
void PopCodePoint(std::string& s) {
  while (!s.empty()) {
    // Continuation bytes look like 10xxxxxx, so popping goes on through the lead byte: "né" loses
    // A9, then C3, and leaves "n".
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

}  // namespace

bool InputField::CaretShownAt(double unscaledSeconds) {
  return std::fmod(unscaledSeconds, kCaretPeriod) < 0.5 * kCaretPeriod;
}

void InputField::Focus() {
  if (!interactable || !isActiveAndEnabled()) return;
  focused_ = true;
  UiSystem::Of(gameObject().world()).SetFocus(this);
}

void InputField::OnPointerDown(const PointerData&) { Focus(); }

void InputField::Changed() {
  // Iterates over a copy, so a callback may add or remove callbacks.
  const auto callbacks = onValueChanged;
  for (const auto& f : callbacks) f(text);
}

void InputField::TakeTyping(const InputSystem& input) {
  if (!focused_) return;
  bool changed = false;
  // Whole code points only, and no control characters; '\b' deletes, in typing order.
  const std::string& typed = input.textThisFrame();
  for (std::size_t i = 0; i < typed.size();) {
    const unsigned char lead = static_cast<unsigned char>(typed[i]);
    if (lead == '\b') {
      if (!text.empty()) {
        PopCodePoint(text);
        changed = true;
      }
      ++i;
      continue;
    }
    std::size_t len = lead < 0x80           ? 1
                      : (lead >> 5) == 0x6  ? 2
                      : (lead >> 4) == 0xE  ? 3
                      : (lead >> 3) == 0x1E ? 4
                                            : 1;
    // A sequence cut off at the end of the input is dropped, not half appended.
    if (i + len > typed.size()) break;
    const bool control = lead < 0x20 || lead == 0x7F;
    const bool full = characterLimit > 0 && CodePoints(text) >= static_cast<std::size_t>(characterLimit);
    if (!control && !full && (lead < 0x80 || lead >= 0xC0)) {
      text.append(typed, i, len);
      changed = true;
    }
    i += len;
  }
  if (changed) Changed();
  // Comes after the typing, so text arriving in the same frame as Return is part of the confirmed
  // edit.
  if (input.GetKeyDown(Key::Return)) UiSystem::Of(gameObject().world()).SetFocus(nullptr);
}

void InputField::EndEdit() {
  if (!focused_) return;
  // Cleared before the callbacks, so a nested EndEdit returns at once and onEndEdit runs once per
  // edit.
  focused_ = false;
  const auto callbacks = onEndEdit;
  for (const auto& f : callbacks) f(text);
}

void InputField::OnDisable() {
  PointerTarget::OnDisable();
  if (focused_ && World::HasCurrent()) {
    UiSystem* ui = gameObject().world().GetSystem<UiSystem>();
    if (ui && ui->focus() == this) {
      ui->SetFocus(nullptr);
      return;
    }
  }
  EndEdit();
}

}  // namespace platform
