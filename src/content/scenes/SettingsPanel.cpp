#include "content/scenes/SettingsPanel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/SettingsManager.h"
#include "bicycle/BicycleController.h"
#include "content/scenes/ControlsPanel.h"
#include "content/ui/Widgets.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/DisplaySettings.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"
#include "player/InterfaceSize.h"
#include "player/PrefKeys.h"
#include "race/ComfortView.h"
#include "race/GhostRider.h"
#include "race/PadWatch.h"

namespace cranked {

using namespace ui;
using platform::Color;
using platform::GameObject;

namespace {

// The lit button of a row: the chosen one wears the settings' "on" sprite, the others "off".
// Copies share the buttons, so each button's click can hold one.
class LitChoice {
 public:
  explicit LitChoice(const SettingsManager& settings)
      : on_(settings._OnBtnSprite), off_(settings._OffBtnSprite) {}
  void Add(platform::Button& button) const { images_->emplace_back(button.image()); }
  // Lights button `chosen` (none when it is out of range).
  void Show(int chosen) const {
    for (std::size_t i = 0; i < images_->size(); ++i)
      if (platform::Image* image = (*images_)[i].get())
        image->sprite = static_cast<int>(i) == chosen ? on_ : off_;
  }

 private:
  std::shared_ptr<std::vector<platform::Ref<platform::Image>>> images_ =
      std::make_shared<std::vector<platform::Ref<platform::Image>>>();
  platform::SpriteRef on_, off_;
};

// The settings' grid, in the box's coordinates from its top centre: every row's caption
// starts at one left edge, and its controls fill one column right of the captions from one
// left edge. A row of many choices puts them on a line under its caption, across both.
constexpr float kCaptionLeft = -490.0f, kCaptionWidth = 350.0f;
constexpr float kControlLeft = -120.0f, kRight = 490.0f;
constexpr float kRowTop = -245.0f, kRowPitch = 90.0f, kUnderCaption = 68.0f;
constexpr float kButtonGap = 14.0f, kButtonHeight = 70.0f;

// Row `row`'s y on a page (the first row 0).
float RowY(int row) { return kRowTop - kRowPitch * static_cast<float>(row); }

// A row's caption, left-aligned at the captions' edge.
void RowCaption(GameObject& page, const std::string& name, const std::string& caption, float y) {
  Text(page, name, caption, 30, {0.5f, 1.0f}, {kCaptionLeft + kCaptionWidth / 2, y}, {kCaptionWidth, 60},
       Color::White(), true)
      .alignment = platform::Label::Align::Left;
}

// Where button `i` of `n` in a row sits (its centre's x) and how wide it is: the row's
// buttons share the span from `left` to the right edge, so every row ends at one edge too.
struct ButtonSlot {
  float x, width;
};
ButtonSlot SlotOf(std::size_t i, std::size_t n, float left = kControlLeft) {
  const auto count = static_cast<float>(n);
  const float width = (kRight - left - kButtonGap * (count - 1.0f)) / count;
  return {left + (width + kButtonGap) * static_cast<float>(i) + width / 2, width};
}

// A settings row of two choices, highlighted like the sound rows: buttons "Set" + name +
// label, captioned in capitals; `pick(i)` stores choice i (0 left, 1 right); `chosen` is the
// stored one when the row is built.
void ChoiceRow(GameObject& box, const std::string& name, const std::string& caption, float y,
               std::array<const char*, 2> labels, const SettingsManager& settings,
               const std::function<void()>& click, std::function<void(int)> pick, int chosen) {
  RowCaption(box, name + "Caption", caption, y);
  const LitChoice lit(settings);
  for (int i = 0; i < 2; ++i) {
    const std::string label = labels[static_cast<std::size_t>(i)];
    std::string shown = label;
    for (char& ch : shown) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const ButtonSlot slot = SlotOf(static_cast<std::size_t>(i), 2);
    platform::Button& b = Btn(
        box, "Set" + name + label, {0.5f, 1.0f}, {slot.x, y}, {slot.width, kButtonHeight}, Color::White(),
        shown,
        [click, lit, pick, i] {
          click();
          pick(i);
          lit.Show(i);
        },
        28);
    lit.Add(b);
  }
  lit.Show(chosen);
}

// The "Ghost" row of the settings: whether the track's best ride rides along (on by default).
void GhostSettingRow(GameObject& box, float y, const SettingsManager& settings,
                     const std::function<void()>& click) {
  ChoiceRow(
      box, "Ghost", "GHOST", y, {"On", "Off"}, settings, click, [](int i) { GhostRider::SetSetting(i == 0); },
      GhostRider::SettingOn() ? 0 : 1);
}

// The "Touch buttons" row of the settings: the on-screen riding buttons show once the screen
// is touched (AUTO, the default) or from the start of every ride (ALWAYS). Stored at once;
// a ride reads it when it starts.
void TouchButtonsRow(GameObject& box, float y, const SettingsManager& settings,
                     const std::function<void()>& click) {
  ChoiceRow(
      box, "TouchButtons", "TOUCH BUTTONS", y, {"Auto", "Always"}, settings, click,
      [](int i) {
        platform::PreferenceStore::WriteInt(keys::kAlwaysShowTouchButtons, i);
        platform::PreferenceStore::Flush();
      },
      platform::PreferenceStore::ReadInt(keys::kAlwaysShowTouchButtons, 0) == 1 ? 1 : 0);
}

// A page of the settings: rows under the tabs, shown one page at a time.
GameObject& SettingsPage(GameObject& box, const std::string& name, std::vector<GameObject*>& pages) {
  GameObject& page = Stretch(name, &box.transform());
  if (!pages.empty()) page.SetActive(false);
  pages.push_back(&page);
  return page;
}

// The row of page tabs along the top of the settings box; the shown page's tab is lit.
void SettingsTabs(GameObject& box, const std::vector<GameObject*>& pages,
                  const std::vector<std::string>& captions, const SettingsManager& settings,
                  const std::function<void()>& click) {
  const LitChoice lit(settings);
  const float width = (kRight - kCaptionLeft + 20.0f) / static_cast<float>(pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const auto show = [pages, lit, i] {
      for (std::size_t j = 0; j < pages.size(); ++j) pages[j]->SetActive(j == i);
      lit.Show(static_cast<int>(i));
    };
    platform::Button& tab = Btn(
        box, "SettingsTab" + captions[i], {0.5f, 1.0f},
        {kCaptionLeft - 10.0f + width * (static_cast<float>(i) + 0.5f), -150}, {width - 20, 64},
        Color::White(), captions[i],
        [click, show] {
          click();
          show();
        },
        28);
    lit.Add(tab);
  }
  lit.Show(0);
}

// A riding button's HOLD / TOGGLE row, stored under `key` (1 toggle) and lit like the sound
// rows; the next ride reads it.
void HoldToggleRow(GameObject& page, float y, const std::string& caption, std::string_view key,
                   const SettingsManager& settings, const std::function<void()>& click) {
  RowCaption(page, caption + "ModeCaption", caption, y);
  const LitChoice lit(settings);
  for (int i = 0; i < 2; ++i) {
    const ButtonSlot slot = SlotOf(static_cast<std::size_t>(i), 2);
    platform::Button& b = Btn(
        page, caption + (i == 0 ? "Hold" : "Toggle"), {0.5f, 1.0f}, {slot.x, y}, {slot.width, kButtonHeight},
        Color::White(), i == 0 ? "HOLD" : "TOGGLE",
        [click, lit, i, key = std::string(key)] {
          click();
          platform::PreferenceStore::WriteInt(key, i);
          platform::PreferenceStore::Flush();
          lit.Show(i);
        },
        28);
    lit.Add(b);
  }
  lit.Show(platform::PreferenceStore::ReadInt(key, 0) == 1 ? 1 : 0);
}

// A row's slider in the controls' column, its percentage right of it (SliderValue).
constexpr float kValueWidth = 130.0f, kSliderWidth = kRight - kControlLeft - kValueWidth - 20.0f;
GameObject& SliderNode(GameObject& page, const std::string& name, float y) {
  return Node(name, &page.transform(), {0.5f, 1.0f}, {kControlLeft + kSliderWidth / 2, y},
              {kSliderWidth, 44});
}
platform::Label& SliderValue(GameObject& page, const std::string& name, float value, float y) {
  platform::Label& label = Text(page, name, SettingsManager::VolumeText(value), 30, {0.5f, 1.0f},
                                {kRight - kValueWidth / 2, y}, {kValueWidth, 60}, palette::kGold, true);
  label.alignment = platform::Label::Align::Right;
  return label;
}

// The pad's rumble strength (0 off to 100% full), stored as it moves; a short rumble lets
// the player feel the new strength.
void RumbleSettingRow(GameObject& page, float y) {
  RowCaption(page, "RumbleCaption", "RUMBLE", y);
  GameObject& g = SliderNode(page, "RumbleStrength", y);
  auto& slider = g.AddComponent<platform::Slider>();
  slider.SetValueWithoutNotify(PadWatch::StoredStrength());
  platform::Label& value = SliderValue(page, "RumbleStrengthText", slider.value(), y);
  platform::Ref<platform::Label> valueRef = &value;
  slider.onValueChanged.push_back([valueRef](float v) {
    platform::PreferenceStore::WriteFloat(keys::kRumbleStrength, v);
    platform::PreferenceStore::Flush();
    platform::InputSystem& input = platform::InputSystem::Of(platform::World::Current());
    input.rumbleStrength = v;
    input.Rumble(0.5f, 0.5f, 0.15f);
    if (valueRef) valueRef->text = SettingsManager::VolumeText(v);
  });
}

// BALANCE ASSIST: OFF or steps 1 to 3, stored for the next ride and lit like the other rows.
void BalanceAssistRow(GameObject& page, float y, const SettingsManager& settings,
                      const std::function<void()>& click) {
  RowCaption(page, "BalanceAssistCaption", "ASSIST", y);
  const LitChoice lit(settings);
  constexpr auto kChoices = static_cast<std::size_t>(BicycleController::kBalanceAssistSteps + 1);
  for (int i = 0; i <= BicycleController::kBalanceAssistSteps; ++i) {
    const ButtonSlot slot = SlotOf(static_cast<std::size_t>(i), kChoices);
    platform::Button& b = Btn(
        page, "BalanceAssist" + std::to_string(i), {0.5f, 1.0f}, {slot.x, y}, {slot.width, kButtonHeight},
        Color::White(), i == 0 ? "OFF" : std::to_string(i),
        [click, lit, i] {
          click();
          platform::PreferenceStore::WriteInt(keys::kBalanceAssist, i);
          platform::PreferenceStore::Flush();
          lit.Show(i);
        },
        28);
    lit.Add(b);
  }
  lit.Show(BicycleController::StoredBalanceAssist());
}

// REDUCED MOTION: ON or OFF (default), stored for the next ride, lit like the sound rows.
void ReducedMotionRow(GameObject& page, float y, const SettingsManager& settings,
                      const std::function<void()>& click) {
  RowCaption(page, "ReducedMotionCaption", "REDUCED MOTION", y);
  const LitChoice lit(settings);
  for (int i = 0; i < 2; ++i) {
    const ButtonSlot slot = SlotOf(static_cast<std::size_t>(i), 2);
    platform::Button& b = Btn(
        page, std::string("SetReducedMotion") + (i == 0 ? "On" : "Off"), {0.5f, 1.0f}, {slot.x, y},
        {slot.width, kButtonHeight}, Color::White(), i == 0 ? "ON" : "OFF",
        [click, lit, i] {
          click();
          platform::PreferenceStore::WriteInt(keys::kReducedMotion, i == 0 ? 1 : 0);
          platform::PreferenceStore::Flush();
          lit.Show(i);
        },
        28);
    lit.Add(b);
  }
  lit.Show(platform::PreferenceStore::ReadInt(keys::kReducedMotion, 0) == 1 ? 0 : 1);
}

// A comfort row of `labels.size()` choices, lit like the other rows: caption on the left, the
// buttons sharing the rest, or with `underCaption` a line under the caption across both (room
// for many choices, their words and check marks clear of each other); `pick(i)` stores choice
// i, `chosen` is lit when the row is built.
void ComfortChoiceRow(GameObject& page, const std::string& name, const std::string& caption, float y,
                      const std::vector<std::string>& labels, const SettingsManager& settings,
                      const std::function<void()>& click, std::function<void(int)> pick, int chosen,
                      bool underCaption = false) {
  RowCaption(page, name + "Caption", caption, y);
  const LitChoice lit(settings);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const int choice = static_cast<int>(i);
    const ButtonSlot slot = underCaption ? SlotOf(i, labels.size(), kCaptionLeft) : SlotOf(i, labels.size());
    platform::Button& b = Btn(
        page, name + labels[i], {0.5f, 1.0f}, {slot.x, underCaption ? y - kUnderCaption : y},
        {slot.width, kButtonHeight}, Color::White(), labels[i],
        [click, lit, pick, choice] {
          click();
          pick(choice);
          lit.Show(choice);
        },
        28.0f);
    lit.Add(b);
  }
  lit.Show(chosen);
}

// CAMERA: the chase camera's framing, NEAR, CLASSIC (default) or FAR, for the next ride.
void CameraPresetRow(GameObject& page, float y, const SettingsManager& settings,
                     const std::function<void()>& click) {
  ComfortChoiceRow(
      page, "CameraPreset", "CAMERA", y, {"NEAR", "CLASSIC", "FAR"}, settings, click,
      [](int i) { ComfortView::StorePreset(static_cast<ComfortView::Preset>(i)); },
      ComfortView::StoredPreset());
}

// FIELD OF VIEW: CLASSIC (default) or 60 to 90 degrees across, for the next ride.
void FieldOfViewRow(GameObject& page, float y, const SettingsManager& settings,
                    const std::function<void()>& click) {
  std::vector<std::string> labels;
  for (int fov : ComfortView::kFovChoices) labels.push_back(ComfortView::FovLabel(fov));
  const auto& choices = ComfortView::kFovChoices;
  const int stored = ComfortView::StoredFov();
  const int chosen = static_cast<int>(std::ranges::find(choices, stored) - choices.begin());
  ComfortChoiceRow(
      page, "FieldOfView", "FIELD OF VIEW", y, labels, settings, click,
      [](int i) { ComfortView::StoreFov(ComfortView::kFovChoices[static_cast<std::size_t>(i)]); }, chosen,
      /*underCaption=*/true);
}

// INTERFACE SIZE: AUTO (from the display) or 100 to 200%, for every screen at once; applied
// as it is pressed (this panel grows with it) and at the next start.
void InterfaceSizeRow(GameObject& page, float y, const SettingsManager& settings,
                      const std::function<void()>& click) {
  RowCaption(page, "InterfaceSizeCaption", "INTERFACE SIZE", y);
  const LitChoice lit(settings);
  const auto& choices = InterfaceSize::kChoices;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const ButtonSlot slot = SlotOf(i, choices.size(), kCaptionLeft);
    const int choice = choices[i];
    const std::string caption = choice == InterfaceSize::kAutomatic ? "AUTO" : std::to_string(choice) + "%";
    platform::Button& b = Btn(
        page,
        "InterfaceSize" +
            (choice == InterfaceSize::kAutomatic ? std::string("Auto") : std::to_string(choice)),
        {0.5f, 1.0f}, {slot.x, y - kUnderCaption}, {slot.width, kButtonHeight}, Color::White(), caption,
        [click, lit, i, choice] {
          click();
          InterfaceSize::Choose(platform::World::Current(), choice);
          lit.Show(static_cast<int>(i));
        },
        28);
    lit.Add(b);
  }
  const auto stored = std::find(choices.begin(), choices.end(), InterfaceSize::Stored());
  lit.Show(static_cast<int>(stored - choices.begin()));
}

// A volume slider row: caption, slider (0 to 100%), the percentage; applied and stored as it
// moves.
void VolumeSettingRow(GameObject& page, float y, const std::string& caption, SettingsManager::Volume which,
                      SettingsManager& settings) {
  RowCaption(page, "Volume" + caption + "Caption", caption, y);
  GameObject& g = SliderNode(page, "Volume" + caption, y);
  auto& slider = g.AddComponent<platform::Slider>();
  slider.SetValueWithoutNotify(SettingsManager::StoredVolume(which));
  platform::Ref<SettingsManager> ref = &settings;
  slider.onValueChanged.push_back([ref, which](float v) {
    if (ref) ref->SetVolume(which, v);
  });
  platform::Label& value = SliderValue(page, "Volume" + caption + "Text", slider.value(), y);
  settings.volumeSliders.emplace_back(&slider);
  settings.volumeTexts.emplace_back(&value);
}

// The GRAPHICS row: one button per quality level, cheapest first (NO SHADOWS, then LOW to
// HIGH); `settings.QualityImage` stays indexed by level.
void QualityRow(GameObject& page, float y, SettingsManager& settings, const std::function<void()>& click) {
  RowCaption(page, "QualityCaption", "GRAPHICS", y);
  std::vector<int> order;
  if (platform::QualitySettings::levelCount() > platform::QualitySettings::kNoShadowsLevel)
    order.push_back(platform::QualitySettings::kNoShadowsLevel);
  for (int q = 0;
       q < std::min(platform::QualitySettings::levelCount(), platform::QualitySettings::kNoShadowsLevel); ++q)
    order.push_back(q);
  const auto label = [](int q) -> std::string {
    if (q == platform::QualitySettings::kNoShadowsLevel) return "NO SHADOWS";
    std::string name = platform::QualitySettings::names()[static_cast<std::size_t>(q)];
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return name;
  };
  settings.QualityImage.resize(static_cast<std::size_t>(platform::QualitySettings::levelCount()));
  platform::Ref<SettingsManager> settingsRef = &settings;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const int q = order[i];
    const ButtonSlot slot = SlotOf(i, order.size(), kCaptionLeft);
    platform::Button& b = Btn(
        page, "SetQuality" + std::to_string(q), {0.5f, 1.0f}, {slot.x, y - kUnderCaption},
        {slot.width, kButtonHeight}, Color::White(), label(q),
        [click, settingsRef, q] {
          click();
          if (settingsRef) settingsRef->SetQuality(q);
        },
        28);
    settings.QualityImage[static_cast<std::size_t>(q)] = b.image();
  }
}

// Keeps a row's lit button on what is in force when something else changes it while the
// row is on screen (F11 changes the fullscreen setting).
class RowFollower : public platform::Behaviour {
 public:
  std::function<int()> current;
  std::function<void(int)> show;
  int shown = -1;

 protected:
  void Update() override {
    if (!current || !show) return;
    if (const int now = current(); now != shown) {
      shown = now;
      show(now);
    }
  }
};

// A row of choices on the DISPLAY page: left-aligned caption, buttons "Set" + name + i with
// `labels`, lit like the sound rows; `pick(i)` applies and stores choice i and `current()`
// says which choice is in force (the row follows it).
void DisplayChoiceRow(GameObject& page, const std::string& name, const std::string& caption, float y,
                      const std::vector<std::string>& labels, const SettingsManager& settings,
                      const std::function<void()>& click, std::function<void(int)> pick,
                      std::function<int()> current) {
  RowCaption(page, name + "Caption", caption, y);
  const LitChoice lit(settings);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const ButtonSlot slot = SlotOf(i, labels.size());
    platform::Button& b = Btn(
        page, "Set" + name + std::to_string(i), {0.5f, 1.0f}, {slot.x, y}, {slot.width, kButtonHeight},
        Color::White(), labels[i],
        [click, pick, i] {
          click();
          pick(static_cast<int>(i));
        },
        28);
    lit.Add(b);
  }
  auto& follower = page.AddComponent<RowFollower>();
  follower.current = std::move(current);
  follower.show = [lit](int choice) { lit.Show(choice); };
  follower.shown = follower.current();
  lit.Show(follower.shown);
}

// The DISPLAY page: fullscreen, vsync and the frame cap, each applied at once and stored for
// the next launch (the window and its loop follow DisplaySettings).
void DisplayPage(GameObject& page, const SettingsManager& settings, const std::function<void()>& click) {
  const auto display = [] { return &platform::DisplaySettings::Of(platform::World::Current()); };
  DisplayChoiceRow(
      page, "Fullscreen", "FULLSCREEN", RowY(0), {"ON", "OFF"}, settings, click,
      [display](int i) { display()->SetFullscreen(i == 0); },
      [display] { return display()->fullscreen() ? 0 : 1; });
  DisplayChoiceRow(
      page, "Vsync", "VSYNC", RowY(1), {"ON", "OFF"}, settings, click,
      [display](int i) { display()->SetVsync(i == 0); }, [display] { return display()->vsync() ? 0 : 1; });
  std::vector<std::string> caps;
  for (const int cap : platform::DisplaySettings::kFrameCaps)
    caps.push_back(cap > 0 ? std::to_string(cap) : "OFF");
  DisplayChoiceRow(
      page, "FrameCap", "FRAME CAP", RowY(2), caps, settings, click,
      [display](int i) {
        display()->SetFrameCap(platform::DisplaySettings::kFrameCaps[static_cast<std::size_t>(i)]);
      },
      [display] {
        const auto& all = platform::DisplaySettings::kFrameCaps;
        return static_cast<int>(std::find(all.begin(), all.end(), display()->frameCap()) - all.begin());
      });
  Text(page, "DisplayKeysHint", "F11 FULLSCREEN     F12 SCREENSHOT", 24, {0.5f, 1.0f},
       {(kCaptionLeft + kRight) / 2, RowY(3)}, {kRight - kCaptionLeft, 40}, palette::kGrey, true)
      .alignment = platform::Label::Align::Left;
}

// KEYS AND BUTTONS: opens the controls screen over the settings; in the controls' column,
// under the rows above it, where the arrow keys reach it.
void KeysAndButtonsRow(GameObject& page, float y, const std::function<void()>& click,
                       GameObject& controlsPanel) {
  Btn(
      page, "OpenControlsPanel", {0.5f, 1.0f}, {kControlLeft + 230.0f, y}, {460, kButtonHeight},
      palette::kTrack, "KEYS AND BUTTONS",
      [click, &controlsPanel] {
        click();
        controlsPanel.SetActive(true);
      },
      28);
}

}  // namespace

GameObject& BuildSettingsPanel(GameObject& canvas, const std::function<void()>& click) {
  platform::World& world = platform::World::Current();
  // Tall enough that DONE stands clear of the last row of the longest page (GAME's).
  GameObject& settingsPanel = Dialog(canvas, "SettingsPanel", "SETTINGS", "", {1100, 850});
  GameObject& sbox = settingsPanel.transform().Find("Box")->gameObject();
  auto& settings = sbox.AddComponent<SettingsManager>();
  settings._OnBtnSprite = platform::Sprites::Shape("rounded", palette::kOrange);
  settings._OffBtnSprite = platform::Sprites::Shape("rounded", palette::kTrack);
  settings._mixer = &platform::AudioSystem::Of(world).mixer();
  platform::Ref<SettingsManager> settingsRef = &settings;
  // Pages of rows under a row of tabs; a page's rows are small local functions.
  std::vector<GameObject*> pages;
  GameObject& gamePage = SettingsPage(sbox, "SettingsGame", pages);
  GameObject& soundPage = SettingsPage(sbox, "SettingsSound", pages);
  GameObject& controlsPage = SettingsPage(sbox, "SettingsControls", pages);
  GameObject& comfortPage = SettingsPage(sbox, "SettingsComfort", pages);
  GameObject& displayPage = SettingsPage(sbox, "SettingsDisplay", pages);
  QualityRow(gamePage, RowY(0), settings, click);
  // The GAME page's rows under the quality choices, a row lower than the caption.
  const auto gameRowY = [](int row) { return RowY(row) - kUnderCaption; };
  auto row = [&](const std::string& caption, float y, std::vector<platform::Ref<platform::Image>>& images,
                 std::function<void(bool)> set) {
    RowCaption(gamePage, caption + "Caption", caption == "Sfx" ? "SOUND" : "MUSIC", y);
    for (int i = 0; i < 2; ++i) {
      const ButtonSlot slot = SlotOf(static_cast<std::size_t>(i), 2);
      platform::Button& b = Btn(
          gamePage, "Set" + caption + (i == 0 ? "On" : "Off"), {0.5f, 1.0f}, {slot.x, y},
          {slot.width, kButtonHeight}, Color::White(), i == 0 ? "ON" : "OFF",
          [click, set, i] {
            click();
            set(i == 0);
          },
          28);
      images.emplace_back(b.image());
    }
  };
  row("Sfx", gameRowY(1), settings.sfxImage, [settingsRef](bool on) {
    if (settingsRef) settingsRef->SetSFX(on);
  });
  row("Music", gameRowY(2), settings.musicImage, [settingsRef](bool on) {
    if (settingsRef) settingsRef->SetMusic(on);
  });
  GhostSettingRow(gamePage, gameRowY(3), settings, click);
  TouchButtonsRow(gamePage, gameRowY(4), settings, click);
  const char* volumeNames[] = {"MASTER", "MUSIC", "EFFECTS", "VOICES"};
  for (int i = 0; i < SettingsManager::kVolumes; ++i)
    VolumeSettingRow(soundPage, RowY(i), volumeNames[i], static_cast<SettingsManager::Volume>(i), settings);
  HoldToggleRow(controlsPage, RowY(0), "SPRINT", keys::kSprintToggle, settings, click);
  HoldToggleRow(controlsPage, RowY(1), "WHEELIE", keys::kWheelieToggle, settings, click);
  RumbleSettingRow(controlsPage, RowY(2));
  BalanceAssistRow(controlsPage, RowY(3), settings, click);
  ReducedMotionRow(comfortPage, RowY(0), settings, click);
  CameraPresetRow(comfortPage, RowY(1), settings, click);
  FieldOfViewRow(comfortPage, RowY(2), settings, click);
  InterfaceSizeRow(comfortPage, RowY(3) - kUnderCaption, settings, click);  // under FIELD OF VIEW's line
  DisplayPage(displayPage, settings, click);
  SettingsTabs(sbox, pages, {"GAME", "SOUND", "CONTROLS", "COMFORT", "DISPLAY"}, settings, click);
  // Every button so far is a choice of a row or a tab: each lit one also shows a check mark.
  for (platform::Button* b : sbox.GetComponentsInChildren<platform::Button>(true))
    MarkWhenLit(*b, settings._OnBtnSprite);
  KeysAndButtonsRow(controlsPage, RowY(4), click, BuildControlsPanel(canvas, click));
  CloseBtn(sbox, "CloseSettingsPanel", {0, 70}, {260, 80}, palette::kOrange, "DONE", click, settingsPanel);
  return settingsPanel;
}

}  // namespace cranked
