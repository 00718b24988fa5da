/*
 * Fills and shows a card listing the controls for the device last used. Lines builds the rows from
 * the bindings, Fill writes them into the labels, and Show does that before it activates the
 * panel. The card comes up by itself at the start until it has been closed once, or when the
 * player asks for it. requested_ tells these two cases apart: a card the player did not ask for
 * gives way to the ride or the pause panel, a requested one stays. Update also refills an open
 * card when the device or a binding changes.
 */
#include "race/ControlsCard.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "player/PrefKeys.h"
#include "race/GameUIManager.h"
#include "race/TimeManager.h"

namespace cranked {

using platform::InputDevice;
using platform::Key;

namespace {

using platform::InputAction;
using platform::InputBindings;

// The keys of an action as the card writes them ("Left Shift", "E or Q"); empty unbound.
std::string Keys(const InputBindings& b, InputAction a) {
  // Empty slots are skipped, so a lone key in the second slot reads without a leading " or ".
  std::string out;
  for (Key k : b[a].keys) {
    if (k == Key::None) continue;
    if (!out.empty()) out += " or ";
    out += platform::KeyLabel(k);
  }
  return out;
}

// Two opposite actions by slot, `first` on the left: "A / D  or  Left / Right" (an unbound
// side reads "-").
std::string KeyPairs(const InputBindings& b, InputAction first, InputAction second) {
  std::string out;
  for (std::size_t i = 0; i < 2; ++i) {
    // Slots are paired by position. With A in the first action's first slot, and D and Right in
    // the second action's two slots, the text is "A / D  or  - / Right".
    const Key n = b[first].keys[i], p = b[second].keys[i];
    if (n == Key::None && p == Key::None) continue;
    if (!out.empty()) out += "  or  ";
    out += (n == Key::None ? "-" : platform::KeyLabel(n)) + " / " +
           (p == Key::None ? "-" : platform::KeyLabel(p));
  }
  return out;
}

std::string Pad(const InputBindings& b, InputAction a) {
  return std::string(platform::GamepadButtonLabel(b[a].pad));
}

// The stick and two opposite actions' pad buttons; the d-pad, as bound by default, in short.
std::string PadPair(const InputBindings& b, InputAction first, InputAction second, const char* dpad) {
  // Both buttons must still be the defaults; if either was changed, the short d-pad wording would
  // be wrong and both are named instead.
  if (b[first].pad == InputBindings::Default(first).pad &&
      b[second].pad == InputBindings::Default(second).pad)
    return std::string("Left stick or ") + dpad;
  const std::string n = Pad(b, first), p = Pad(b, second);
  if (n.empty() && p.empty()) return "Left stick";
  // One unbound side still shows as a dash, so the left and right places keep their meaning: "Left
  // stick or - / Y".
  return "Left stick or " + (n.empty() ? "-" : n) + " / " + (p.empty() ? "-" : p);
}

// Turns the empty string that the helpers above return for an unbound action into words for the
// card.
std::string OrUnbound(const std::string& s) { return s.empty() ? "not bound" : s; }

}  // namespace

// Each device gives the same ten rows in the same order, so switching device changes the second
// column but not the first.
std::vector<ControlsCard::Line> ControlsCard::Lines(InputDevice device, const InputBindings& b) {
  using A = InputAction;
  switch (device) {
    case InputDevice::Gamepad: {
      const auto pad = [&](A a) { return OrUnbound(Pad(b, a)); };
      std::string look = "Right stick";
      // The stick is named whatever the bindings are; the look buttons are added only if at least
      // one side is bound.
      if (const std::string l = Pad(b, A::LookLeft), r = Pad(b, A::LookRight); !l.empty() || !r.empty())
        look += " or " + (l.empty() ? "-" : l) + " / " + (r.empty() ? "-" : r);
      // Jump tests for an empty name itself, because its text is wrapped in "Hold ..., let go to
      // jump", which makes no sense around "not bound".
      return {{"Steer", PadPair(b, A::SteerLeft, A::SteerRight, "d-pad")},
              {"Pedal / brake, reverse", PadPair(b, A::Pedal, A::Brake, "d-pad up / down")},
              {"Sprint", pad(A::Sprint)},
              {"Jump", Pad(b, A::Hop).empty() ? "not bound" : "Hold " + Pad(b, A::Hop) + ", let go to jump"},
              {"Wheelie", pad(A::Wheelie)},
              {"Get off / back on", pad(A::GetOff)},
              {"Respawn after a fall", pad(A::Respawn)},
              {"Back to checkpoint", pad(A::BackToCheckpoint)},
              {"Look around", look},
              {"Pause", pad(A::Pause)}};
    }
    case InputDevice::Touch:
      // These are fixed texts for the on-screen controls; the bindings are not consulted.
      return {{"Steer", "Left and right arrows"},
              {"Pedal / brake, reverse", "Up and down arrows"},
              {"Sprint", "SPRINT"},
              {"Jump", "Hold JUMP, let go to jump"},
              {"Wheelie", "WHEELIE"},
              {"Get off / back on", "GET OFF"},
              {"Respawn after a fall", "RESPAWN"},
              {"Back to checkpoint", "CHECKPOINT"},
              {"Look around", "Drag on the screen"},
              {"Pause", "The pause button"}};
    case InputDevice::Keyboard:
    // Any device other than the pad and touch is described by its keys.
    default: {
      const auto keys = [&](A a) { return OrUnbound(Keys(b, a)); };
      std::string look = "Drag with the mouse";
      if (const std::string l = Keys(b, A::LookLeft), r = Keys(b, A::LookRight); !l.empty() || !r.empty())
        look += ", or " + (l.empty() ? "-" : l) + " / " + (r.empty() ? "-" : r);
      return {
          {"Steer", OrUnbound(KeyPairs(b, A::SteerLeft, A::SteerRight))},
          {"Pedal / brake, reverse", OrUnbound(KeyPairs(b, A::Pedal, A::Brake))},
          {"Sprint", keys(A::Sprint)},
          {"Jump", Keys(b, A::Hop).empty() ? "not bound" : "Hold " + Keys(b, A::Hop) + ", let go to jump"},
          {"Wheelie", keys(A::Wheelie)},
          {"Get off / back on", keys(A::GetOff)},
          {"Respawn after a fall", keys(A::Respawn)},
          {"Back to checkpoint", keys(A::BackToCheckpoint)},
          {"Look around", look},
          {"Pause", keys(A::Pause)}};
    }
  }
}

void ControlsCard::Fill(InputDevice device) {
  const platform::InputSystem& input = platform::InputSystem::Of(gameObject().world());
  // Remembers what the card was written for, so that Update can tell when it is out of date.
  shownFor_ = device;
  shownVersion_ = input.bindingsVersion();
  const char* name = device == InputDevice::Gamepad ? "CONTROLLER"
                     : device == InputDevice::Touch ? "TOUCH"
                                                    : "KEYBOARD";
  if (heading) heading->text = std::string("CONTROLS  -  ") + name;
  const std::vector<Line> lines = Lines(device, input.bindings());
  // Runs to the end of the longer label list, since the two may differ in length. Labels beyond
  // the last row are blanked so no old text remains, null labels are skipped, and rows beyond the
  // last label are not shown.
  for (std::size_t i = 0; i < actions.size() || i < bindings.size(); ++i) {
    const bool used = i < lines.size();
    if (i < actions.size() && actions[i]) actions[i]->text = used ? lines[i].what : "";
    if (i < bindings.size() && bindings[i]) bindings[i]->text = used ? lines[i].how : "";
  }
}

void ControlsCard::Start() {
  // Only a stored 1 counts as seen; a missing value reads as 0 and shows the card.
  if (platform::PreferenceStore::ReadInt(keys::kControlsCardSeen, 0) != 1) Show();
}

void ControlsCard::Show() {
  Fill(platform::InputSystem::Of(gameObject().world()).lastDevice());
  if (panel) panel->SetActive(true);
}

void ControlsCard::Open() {
  // Set before showing, so Update will not take the card away when the ride clock runs or the
  // pause panel is up.
  requested_ = true;
  Show();
}

void ControlsCard::Close() {
  requested_ = false;
  if (panel) panel->SetActive(false);
  // Writes and flushes only the first time, so later closings do not touch the store.
  if (platform::PreferenceStore::ReadInt(keys::kControlsCardSeen, 0) != 1) {
    platform::PreferenceStore::WriteInt(keys::kControlsCardSeen, 1);
    platform::PreferenceStore::Flush();
  }
}

void ControlsCard::Update() {
  const platform::InputSystem& input = platform::InputSystem::Of(gameObject().world());
  // Tested before the open() check below, because the same button must also work while the card is
  // hidden.
  if (input.GetButtonDown(platform::InputBindings::ButtonName(platform::InputAction::ControlsCard))) {
    if (open())
      Close();
    else
      Open();
    // The press is used up here; going on could run the checks below on a card that was only just
    // opened or closed.
    return;
  }
  if (!open()) return;
  if (!requested_) {
    // The ride is on, or the player paused: out of the way, still unseen.
    const TimeManager* clock = TimeManager::Instance.get();
    const GameUIManager* hud = GameUIManager::Instance.get();
    if ((clock && clock->_timeStart) || (hud && hud->pausePanel && hud->pausePanel->ActiveSelf())) {
      // Hides the panel directly and not through Close, which would mark the card as seen; this
      // way it shows again at the next Start.
      panel->SetActive(false);
      return;
    }
  }
  // The jump button closes the card only when the pad was the last device used, so a jump from the
  // keyboard leaves it open.
  if (input.GetButtonDown("BHop") && input.lastDevice() == InputDevice::Gamepad) {
    Close();
    return;
  }
  // The player picked up another device, or rebound a control: the card says so.
  if (input.lastDevice() != shownFor_ || input.bindingsVersion() != shownVersion_) Fill(input.lastDevice());
}

}  // namespace cranked
