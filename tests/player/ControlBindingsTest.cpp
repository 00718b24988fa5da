#include "player/ControlBindings.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/input/InputSystem.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace cranked {
namespace {

using platform::BindingSlot;
using platform::GamepadButton;
using platform::InputAction;
using platform::InputBindings;
using platform::Key;
using platform::PreferenceStore;

TEST(ControlBindings, ARemappingRoundTripsThroughTheStore) {
  test::TestWorld tw;
  EXPECT_EQ(ControlBindings::Load(), InputBindings()) << "nothing stored: the defaults";
  InputBindings b;
  b.Bind(InputAction::Hop, BindingSlot::Key1, Key::W);  // swaps with Pedal
  b.Bind(InputAction::Sprint, BindingSlot::Key2, Key::RightShift);
  b.Bind(InputAction::Respawn, GamepadButton::LeftShoulder);
  b.Bind(InputAction::LookRight, BindingSlot::Key1, Key::Alpha3);
  ControlBindings::Save(b);
  EXPECT_EQ(PreferenceStore::ReadString("bindHopKey1"), "W");
  EXPECT_EQ(PreferenceStore::ReadString("bindPedalKey1"), "Space");
  EXPECT_EQ(PreferenceStore::ReadString("bindRespawnPad"), "LeftShoulder");
  EXPECT_EQ(PreferenceStore::ReadString("bindLookRightKey1"), "Alpha3");
  // Only what differs from the defaults is stored.
  for (const char* key : {"bindWheelieKey2", "bindHopPad", "bindSprintKey1", "bindLookRightKey2"})
    EXPECT_FALSE(PreferenceStore::HasKey(key)) << key;
  test::LogCapture log(test::LogCapture::Only::Warnings);
  EXPECT_EQ(ControlBindings::Load(), b);
  auto& input = platform::InputSystem::Of(tw.world());
  ControlBindings::ApplyStored(input);
  EXPECT_EQ(input.bindings(), b);
  EXPECT_TRUE(log.lines().empty());
  // Cleared, a binding is stored as "None"; put back to its default, its key is gone.
  b.Bind(InputAction::Sprint, BindingSlot::Key1, Key::None);
  b.Bind(InputAction::Respawn, GamepadButton::Y);
  ControlBindings::Save(b);
  EXPECT_EQ(PreferenceStore::ReadString("bindSprintKey1"), "None");
  EXPECT_FALSE(PreferenceStore::HasKey("bindRespawnPad"));
  EXPECT_EQ(ControlBindings::Load(), b);
}

// Earlier builds stored every binding, defaults too. Such a store reads as it did; the
// bindings equal to their defaults leave the store, so that a later change of a default
// reaches the player, and what the player changed stays.
TEST(ControlBindings, AStoreWrittenInFullKeepsOnlyWhatDiffersFromTheDefaults) {
  struct Case {
    const char* what;
    const char* changedKey;  // one binding the player changed, or nullptr
    const char* changedTo;
  };
  for (const Case& c : {Case{"every binding at its default", nullptr, nullptr},
                        Case{"one binding changed", "bindHopKey2", "J"},
                        Case{"one binding cleared", "bindWheelieKey1", "None"}}) {
    SCOPED_TRACE(c.what);
    test::TestWorld tw;
    const InputBindings defaults;
    for (std::size_t a = 0; a < InputBindings::kActions; ++a) {
      const auto action = static_cast<InputAction>(a);
      const std::string id(InputBindings::Id(action));
      PreferenceStore::WriteString("bind" + id + "Key1", platform::KeyName(defaults[action].keys[0]));
      PreferenceStore::WriteString("bind" + id + "Key2", platform::KeyName(defaults[action].keys[1]));
      PreferenceStore::WriteString("bind" + id + "Pad", platform::GamepadButtonName(defaults[action].pad));
    }
    if (c.changedKey) PreferenceStore::WriteString(c.changedKey, c.changedTo);
    test::LogCapture log(test::LogCapture::Only::Warnings);
    const InputBindings b = ControlBindings::Load();
    EXPECT_TRUE(log.lines().empty());
    InputBindings expected;
    if (c.changedKey && std::string(c.changedKey) == "bindHopKey2")
      expected.Bind(InputAction::Hop, BindingSlot::Key2, Key::J);
    if (c.changedKey && std::string(c.changedKey) == "bindWheelieKey1")
      expected.Bind(InputAction::Wheelie, BindingSlot::Key1, Key::None);
    EXPECT_EQ(b, expected);
    for (std::size_t a = 0; a < InputBindings::kActions; ++a) {
      const std::string id(InputBindings::Id(static_cast<InputAction>(a)));
      for (const char* slot : {"Key1", "Key2", "Pad"}) {
        const std::string key = "bind" + id + slot;
        EXPECT_EQ(PreferenceStore::HasKey(key), c.changedKey && key == c.changedKey) << key;
      }
    }
    if (c.changedKey) {
      EXPECT_EQ(PreferenceStore::ReadString(c.changedKey), c.changedTo);
    }
    EXPECT_EQ(ControlBindings::Load(), b);
  }
}

// A stored value that names no key or button, or a key another control has already, goes
// back to its default with one warning naming it; every other stored binding stays, and the
// repaired store loads quietly afterwards.
TEST(ControlBindings, ABadStoredBindingResetsToItsDefaultWithOneWarning) {
  struct Case {
    const char* key;
    const char* value;
    const char* warning;
    InputAction action;
    BindingSlot slot;
    Key nowKey;
    GamepadButton nowPad;
  };
  const Case cases[] = {
      {"bindHopKey1", "Spacebar", "bindHopKey1 = \"Spacebar\" names no key; it is back to Space",
       InputAction::Hop, BindingSlot::Key1, Key::Space, GamepadButton::Count},
      {"bindSprintPad", "Paddle",
       "bindSprintPad = \"Paddle\" names no pad button; it is back to RightTrigger", InputAction::Sprint,
       BindingSlot::Pad, Key::None, GamepadButton::RightTrigger},
      {"bindWheelieKey1", "Space", "bindWheelieKey1 = \"Space\" is bound to another control already",
       InputAction::Wheelie, BindingSlot::Key1, Key::LeftControl, GamepadButton::Count},
      {"bindPauseKey1", "", "bindPauseKey1 = \"\" names no key; it is back to Escape", InputAction::Pause,
       BindingSlot::Key1, Key::Escape, GamepadButton::Count},
      // Pause cannot be left without a key or a pad button, whatever the store says.
      {"bindPauseKey1", "None", "the stored bindings leave Pause without a key; it is back to Escape",
       InputAction::Pause, BindingSlot::Key1, Key::Escape, GamepadButton::Count},
      {"bindPausePad", "None", "the stored bindings leave Pause without a pad button; it is back to Start",
       InputAction::Pause, BindingSlot::Pad, Key::None, GamepadButton::Start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    test::TestWorld tw;
    PreferenceStore::WriteString("bindPedalKey1", "I");  // a good one beside the bad one
    PreferenceStore::WriteString("bindGetOffPad", "LeftShoulder");
    PreferenceStore::WriteString(c.key, c.value);
    test::LogCapture log(test::LogCapture::Only::Warnings);
    const InputBindings b = ControlBindings::Load();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains(c.warning)) << log.lines()[0];
    if (c.slot == BindingSlot::Pad)
      EXPECT_EQ(b[c.action].pad, c.nowPad);
    else
      EXPECT_EQ(b[c.action].keys[static_cast<std::size_t>(c.slot)], c.nowKey);
    EXPECT_EQ(b[InputAction::Pedal].keys[0], Key::I);
    EXPECT_EQ(b[InputAction::GetOff].pad, GamepadButton::LeftShoulder);
    EXPECT_EQ(b[InputAction::Hop].keys[0], Key::Space);
    EXPECT_EQ(ControlBindings::Load(), b);
    EXPECT_EQ(log.lines().size(), 1u) << "the store was repaired";
  }
}

}  // namespace
}  // namespace cranked
