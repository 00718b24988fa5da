#pragma once
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Types.h"
#include "platform/ui/UiRect.h"

namespace platform {

class Component;
class InputSystem;
class PointerTarget;
class UiSystem;

// Menus without a pointer: one focused widget, moved by the arrow keys, the pad's d-pad or
// left stick, and Tab (Shift+Tab back); Enter or pad A submits it (a button clicks, a text
// field starts editing), left and right step a focused slider; Escape or pad B clicks the
// topmost reachable back or close button (Button::cancel), exactly as a pointer would.
//
// Which widgets take the focus: those that accept it (enabled, interactable, focusable)
// and that a pointer pressing their centre would reach: a dimmed layer over a screen hides
// the screen's widgets, so a dialogue keeps the focus to itself with nothing to declare.
// While no widget takes it (riding) the navigator does nothing and the pad's A and B keep
// their riding meaning; while some do, A and B belong to the menu.
//
// The focus starts on the topmost primary widget (Button::primary), else on the first in
// reading order; when the focused widget goes (its panel closed or covered) the focus
// returns to the latest earlier focus that can be reached again, so closing a dialogue
// puts it back on the button that opened it; the foci on the closed panel are forgotten,
// so the panel opened again starts on its primary action. Pointer presses hide the ring
// (and move the focus to what they pressed); the next key or pad press shows it again, the
// first arrow only showing it where it is. Any key counts, a riding key too: one pressed
// while nothing takes the focus shows the ring on the next screen that does (the pause or
// end panel of a ride started with a click).
class FocusNavigator {
 public:
  // Holding a direction repeats the move after kRepeatDelay, then every kRepeatInterval
  // (unscaled seconds).
  static constexpr float kRepeatDelay = 0.4f;
  static constexpr float kRepeatInterval = 0.12f;

  explicit FocusNavigator(UiSystem& ui);

  // Once per input step, after pointers, shortcuts and typing. `editing`: a text field had
  // the typing focus when the step began (its keys are its own; Escape ends the edit).
  void Step(bool editing);
  // A pointer went down on `target` (nullptr: on nothing that takes the focus).
  void PointerPressed(PointerTarget* target);

  PointerTarget* focus() const { return focus_.get(); }
  bool ringVisible() const { return ringVisible_; }
  // Where the ring goes (window pixels), when it shows this frame.
  bool RingRect(UiRect& out) const;
  // Moves the focus (tests, or a screen that wants it somewhere particular).
  void SetFocus(PointerTarget* target);
  // The widgets that can take the focus now, in drawing order (lays the canvas out).
  const std::vector<PointerTarget*>& Candidates();

 private:
  struct Candidate {
    PointerTarget* target;
    UiRect rect;  // window pixels
  };
  void Collect();
  bool TargetType(const Component& c);
  const Candidate* Find(const PointerTarget* target) const;
  void Validate();
  void Move(Vector2 direction);
  void Tab(bool backwards);
  void Cancel(bool byKey);
  bool EscapeShortcutReachable();
  // Escape presses it: its shortcut is Escape, or Escape holds its shortcut button.
  bool TakesEscape(const PointerTarget& target) const;

  UiSystem* ui_;
  std::vector<Candidate> candidates_;
  // Whether components of each dynamic type met so far are pointer targets: the layout's
  // nodes are mostly labels and images, and a cast of each of their components every frame
  // cost more than the rest of the search.
  std::vector<std::pair<const std::type_info*, bool>> targetTypes_;
  std::vector<PointerTarget*> candidateTargets_;
  std::vector<Ref<PointerTarget>> history_;  // earlier foci, latest last
  Ref<PointerTarget> focus_;
  bool ringVisible_ = false;
  bool pressSincePointer_ = false;  // a key or pad press came since the ring was hidden
  bool shown_ = false;              // the ring shows this frame (focus valid and visible)
  bool padTaken_ = false;           // A and B belong to the menu
  Vector2 heldDirection_{0.0f, 0.0f};
  float heldFor_ = 0.0f;
  float nextRepeat_ = 0.0f;
};

}  // namespace platform
