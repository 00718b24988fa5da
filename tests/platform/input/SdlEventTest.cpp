#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/TouchInput.h"
#include "support/TestWorld.h"

namespace cranked::test {
namespace {

using platform::InputSystem;
using platform::Key;

SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat;
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Mouse(Uint32 type, Uint32 which, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

TEST(InputSdl, TheDeviceInUseIsTheOneLastPlayedWith) {
  using platform::InputDevice;
  SDL_Event padButton{}, padAdded{}, stickNudge{}, stickPush{};
  padButton.type = SDL_CONTROLLERBUTTONDOWN;
  padButton.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  padAdded.type = SDL_CONTROLLERDEVICEADDED;
  padAdded.cdevice.which = 99;  // no such device: opening it fails quietly
  stickNudge.type = stickPush.type = SDL_CONTROLLERAXISMOTION;
  stickNudge.caxis.axis = stickPush.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  stickNudge.caxis.value = 3000;  // inside the dead zone
  stickPush.caxis.value = 30000;
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    InputDevice device;
    bool touched;
  };
  const std::vector<Case> cases = {
      {"nothing yet", {}, InputDevice::Keyboard, false},
      {"a pad button", {padButton}, InputDevice::Gamepad, false},
      {"a pad plugged in", {padAdded}, InputDevice::Gamepad, false},
      {"a stick nudge is no choice", {stickNudge}, InputDevice::Keyboard, false},
      {"a stick push", {stickPush}, InputDevice::Gamepad, false},
      {"a finger", {Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f)}, InputDevice::Touch, true},
      {"a finger, then a key",
       {Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W)},
       InputDevice::Keyboard,
       true},
      {"a pad, then the mouse",
       {padButton, Mouse(SDL_MOUSEBUTTONDOWN, 0, 10, 10)},
       InputDevice::Keyboard,
       false},
      {"SDL's mouse copy of a touch",
       {Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 10, 10)},
       InputDevice::Keyboard,
       false},
      {"a key, then a pad", {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W), padButton}, InputDevice::Gamepad, false},
  };
  for (const Case& c : cases) {
    TestWorld tw;
    auto& input = InputSystem::Of(tw.world());
    for (const SDL_Event& e : c.events) input.HandleEvent(e);
    tw.Frame();
    EXPECT_EQ(input.lastDevice(), c.device) << c.what;
    EXPECT_EQ(input.touched(), c.touched) << c.what;
  }
}

TEST(InputSdl, KeysByPositionFingersEachAPointerAndNoDoubledTouches) {
  TestWorld tw;
  auto& input = InputSystem::Of(tw.world());
  input.SetWindowSize(1280, 720);
  input.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));
  input.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT));
  input.HandleEvent(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f));
  input.HandleEvent(Finger(SDL_FINGERDOWN, 78, 0.75f, 0.5f));
  // SDL's mouse copy of a touch must not add a third pointer.
  input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 320, 360));
  tw.Frame();
  EXPECT_EQ(platform::Input::GetAxisRaw("Vertical"), 1);
  EXPECT_TRUE(platform::Input::GetKeyDown(Key::LeftShift));
  ASSERT_EQ(input.pointersDown().size(), 2u);
  EXPECT_FLOAT_EQ(input.pointersDown().begin()->second.x, 320.0f);
  EXPECT_FLOAT_EQ(input.pointersDown().rbegin()->second.x, 960.0f);

  // A held key's auto-repeat is not a new press; lifting a finger frees only that one.
  input.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, 1));
  input.HandleEvent(Finger(SDL_FINGERUP, 77, 0.25f, 0.5f));
  input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 0, 10, 10));
  tw.Frame();
  EXPECT_FALSE(platform::Input::GetKeyDown(Key::W));
  EXPECT_EQ(input.pointersDown().size(), 2u);  // finger 78 and the real mouse
  EXPECT_EQ(input.pointersDown().count(0), 1u);

  // Losing the focus lets go of everything (the key-up would go to another window).
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  input.HandleEvent(focus);
  tw.Frame();
  EXPECT_EQ(platform::Input::GetAxisRaw("Vertical"), 0);
  EXPECT_TRUE(platform::Input::GetKeyUp(Key::LeftShift));
  EXPECT_TRUE(input.pointersDown().empty());
}

SDL_Event Pad(Uint32 type, SDL_JoystickID which, Uint8 button = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_CONTROLLERBUTTONDOWN || type == SDL_CONTROLLERBUTTONUP) {
    e.cbutton.which = which;
    e.cbutton.button = button;
  } else {
    e.cdevice.which = which;
  }
  return e;
}

SDL_Event PadAxis(SDL_JoystickID which, Uint8 axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = which;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

TEST(InputSdl, TwoPadsRideAtOnceAndUnpluggingOneKeepsTheOther) {
  TestWorld tw;
  auto& input = InputSystem::Of(tw.world());
  input.HandleEvent(Pad(SDL_CONTROLLERDEVICEADDED, 5));
  input.HandleEvent(Pad(SDL_CONTROLLERDEVICEADDED, 9));
  EXPECT_EQ(input.padsConnected(), 2);
  input.HandleEvent(Pad(SDL_CONTROLLERBUTTONDOWN, 5, SDL_CONTROLLER_BUTTON_A));
  input.HandleEvent(Pad(SDL_CONTROLLERBUTTONDOWN, 9, SDL_CONTROLLER_BUTTON_A));
  input.HandleEvent(PadAxis(9, SDL_CONTROLLER_AXIS_LEFTX, 32000));
  tw.Frame();
  EXPECT_TRUE(platform::TouchInput::GetButton("BHop"));
  EXPECT_EQ(platform::Input::GetAxisRaw("Horizontal"), 1.0f);
  // The first pad lets go of A: the second still holds it.
  input.HandleEvent(Pad(SDL_CONTROLLERBUTTONUP, 5, SDL_CONTROLLER_BUTTON_A));
  tw.Frame();
  EXPECT_TRUE(platform::TouchInput::GetButton("BHop"));
  // Pulled out while pressing the stick the other way: only its own inputs go.
  input.HandleEvent(PadAxis(5, SDL_CONTROLLER_AXIS_LEFTX, -32000));
  input.HandleEvent(Pad(SDL_CONTROLLERBUTTONDOWN, 5, SDL_CONTROLLER_BUTTON_X));
  tw.Frame();
  EXPECT_EQ(platform::Input::GetAxisRaw("Horizontal"), 0.0f);
  input.HandleEvent(Pad(SDL_CONTROLLERDEVICEREMOVED, 5));
  tw.Frame();
  EXPECT_EQ(input.padsConnected(), 1);
  EXPECT_EQ(input.padConnectionChanges(), 3);
  EXPECT_TRUE(platform::TouchInput::GetButton("BHop"));
  EXPECT_FALSE(platform::TouchInput::GetButton("Wheelie"));
  EXPECT_EQ(platform::Input::GetAxisRaw("Horizontal"), 1.0f);
  input.HandleEvent(Pad(SDL_CONTROLLERDEVICEREMOVED, 9));
  tw.Frame();
  EXPECT_FALSE(platform::TouchInput::GetButton("BHop"));
  EXPECT_EQ(platform::Input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST(InputSdl, RumbleFollowsTheStrengthSettingAndOffSendsNothing) {
  TestWorld tw;
  auto& input = InputSystem::Of(tw.world());
  struct Case {
    float strength;
    float low;  // what reaches the motors for a request of 0.8
    int count;
  };
  for (const Case c : {Case{1.0f, 0.8f, 1}, Case{0.5f, 0.4f, 2}, Case{0.0f, 0.4f, 2}, Case{3.0f, 0.8f, 3}}) {
    input.rumbleStrength = c.strength;
    input.Rumble(0.8f, 0.2f, 0.3f);
    EXPECT_FLOAT_EQ(input.lastRumble().low, c.low) << c.strength;
    EXPECT_EQ(input.lastRumble().count, c.count) << c.strength;
  }
}

}  // namespace
}  // namespace cranked::test
