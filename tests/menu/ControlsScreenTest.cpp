// The controls screen of the settings, driven by keys alone as a player without a mouse
// would: a rebinding, a swap, a cancelled wait, and the keys of the wait never moving the
// focus or closing the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/MenuFixture.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/UiSystem.h"

namespace {

using menutest::MenuScene;
using platform::InputAction;
using platform::Key;
using platform::PreferenceStore;

class ControlsScreen : public MenuScene {
 protected:
  std::string Focus() {
    auto* f = platform::UiSystem::Of(world()).navigator().focus();
    return f ? f->gameObject().name() : "none";
  }
  void Tap(Key k) {
    auto& in = platform::InputSystem::Of(world());
    in.SetKey(k, true);
    in.SetKey(k, false);  // within one frame
    Frames(12);
  }
  // Arrow presses in one direction until `name` has the focus (at most 12).
  void MoveTo(Key arrow, const std::string& name) {
    for (int i = 0; i < 12 && Focus() != name; ++i) Tap(arrow);
    ASSERT_EQ(Focus(), name);
  }
  const platform::InputBindings& Bindings() { return platform::InputSystem::Of(world()).bindings(); }
  void PadTap(platform::GamepadButton b) {
    auto& in = platform::InputSystem::Of(world());
    in.SetGamepadButton(b, true);
    Frames(2);
    in.SetGamepadButton(b, false);
    Frames(10);
  }
  // From the menu's arrival to the controls screen, by keys alone.
  void OpenControls() {
    ToMenu();
    Tap(Key::Escape);  // the daily reward open on arrival
    MoveTo(Key::UpArrow, "GarageBtn");
    MoveTo(Key::LeftArrow, "SpinPanelOpen");
    MoveTo(Key::DownArrow, "OpenSkins");
    MoveTo(Key::LeftArrow, "OpenSettings");
    Tap(Key::Return);
    MoveTo(Key::RightArrow, "SettingsTabCONTROLS");
    Tap(Key::Return);
    MoveTo(Key::DownArrow, "OpenControlsPanel");
    Tap(Key::Return);
    ASSERT_TRUE(Active("ControlsPanel"));
    ASSERT_EQ(Focus(), "BindSteerLeftKey1") << "the screen starts on its first binding";
  }
};

TEST_F(ControlsScreen, KeysAloneRebindAnActionSwapAndCancel) {
  OpenControls();

  const Key U = Key::UpArrow, D = Key::DownArrow, L = Key::LeftArrow, R = Key::RightArrow;
  struct Step {
    std::vector<Key> moves;  // arrows from the focus before
    const char* slot;        // to the binding button to press
    Key key;                 // then this key (Key::None: the pad button)
    const char* note;        // what the screen says after it
    const char* storeKey;
    const char* stored;  // nullptr: nothing stored (the default)
    platform::GamepadButton pad = platform::GamepadButton::Count;
  };
  const Step steps[] = {
      {{D, D, D, D, D}, "BindHopKey1", Key::J, "Jump: J", "bindHopKey1", "J"},
      // J is Jump's now: the wheelie takes it and Jump gets Left Ctrl back in its place.
      {{D},
       "BindWheelieKey1",
       Key::J,
       "J moved from Jump to Wheelie; Jump now has Left Ctrl",
       "bindHopKey1",
       "LeftControl"},
      // An arrow is a key like any other while the screen waits: it binds, the focus stays.
      {{U, R},
       "BindHopKey2",
       Key::DownArrow,
       "Down moved from Brake, reverse to Jump; Brake, reverse now has nothing there",
       "bindBrakeKey2",
       "None"},
      // Escape cancels the wait without closing the screen.
      {{L, D, D, D, D, D}, "BindPauseKey1", Key::Escape, "Nothing changed.", "bindPauseKey1", nullptr},
      // The pad slot takes a pad button; the pad's Start is Pause's, so Pause gets LB instead.
      {{R, R},
       "BindPausePad",
       Key::None,
       "Pause: LB",
       "bindPausePad",
       "LeftShoulder",
       platform::GamepadButton::LeftShoulder},
      // A pad button while a key is awaited cancels.
      {{L, L},
       "BindPauseKey1",
       Key::None,
       "Nothing changed.",
       "bindPauseKey1",
       nullptr,
       platform::GamepadButton::B},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.slot);
    for (Key k : s.moves) Tap(k);
    ASSERT_EQ(Focus(), s.slot);
    Tap(Key::Return);
    EXPECT_EQ(Text(std::string("ControlsPanel/Box/") + s.slot), "...");
    if (s.key != Key::None)
      Tap(s.key);
    else
      PadTap(s.pad);
    EXPECT_EQ(Focus(), s.slot);
    EXPECT_TRUE(Active("ControlsPanel"));
    EXPECT_EQ(Text("ControlsPanel/Box/ControlsNote"), s.note);
    EXPECT_EQ(PreferenceStore::HasKey(s.storeKey), s.stored != nullptr);
    if (s.stored) {
      EXPECT_EQ(PreferenceStore::ReadString(s.storeKey), s.stored);
    }
  }
  EXPECT_EQ(Bindings()[InputAction::Wheelie].keys[0], Key::J);
  EXPECT_EQ(Bindings()[InputAction::Hop].keys[0], Key::LeftControl);
  EXPECT_EQ(Bindings()[InputAction::Hop].keys[1], Key::DownArrow);
  EXPECT_EQ(Text("ControlsPanel/Box/BindWheelieKey1"), "J");

  // RESET TO DEFAULTS puts every binding back, in the store too; Escape then closes the
  // screen and the focus is back on its opener.
  MoveTo(Key::DownArrow, "ResetControls");
  Tap(Key::Return);
  EXPECT_EQ(Bindings(), platform::InputBindings());
  for (const char* key : {"bindHopKey1", "bindWheelieKey1", "bindBrakeKey2", "bindPausePad"})
    EXPECT_FALSE(PreferenceStore::HasKey(key)) << key;
  Tap(Key::Escape);
  EXPECT_FALSE(Active("ControlsPanel"));
  EXPECT_EQ(Focus(), "OpenControlsPanel");
}

// Backspace or Delete on a focused binding, or Delete while the screen waits for one, clears
// it; Pause keeps a key and a pad button whatever is cleared or rebound, and the note says
// why a change was refused.
TEST_F(ControlsScreen, ABindingIsClearedButPauseKeepsAKeyAndAPadButton) {
  OpenControls();
  const Key D = Key::DownArrow, L = Key::LeftArrow, R = Key::RightArrow;
  using platform::GamepadButton;
  struct Step {
    std::vector<Key> moves;  // arrows from the focus before
    const char* slot;
    bool waitFirst;  // press the binding (Enter), then Delete; else Backspace on the focus
    const char* note;
    const char* shown;   // the binding's caption afterwards
    const char* stored;  // nullptr: nothing stored
  };
  const Step steps[] = {
      {{D, D, D, D, D}, "BindHopKey1", false, "Jump: key cleared", "-", "None"},
      {{R, R}, "BindHopPad", true, "Jump: pad button cleared", "-", "None"},
      {{D, D, D, D, D},
       "BindPausePad",
       false,
       "Pause must keep a pad button: give it another one first",
       "Start",
       nullptr},
      {{L, L}, "BindPauseKey1", true, "Pause must keep a key: give it another one first", "Esc", nullptr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.slot);
    for (Key k : s.moves) Tap(k);
    ASSERT_EQ(Focus(), s.slot);
    if (s.waitFirst) {
      Tap(Key::Return);
      EXPECT_EQ(Text(std::string("ControlsPanel/Box/") + s.slot), "...");
      Tap(Key::Delete);
    } else {
      Tap(Key::Backspace);
    }
    EXPECT_EQ(Focus(), s.slot);
    EXPECT_TRUE(Active("ControlsPanel"));
    EXPECT_EQ(Text("ControlsPanel/Box/ControlsNote"), s.note);
    EXPECT_EQ(Text(std::string("ControlsPanel/Box/") + s.slot), s.shown);
    const std::string key = "bind" + std::string(s.slot).substr(4);
    EXPECT_EQ(PreferenceStore::HasKey(key), s.stored != nullptr) << key;
    if (s.stored) {
      EXPECT_EQ(PreferenceStore::ReadString(key), s.stored);
    }
  }
  EXPECT_EQ(Bindings()[InputAction::Hop].keys[0], Key::None);
  EXPECT_EQ(Bindings()[InputAction::Hop].pad, GamepadButton::Count);

  // Taking Start for another control would leave Pause without a pad button: the screen
  // says so and waits on for another button.
  Tap(D);
  Tap(D);
  Tap(R);
  Tap(R);
  ASSERT_EQ(Focus(), "BindLookLeftPad");
  Tap(Key::Return);
  PadTap(GamepadButton::Start);
  EXPECT_EQ(Text("ControlsPanel/Box/ControlsNote"),
            "Start stays with Pause, which must keep a pad button; press another  (Esc cancels)");
  EXPECT_EQ(Text("ControlsPanel/Box/BindLookLeftPad"), "...");
  PadTap(GamepadButton::LeftShoulder);
  EXPECT_EQ(Text("ControlsPanel/Box/ControlsNote"), "Look left: LB");
  EXPECT_EQ(Bindings()[InputAction::Pause].pad, GamepadButton::Start);
  EXPECT_EQ(Bindings()[InputAction::LookLeft].pad, GamepadButton::LeftShoulder);
  EXPECT_TRUE(Active("ControlsPanel"));
}

}  // namespace
