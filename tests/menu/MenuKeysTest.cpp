#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "menu/MenuFixture.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/UiSystem.h"
#include "race/GameUIManager.h"

namespace {

using menutest::MenuScene;
using platform::GamepadButton;
using platform::Key;
using platform::PreferenceStore;

enum class Act { Up, Down, Left, Right, Enter, Back, Pause, Ride };

// One press and what shows after it: the focused widget ("" not checked), an object that
// must be showing ("" none), a stored integer that must hold ("" none).
struct Step {
  Act act;
  const char* focus;
  const char* showing = "";
  const char* key = "";
  int value = 0;
};

// The whole menu by keys alone, then by the pad alone: out of the daily reward, into the
// garage to buy a bicycle, into the settings to switch the music off, through the modes and
// the level list and back out of each, into a ride, paused, and home again.
const std::vector<Step> kTour = {
    {Act::Back, "PlayBtn", "MainMenuPanel"},  // the daily reward open on arrival closes
    {Act::Up, "GarageBtn"},
    {Act::Enter, "NextBtn", "GaragePanel"},  // the garage's primary action
    {Act::Left, "Bicycle5"},
    {Act::Left, "Bicycle4"},
    {Act::Left, "Bicycle3"},
    {Act::Left, "Bicycle2"},
    {Act::Left, "Bicycle1"},
    {Act::Enter, "Bicycle1", "UnlockWithCoins"},
    {Act::Right, "Bicycle2"},
    {Act::Right, "Bicycle3"},
    {Act::Right, "Bicycle4"},
    {Act::Right, "Bicycle5"},
    {Act::Right, "UnlockWithCoins"},
    {Act::Enter, "", "", "uWeapon1", 1},  // bought
    {Act::Back, "GarageBtn", "MainMenuPanel"},
    {Act::Enter, "SelectWeapon", "GaragePanel"},  // opened again: the primary action, not the last focus
    {Act::Back, "GarageBtn", "MainMenuPanel"},
    {Act::Left, "SpinPanelOpen"},
    {Act::Down, "OpenSkins"},
    {Act::Left, "OpenSettings"},
    {Act::Enter, "SettingsTabGAME", "SettingsPanel"},
    {Act::Down, "SetQuality3"},
    {Act::Down, "SetSfxOn"},
    {Act::Down, "SetMusicOn"},
    {Act::Right, "SetMusicOff"},
    {Act::Enter, "SetMusicOff", "", "Music", 0},
    {Act::Up, "SetSfxOff"},
    {Act::Up, ""},
    {Act::Up, "SettingsTabDISPLAY"},
    {Act::Left, "SettingsTabCOMFORT"},
    {Act::Left, "SettingsTabCONTROLS"},
    {Act::Left, "SettingsTabSOUND"},
    {Act::Enter, "SettingsTabSOUND", "SettingsSound"},
    {Act::Down, "VolumeMASTER"},
    {Act::Down, "VolumeMUSIC"},
    {Act::Left, "VolumeMUSIC", "", "VolumeMusic", 95},  // in percent
    {Act::Up, "VolumeMASTER"},
    {Act::Up, "SettingsTabCOMFORT"},  // the tab over the slider's middle
    {Act::Left, "SettingsTabCONTROLS"},
    {Act::Enter, "SettingsTabCONTROLS", "SettingsControls"},
    {Act::Down, "SPRINTHold"},
    {Act::Right, "SPRINTToggle"},
    {Act::Enter, "SPRINTToggle", "", "SprintToggle", 1},
    {Act::Up, "SettingsTabDISPLAY"},
    {Act::Enter, "SettingsTabDISPLAY", "SettingsDisplay"},
    {Act::Down, "SetFullscreen1"},
    {Act::Down, "SetVsync1"},
    {Act::Enter, "SetVsync1", "", "DisplayVsync", 0},
    {Act::Down, "SetFrameCap3"},
    {Act::Left, "SetFrameCap2"},
    {Act::Right, "SetFrameCap3"},
    {Act::Enter, "SetFrameCap3", "", "DisplayFrameCap", 144},
    {Act::Back, "OpenSettings", "MainMenuPanel"},  // the focus is back on the opener
    {Act::Up, "SpinPanelOpen"},
    {Act::Right, "GarageBtn"},
    {Act::Down, "PlayBtn"},
    {Act::Enter, "OpenLevelSel", "ModeSelPanel"},
    {Act::Back, "PlayBtn", "MainMenuPanel"},
    {Act::Enter, "OpenLevelSel", "ModeSelPanel"},
    {Act::Enter, "StartSelectedLevel", "LevelSelPanel"},
    {Act::Back, "OpenLevelSel", "ModeSelPanel"},
    {Act::Enter, "StartSelectedLevel", "LevelSelPanel"},
    {Act::Ride, ""},
    {Act::Pause, "Resume", "PausePanel"},
    {Act::Down, "OpenControlsCard"},
    {Act::Down, "Restart"},
    {Act::Down, "Home"},
};

class MenuKeys : public MenuScene {
 protected:
  std::string Focus() {
    auto* f = platform::UiSystem::Of(world()).navigator().focus();
    return f ? f->gameObject().name() : "none";
  }
  void Press(Act act, bool pad) {
    auto& in = platform::InputSystem::Of(world());
    auto key = [&](Key k) {
      in.SetKey(k, true);
      in.SetKey(k, false);  // a tap within one frame
    };
    auto button = [&](GamepadButton b) {
      in.SetGamepadButton(b, true);
      Frames(2);
      in.SetGamepadButton(b, false);
    };
    switch (act) {
      case Act::Up:
        pad ? button(GamepadButton::DPadUp) : key(Key::UpArrow);
        break;
      case Act::Down:
        pad ? button(GamepadButton::DPadDown) : key(Key::DownArrow);
        break;
      case Act::Left:
        pad ? button(GamepadButton::DPadLeft) : key(Key::LeftArrow);
        break;
      case Act::Right:
        pad ? button(GamepadButton::DPadRight) : key(Key::RightArrow);
        break;
      case Act::Enter:
        pad ? button(GamepadButton::A) : key(Key::Return);
        break;
      case Act::Back:
        pad ? button(GamepadButton::B) : key(Key::Escape);
        break;
      case Act::Pause:
        pad ? button(GamepadButton::Start) : key(Key::Escape);
        break;
      case Act::Ride:
        Press(Act::Enter, pad);
        for (int i = 0; i < 900 && Scene() != 2; ++i) Frames(1);
        ASSERT_EQ(Scene(), 2);
        for (int i = 0; i < 600 && !cranked::GameUIManager::Instance; ++i) Frames(1);
        Frames(120);
        return;
    }
    Frames(20);
  }
  void Tour(bool pad) {
    PreferenceStore::WriteInt("coins", 5000);
    ToMenu();
    ASSERT_TRUE(Active("DailyRewardPanel"));
    for (std::size_t i = 0; i < kTour.size(); ++i) {
      const Step& s = kTour[i];
      SCOPED_TRACE("step " + std::to_string(i) + (pad ? " (pad)" : " (keys)"));
      Press(s.act, pad);
      if (*s.focus) {
        ASSERT_EQ(Focus(), s.focus);
      }
      if (*s.showing) {
        ASSERT_TRUE(Active(s.showing)) << s.showing;
      }
      if (*s.key) {
        const std::string key = s.key;
        const int stored =
            key.starts_with("Volume")
                ? static_cast<int>(std::lround(PreferenceStore::ReadFloat(key, -1.0f) * 100.0f))
                : PreferenceStore::ReadInt(key, -1);
        ASSERT_EQ(stored, s.value) << key;
      }
    }
    EXPECT_FALSE(Active("DailyRewardPanel"));
    EXPECT_EQ(PreferenceStore::ReadInt("coins", 0), 3500);
    Press(Act::Enter, pad);  // Home
    for (int i = 0; i < 900 && Scene() != 1; ++i) Frames(1);
    EXPECT_EQ(Scene(), 1);
  }
};

TEST_F(MenuKeys, EveryScreenFromTheMenuToARideAndBackByKeysAlone) { Tour(false); }

TEST_F(MenuKeys, EveryScreenFromTheMenuToARideAndBackByThePadAlone) { Tour(true); }

}  // namespace
