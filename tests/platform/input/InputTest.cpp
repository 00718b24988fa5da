#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/TouchInput.h"
#include "platform/input/TouchLookArea.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

namespace cranked::test {
namespace {

using platform::GamepadButton;
using platform::Input;
using platform::InputSystem;
using platform::Key;
using platform::ScriptedInput;
using platform::ScriptedInputError;

TEST(InputKeys, AxesReadRawFromArrowsWasdAndTheStick) {
  struct Case {
    std::vector<Key> keys;
    platform::Vector2 stick;
    float horizontal, vertical;
  };
  const Case cases[] = {
      {{}, {0, 0}, 0, 0},
      {{Key::D}, {0, 0}, 1, 0},
      {{Key::LeftArrow}, {0, 0}, -1, 0},
      {{Key::W, Key::RightArrow}, {0, 0}, 1, 1},
      {{Key::S}, {0, 0}, 0, -1},
      {{Key::A, Key::D}, {0, 0}, 0, 0},           // opposite keys cancel
      {{Key::A, Key::LeftArrow}, {0, 0}, -1, 0},  // both left keys still read -1
      {{}, {0.2f, -0.2f}, 0, 0},                  // inside the dead zone
      {{}, {0.6f, -0.9f}, 1, -1},
      {{Key::A}, {0.9f, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    TestWorld tw;
    auto& input = InputSystem::Of(tw.world());
    for (Key k : c.keys) input.SetKey(k, true);
    input.SetGamepadStick(c.stick);
    tw.Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical);
  }
}

TEST(InputKeys, DownAndUpLastOneFrameAndATapBetweenFramesIsHeldForOneFrame) {
  TestWorld tw;
  auto& input = InputSystem::Of(tw.world());
  input.SetKey(Key::Space, true);
  tw.Frame();
  EXPECT_TRUE(Input::GetKey(Key::Space));
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  tw.Frame();
  EXPECT_TRUE(Input::GetKey(Key::Space));
  EXPECT_FALSE(Input::GetKeyDown(Key::Space));
  input.SetKey(Key::Space, false);
  tw.Frame();
  EXPECT_TRUE(Input::GetKeyUp(Key::Space));
  EXPECT_FALSE(Input::GetKey(Key::Space));
  // A 12 ms tap lands between two frames: one frame held and down, the next up.
  input.SetKey(Key::Escape, true);
  input.SetKey(Key::Escape, false);
  tw.Frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  EXPECT_TRUE(Input::GetKey(Key::Escape));
  EXPECT_FALSE(Input::GetKeyUp(Key::Escape));
  tw.Frame();
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
  EXPECT_FALSE(Input::GetKey(Key::Escape));
  EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
  tw.Frame();
  EXPECT_FALSE(Input::GetKeyUp(Key::Escape));
}

TEST(InputKeys, NamedAndPadButtonsTappedBetweenFramesAreHeldForOneFrame) {
  struct Case {
    const char* what;
    std::function<void(InputSystem&, bool)> press;
  };
  const Case cases[] = {
      {"pad A (BHop)", [](InputSystem& in, bool down) { in.SetGamepadButton(GamepadButton::A, down); }},
      {"a holder of the name", [](InputSystem& in, bool down) { in.HoldNamedButton("BHop", down); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld tw;
    auto& input = InputSystem::Of(tw.world());
    c.press(input, true);
    c.press(input, false);
    tw.Frame();
    EXPECT_TRUE(platform::TouchInput::GetButton("BHop"));
    EXPECT_TRUE(platform::TouchInput::GetButtonDown("BHop"));
    tw.Frame();
    EXPECT_FALSE(platform::TouchInput::GetButton("BHop"));
    EXPECT_TRUE(platform::TouchInput::GetButtonUp("BHop"));
  }
}

TEST(InputKeys, BackspacesAndTextKeepTheirOrderWithinAFrame) {
  TestWorld tw;
  auto& input = InputSystem::Of(tw.world());
  auto backspace = [&] {
    input.SetKey(Key::Backspace, true);
    input.SetKey(Key::Backspace, false);
  };
  input.AddText("ab");
  backspace();
  input.AddText("c");
  backspace();
  backspace();
  backspace();
  tw.Frame();
  EXPECT_EQ(input.textThisFrame(), "ab\bc\b\b\b");
  tw.Frame();
  EXPECT_EQ(input.textThisFrame(), "");
}

TEST(InputTouch, GamepadButtonsHoldNamedButtonsAndTheLookAreaReportsDrag) {
  TestWorld tw;
  auto& input = InputSystem::Of(tw.world());
  input.SetGamepadButton(GamepadButton::A, true);  // mapped to "BHop"
  tw.Frame();
  EXPECT_TRUE(platform::TouchInput::GetButtonDown("BHop"));
  input.SetGamepadButton(GamepadButton::A, false);
  tw.Frame();
  EXPECT_TRUE(platform::TouchInput::GetButtonUp("BHop"));

  auto& area = platform::GameObject::Create("Look");
  area.AddComponent<platform::RectTransform>().Stretch();
  area.AddComponent<platform::TouchLookArea>().sensitivity = 0.5f;
  input.PointerDown(1, {900, 500});
  input.PointerMove(1, {940, 480});  // 40 right, 20 up (window y grows down)
  tw.Frame();
  EXPECT_FLOAT_EQ(platform::TouchInput::GetAxis("Mouse X"), 20.0f);
  EXPECT_FLOAT_EQ(platform::TouchInput::GetAxis("Mouse Y"), 10.0f);
  tw.Frame();  // no drag this frame
  EXPECT_FLOAT_EQ(platform::TouchInput::GetAxis("Mouse X"), 0.0f);
}

// A button in the middle of the canvas that counts its clicks.
struct ScriptScene {
  TestWorld tw;
  int clicks = 0;
  ScriptScene() {
    auto& g = platform::GameObject::Create("PlayBtn");
    g.AddComponent<platform::RectTransform>().sizeDelta = {300, 120};
    g.AddComponent<platform::Button>().AddListener([this] { ++clicks; });
    auto& hop = platform::GameObject::Create("BHop");
    hop.AddComponent<platform::RectTransform>().anchoredPosition = {600, -300};
    hop.AddComponent<platform::Button>();
  }
};

TEST(InputScript, PlaysKeysAxesButtonsAndClicksAtTheirTimes) {
  ScriptScene s;
  ScriptedInput::Parse(R"([
    {"t": 0.1, "key": "Space", "down": true},
    {"t": 0.2, "axis": "Horizontal", "value": -1},
    {"t": 0.3, "button": "BHop", "down": true},
    {"t": 0.4, "click": "PlayBtn"},
    {"t": 0.5, "button": "BHop", "down": false},
    {"t": 0.5, "key": "Space", "down": false},
    {"t": 0.5, "axis": "Horizontal", "value": 0}
  ])",
                       "test")
      ->AttachTo(s.tw.world());
  auto* hop = platform::GameObject::Find("BHop")->GetComponent<platform::Button>();
  s.tw.Seconds(0.15f);
  EXPECT_TRUE(Input::GetKey(Key::Space));
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
  s.tw.Seconds(0.1f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1);
  s.tw.Seconds(0.1f);
  EXPECT_TRUE(hop->held());
  EXPECT_EQ(s.clicks, 0);
  s.tw.Seconds(0.1f);
  EXPECT_EQ(s.clicks, 1);
  s.tw.Seconds(0.1f);
  EXPECT_FALSE(hop->held());
  EXPECT_FALSE(Input::GetKey(Key::Space));
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
}

// Script times run on while the game is paused (time scale 0), so a script can work the
// pause panel and resume.
TEST(InputScript, PlaysOnWhileTheGameIsPaused) {
  ScriptScene s;
  ScriptedInput::Parse(R"([{"t": 0.2, "key": "Space", "down": true}, {"t": 0.4, "click": "PlayBtn"}])",
                       "test")
      ->AttachTo(s.tw.world());
  platform::Time::SetTimeScale(0.0f);
  s.tw.Seconds(0.3f);
  EXPECT_TRUE(Input::GetKey(Key::Space));
  EXPECT_EQ(s.clicks, 0);
  s.tw.Seconds(0.2f);
  EXPECT_EQ(s.clicks, 1);
}

// A message names the file, the line the event starts on and its place in the array, so a
// player editing the file by hand finds it; strings holding brackets or escaped quotes and
// nested objects do not throw the line count off.
TEST(InputScript, BadFilesAndMissingObjectsStopWithTheLineTheEventAndTheReason) {
  struct Case {
    const char* json;
    int index;
    const char* place;  // where the message says the fault is, before its reason
    const char* reason;
  };
  const Case cases[] = {
      {"{", -1, "demo.json, line 1, column 2: ", "not valid JSON"},
      {"[\n{\"t\": 1,\n", -1, "demo.json, line 3, column 1: ", "not valid JSON"},
      {R"({"t": 1})", -1, "demo.json: ", "array"},
      {R"([{"key": "Space", "down": true}])", 0, "demo.json, line 1, event 0: ", "\"t\""},
      {R"([{"t": -1, "key": "Space", "down": true}])", 0, "line 1, event 0: ", "\"t\""},
      {"[{\"t\": 1, \"key\": \"Space\", \"down\": true},\n {\"t\": 2, \"key\": \"Spcae\", \"down\": true}]",
       1, "demo.json, line 2, event 1: ", "unknown key"},
      {"[\n  {\"t\": 1, \"key\": \"Space\"}\n]", 0, "line 2, event 0: ", "\"down\""},
      {R"([{"t": 1, "axis": "Sideways", "value": 1}])", 0, "event 0: ", "unknown axis"},
      {R"([{"t": 1, "axis": "Vertical", "value": 3}])", 0, "event 0: ", "[-1, 1]"},
      {R"([{"t": 1, "click": "A", "key": "Space"}])", 0, "event 0: ", "exactly one"},
      {R"([{"t": 1, "click": ""}])", 0, "event 0: ", "non-empty"},
      {R"([3])", 0, "line 1, event 0: ", "object"},
      {"[{\"t\": 0, \"click\": \"A ] , [\\\" {\", \"note\": {\"a\": [1,\n2]}},\n\n  {\"t\": 2, \"key\": "
       "\"A\", \"down\": true}, 5]",
       2, "line 4, event 2: ", "object"},
      // Names checked when their time comes, against the live canvas:
      {"[{\"t\": 0, \"key\": \"A\", \"down\": true},\n\n{\"t\": 0.1, \"click\": \"NoSuchBtn\"}]", 1,
       "demo.json, line 3, event 1: ", "no active Button named \"NoSuchBtn\""},
      {R"([{"t": 0.1, "button": "Ghost", "down": true}])", 0,
       "line 1, event 0: ", "no active object named \"Ghost\""},
      {R"([{"t": 0.1, "button": "BHop", "down": false}])", 0, "event 0: ", "not held"},
      {R"([{"t": 0.1, "click": "Hidden"}])", 0, "event 0: ", "no active Button named \"Hidden\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    ScriptScene s;
    auto& hidden = platform::GameObject::Create("Hidden");
    hidden.AddComponent<platform::RectTransform>();
    hidden.AddComponent<platform::Button>();
    hidden.SetActive(false);
    try {
      ScriptedInput::Parse(c.json, "demo.json")->AttachTo(s.tw.world());
      s.tw.Seconds(0.5f);
      ADD_FAILURE() << "no error";
    } catch (const ScriptedInputError& e) {
      const std::string what = e.what();
      EXPECT_EQ(e.index(), c.index);
      EXPECT_TRUE(what.starts_with("input script demo.json")) << what;
      const std::size_t place = what.find(c.place);
      EXPECT_NE(place, std::string::npos) << what;
      EXPECT_NE(what.find(c.reason, place), std::string::npos) << what;
    }
  }
  EXPECT_THROW(ScriptedInput::Load("/nonexistent/input.json"), ScriptedInputError);
}

}  // namespace
}  // namespace cranked::test
