#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bicycle/MobileButtonHandler.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/UiSystem.h"

namespace cranked::test {
namespace {

using platform::InputSystem;
using platform::Key;

// Riding buttons in the bottom corners: fingers, keys and hiding, as the bicycle reads them.
TEST(MobileButtonHandler, ReportsItsDirectionWhileHeldByFingersOrItsKey) {
  TestWorld tw;
  auto& left = Widget("Left", {-600, -300}, {160, 160}).AddComponent<MobileButtonHandler>();
  left.direction = -1;
  auto& hop = Widget("BHop", {600, -300}, {160, 160}).AddComponent<MobileButtonHandler>();
  hop.direction = 1;
  hop.shortcut = Key::Space;
  auto& input = InputSystem::Of(tw.world());
  EXPECT_EQ(left.buttonPressed, 0);

  input.PointerDown(1, At(360, 240));
  tw.Frame();
  input.PointerDown(2, At(1560, 240));
  tw.Frame();
  EXPECT_EQ(left.buttonPressed, -1);
  EXPECT_EQ(hop.buttonPressed, 1);

  input.PointerUp(1, At(360, 240));
  input.SetKey(Key::Space, true);  // the key joins the finger on BHop
  tw.Frame();
  EXPECT_EQ(left.buttonPressed, 0);
  input.PointerUp(2, At(1560, 240));
  tw.Frame();
  EXPECT_EQ(hop.buttonPressed, 1);  // still held by the key
  input.SetKey(Key::Space, false);
  tw.Frame();
  EXPECT_EQ(hop.buttonPressed, 0);

  input.PointerDown(3, At(1560, 240));
  tw.Frame();
  hop.gameObject().SetActive(false);  // the HUD hides the controls mid-press
  EXPECT_EQ(hop.buttonPressed, 0);
  hop.gameObject().SetActive(true);
  input.PointerUp(3, At(1560, 240));
  tw.Frame();
  EXPECT_EQ(hop.buttonPressed, 0);
}

TEST(MobileButtonHandler, HoldOrTogglePressesByKeyAndByThePadsNamedButton) {
  struct Case {
    bool toggle;
    bool byPad;
    std::vector<int> states;  // buttonPressed after press, release, press, release
  };
  const Case cases[] = {
      {false, false, {1, 0, 1, 0}},
      {true, false, {1, 1, 0, 0}},  // each press flips, a release leaves it
      {false, true, {1, 0, 1, 0}},  // pad X reaches the button through "Wheelie"
      {true, true, {1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.toggle ? "toggle" : "hold") + (c.byPad ? " by pad" : " by key"));
    TestWorld tw;
    auto& wheelie = Widget("Wheelie", {600, -300}, {160, 160}).AddComponent<MobileButtonHandler>();
    wheelie.direction = 1;
    wheelie.shortcut = Key::LeftControl;
    wheelie.shortcutButton = "Wheelie";
    wheelie.toggle = c.toggle;
    auto& input = InputSystem::Of(tw.world());
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
      const bool down = i % 2 == 0;
      if (c.byPad) {
        input.SetGamepadButton(platform::GamepadButton::X, down);
      } else {
        input.SetKey(Key::LeftControl, down);
      }
      tw.Frames(3);
      seen.push_back(wheelie.buttonPressed);
    }
    EXPECT_EQ(seen, c.states);
  }
}

}  // namespace
}  // namespace cranked::test
