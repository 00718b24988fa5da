#include "platform/input/InputBindings.h"

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/TouchInput.h"
#include "support/TestWorld.h"

namespace cranked::test {
namespace {

using platform::BindingSlot;
using platform::GamepadButton;
using platform::InputAction;
using platform::InputBindings;
using platform::Key;

// No key or pad button ever sits on two slots, whatever is bound where.
void ExpectNoSharing(const InputBindings& b) {
  for (std::size_t a = 0; a < InputBindings::kActions; ++a) {
    for (std::size_t c = 0; c < InputBindings::kActions; ++c) {
      const auto x = b[static_cast<InputAction>(a)], y = b[static_cast<InputAction>(c)];
      for (std::size_t i = 0; i < 2; ++i) {
        for (std::size_t j = 0; j < 2; ++j) {
          if ((a != c || i != j) && x.keys[i] != Key::None) {
            EXPECT_NE(x.keys[i], y.keys[j]) << a << " " << c;
          }
        }
      }
      if (a != c && x.pad != GamepadButton::Count) {
        EXPECT_NE(x.pad, y.pad) << a << " " << c;
      }
    }
  }
}

TEST(InputBindings, ABindingAlreadyInUseSwapsWithTheSlotItCameFrom) {
  struct Case {
    const char* what;
    InputAction action;
    BindingSlot slot;
    Key key;               // Key::None: bind `pad` instead
    GamepadButton pad;     //
    bool moved;            // another slot gave the binding up
    InputAction from;      // that slot's action ...
    BindingSlot fromSlot;  // ... and slot
    Key fromNowKey;        // what it holds afterwards
    GamepadButton fromNowPad;
  };
  using A = InputAction;
  using S = BindingSlot;
  const Case cases[] = {
      {"a free key: nothing moves", A::Hop, S::Key2, Key::J, GamepadButton::Count, false, A::Hop, S::Key2,
       Key::J, GamepadButton::Count},
      {"Jump takes W from Pedal, which gets Space", A::Hop, S::Key1, Key::W, GamepadButton::Count, true,
       A::Pedal, S::Key1, Key::Space, GamepadButton::Count},
      {"an empty slot takes E: Get off is left without", A::Sprint, S::Key2, Key::E, GamepadButton::Count,
       true, A::GetOff, S::Key1, Key::None, GamepadButton::Count},
      {"within one action the two keys trade places", A::SteerLeft, S::Key1, Key::LeftArrow,
       GamepadButton::Count, true, A::SteerLeft, S::Key2, Key::A, GamepadButton::Count},
      {"pad: Wheelie takes A from Jump, which gets X", A::Wheelie, S::Pad, Key::None, GamepadButton::A, true,
       A::Hop, S::Pad, Key::None, GamepadButton::X},
      {"pad: the look binding takes Start; Pause is left without", A::LookLeft, S::Pad, Key::None,
       GamepadButton::Start, true, A::Pause, S::Pad, Key::None, GamepadButton::Count},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputBindings b;
    const auto moved = c.slot == S::Pad ? b.Bind(c.action, c.pad) : b.Bind(c.action, c.slot, c.key);
    ASSERT_EQ(moved.has_value(), c.moved);
    if (c.slot == S::Pad)
      EXPECT_EQ(b[c.action].pad, c.pad);
    else
      EXPECT_EQ(b[c.action].keys[static_cast<std::size_t>(c.slot)], c.key);
    if (moved) {
      EXPECT_EQ(moved->action, c.from);
      EXPECT_EQ(moved->slot, c.fromSlot);
      if (c.fromSlot == S::Pad)
        EXPECT_EQ(b[c.from].pad, c.fromNowPad);
      else
        EXPECT_EQ(b[c.from].keys[static_cast<std::size_t>(c.fromSlot)], c.fromNowKey);
    }
    ExpectNoSharing(b);
    b.ResetToDefaults();
    EXPECT_EQ(b, InputBindings());
  }
}

// The input system reads the actions through the bindings as they are now: a rebound key
// holds its new action and steers the axis, the old key does nothing, and a pad button held
// across the change lets go of its old action.
TEST(InputBindings, TheInputSystemReadsTheBindingsAsSoonAsTheyChange) {
  TestWorld tw;
  auto& input = platform::InputSystem::Of(tw.world());
  InputBindings b;
  b.Bind(InputAction::Hop, BindingSlot::Key1, Key::J);        // Space is left without a binding
  b.Bind(InputAction::SteerLeft, BindingSlot::Key1, Key::Q);  // A too
  input.SetGamepadButton(GamepadButton::X, true);             // Wheelie, held across the change
  tw.Frame();
  ASSERT_TRUE(platform::TouchInput::GetButton("Wheelie"));
  b.Bind(InputAction::Sprint, GamepadButton::X);
  input.SetBindings(b);
  tw.Frame();
  EXPECT_FALSE(platform::TouchInput::GetButton("Wheelie"));
  EXPECT_TRUE(platform::TouchInput::GetButton("Sprint"));
  input.SetGamepadButton(GamepadButton::X, false);
  tw.Frame();
  EXPECT_FALSE(platform::TouchInput::GetButton("Sprint"));

  struct Case {
    Key key;
    const char* button;  // held by the key, or nullptr
    float horizontal;
  } cases[] = {
      {Key::J, "BHop", 0}, {Key::Space, nullptr, 0}, {Key::Q, "SteerLeft", -1}, {Key::A, nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::KeyName(c.key));
    input.SetKey(c.key, true);
    tw.Frame();
    if (c.button) {
      EXPECT_TRUE(platform::TouchInput::GetButtonDown(c.button));
    }
    EXPECT_FALSE(platform::TouchInput::GetButton("BHop") && c.key == Key::Space);
    EXPECT_EQ(platform::Input::GetAxisRaw("Horizontal"), c.horizontal);
    input.SetKey(c.key, false);
    tw.Frame();
  }
}

}  // namespace
}  // namespace cranked::test
