#pragma once
#include <string>
#include <string_view>
#include <vector>
#include "platform/ui/ColorPicker.h"

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Sprite.h"

namespace platform {
class AudioSource;
class Image;
class Label;
}  // namespace platform

namespace cranked {

class DailyRewardManager;
class Loading;

// The navigator of the menu scene: each public operation is bound to one button and
// switches panels, cameras and tab pictures, with the "Click" sound and, on some
// transitions, an interstitial ad. On its first frame it shows the banner, sets the time
// scale to 1, starts the menu music and opens the daily reward when one is waiting.
class MainMenu : public platform::Behaviour {
 public:
  using Obj = platform::Ref<platform::GameObject>;
  Obj MainMenuPanel, GaragePanel, ChracterPanel, GarageBtns, CustomizePanel, ModeSelPanel, LevelSelPanel,
      DailyRewardPanel, SpinPanel;
  // The modals the main menu's round buttons open.
  Obj SettingsPanel, SkinsPanel, ProfilePanel;
  platform::Ref<DailyRewardManager> dailyRewardManager;
  // The customisation panel's colour picker; CuztomizeBtnBack stops it changing colours.
  platform::Ref<platform::ColorPicker> fcp;
  Obj MainMenuCam, GarageCam, CharacterCam, CustomizationCam;
  std::vector<platform::Ref<platform::Image>> ColorChangeBtn;  // 0 bicycle tab, 1 character tab
  platform::SpriteRef SelectedGarageImg, DullSelectedImg;
  bool _fromMainMenu = false;  // the garage was entered through the main menu's garage button
  Obj WatchAdToGetCoins;
  Obj _UnlockConfetti, CelebPar;
  // A short note that a link was handed to the browser (or could not be), kNoteSeconds long.
  Obj LinkNote;
  platform::Ref<platform::Label> LinkNoteText;
  static constexpr float kNoteSeconds = 2.5f;  // scaled
  platform::Ref<platform::AudioSource> _cheerSound;
  platform::Ref<Loading> _loading;
  // The store's app-details page: this prefix followed by the application identifier.
  std::string rateUrlPrefix = "https://store.cranked.games/app/details?id=";

  static constexpr float kConfettiSeconds = 5.0f;  // scaled

  void PlayBtn();
  void GarageBtn();
  void GarageBackBtn();
  void ChracterPanelOn();
  void ChracterPanelOff();
  void OpenModeFromGarage();
  void modeSelBackBtn();
  void OpenLevelSel();
  void LevelBackBtn();
  void LoadMegaStuntMode();
  void CuztomizeBtnBack();
  void OpenWatchAdPanel();
  void DailyRewardPanelOpen();
  void SpinPanelOpen();
  void PlayClickSound();
  // Both open their page in the browser and say so in LinkNote at once.
  void Openlink(std::string_view url);
  void RateUS();
  void OnUnlockConfetti();
  platform::Routine ConfettiCo();
  platform::Routine Camco();

 protected:
  void Start() override;

 private:
  void SetTab(int index, const platform::SpriteRef& sprite);
  void ShowNote(const std::string& text);
  platform::Routine NoteCo(int serial);
  int noteSerial_ = 0;  // the latest note; an older one's routine leaves it up
};

}  // namespace cranked
