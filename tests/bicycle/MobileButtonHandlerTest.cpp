#include <gtest/gtest.h>

#include "bicycle/MobileButtonHandler.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiFixture.h"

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

}  // namespace
}  // namespace cranked::test
