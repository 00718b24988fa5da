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

std::string ControlsCard::KeyLabel(Key key) {
  switch (key) {
    case Key::LeftShift:
      return "Left Shift";
    case Key::RightShift:
      return "Right Shift";
    case Key::LeftControl:
      return "Left Ctrl";
    case Key::RightControl:
      return "Right Ctrl";
    case Key::LeftAlt:
      return "Left Alt";
    case Key::RightAlt:
      return "Right Alt";
    case Key::Escape:
      return "Esc";
    case Key::Return:
      return "Enter";
    case Key::UpArrow:
      return "Up";
    case Key::DownArrow:
      return "Down";
    case Key::LeftArrow:
      return "Left";
    case Key::RightArrow:
      return "Right";
    default:
      break;
  }
  std::string name(platform::KeyName(key));
  if (name.starts_with("Alpha")) name.erase(0, 5);
  return name;
}

std::vector<ControlsCard::Line> ControlsCard::Lines(InputDevice device) {
  const auto k = [](Key key) { return KeyLabel(key); };
  switch (device) {
    case InputDevice::Gamepad:
      return {{"Steer", "Left stick or d-pad"},
              {"Pedal / brake, reverse", "Left stick or d-pad up / down"},
              {"Sprint", "RT or RB"},
              {"Jump", "Hold A, let go to jump"},
              {"Wheelie", "X"},
              {"Get off / back on", "B"},
              {"Respawn after a fall", "Y"},
              {"Back to checkpoint", "Back"},
              {"Look around", "Right stick"},
              {"Pause", "Start"}};
    case InputDevice::Touch:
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
    default:
      return {{"Steer", k(kSteerLeft) + " / " + k(kSteerRight) + "  or  Left / Right"},
              {"Pedal / brake, reverse", k(kPedal) + " / " + k(kBrake) + "  or  Up / Down"},
              {"Sprint", k(kSprint)},
              {"Jump", "Hold " + k(kHop) + ", let go to jump"},
              {"Wheelie", k(kWheelie)},
              {"Get off / back on", k(kGetOff)},
              {"Respawn after a fall", k(kRespawn)},
              {"Back to checkpoint", k(kBackToCheckpoint)},
              {"Look around", "Drag with the mouse"},
              {"Pause", k(kPause)}};
  }
}

void ControlsCard::Fill(InputDevice device) {
  shownFor_ = device;
  const char* name = device == InputDevice::Gamepad ? "CONTROLLER"
                     : device == InputDevice::Touch ? "TOUCH"
                                                    : "KEYBOARD";
  if (heading) heading->text = std::string("CONTROLS  -  ") + name;
  const std::vector<Line> lines = Lines(device);
  for (std::size_t i = 0; i < actions.size() || i < bindings.size(); ++i) {
    const bool used = i < lines.size();
    if (i < actions.size() && actions[i]) actions[i]->text = used ? lines[i].what : "";
    if (i < bindings.size() && bindings[i]) bindings[i]->text = used ? lines[i].how : "";
  }
}

void ControlsCard::Start() {
  if (platform::PreferenceStore::ReadInt(keys::kControlsCardSeen, 0) != 1) Show();
}

void ControlsCard::Show() {
  Fill(platform::InputSystem::Of(gameObject().world()).lastDevice());
  if (panel) panel->SetActive(true);
}

void ControlsCard::Open() {
  requested_ = true;
  Show();
}

void ControlsCard::Close() {
  requested_ = false;
  if (panel) panel->SetActive(false);
  if (platform::PreferenceStore::ReadInt(keys::kControlsCardSeen, 0) != 1) {
    platform::PreferenceStore::WriteInt(keys::kControlsCardSeen, 1);
    platform::PreferenceStore::Flush();
  }
}

void ControlsCard::Update() {
  const platform::InputSystem& input = platform::InputSystem::Of(gameObject().world());
  if (input.GetKeyDown(kToggle)) {
    if (open())
      Close();
    else
      Open();
    return;
  }
  if (!open()) return;
  if (!requested_) {
    // The ride is on, or the player paused: out of the way, still unseen.
    const TimeManager* clock = TimeManager::Instance.get();
    const GameUIManager* hud = GameUIManager::Instance.get();
    if ((clock && clock->_timeStart) || (hud && hud->pausePanel && hud->pausePanel->ActiveSelf())) {
      panel->SetActive(false);
      return;
    }
  }
  if (input.GetButtonDown("BHop") && input.lastDevice() == InputDevice::Gamepad) {
    Close();
    return;
  }
  // The player picked up another device: the card speaks its language.
  if (input.lastDevice() != shownFor_) Fill(input.lastDevice());
}

}  // namespace cranked
