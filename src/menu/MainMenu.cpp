#include "menu/MainMenu.h"

#include "ads/AdsManager.h"
#include "audio/AudioManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/system/ApplicationInfo.h"
#include "platform/system/UrlOpener.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "race/AppController.h"
#include "race/Loading.h"
#include "rewards/DailyRewardManager.h"

namespace cranked {

namespace {
void Show(const MainMenu::Obj& g, bool on) {
  if (g) g->SetActive(on);
}
void PlayOrStop(std::string_view name, bool play) {
  if (!AudioManager::instance) return;
  if (play) {
    AudioManager::instance->PlaySound(name);
  } else {
    AudioManager::instance->StopSound(name);
  }
}
void Interstitial() {
  if (AdsManager::instance) AdsManager::instance->ShowInter();
}
}  // namespace

void MainMenu::Start() {
  if (AdsManager::instance) AdsManager::instance->ShowBanner();
  platform::Time::SetTimeScale(1.0f);
  PlayOrStop("MainMenu", true);
  PlayOrStop("GamePlay", false);
  PlayOrStop("GamePlay1", false);
  PlayOrStop("GameWinPanel", false);
  if (dailyRewardManager && dailyRewardManager->isRewardAvailable()) Show(DailyRewardPanel, true);
}

void MainMenu::SetTab(int index, const platform::SpriteRef& sprite) {
  if (index < static_cast<int>(ColorChangeBtn.size()) && ColorChangeBtn[static_cast<std::size_t>(index)])
    ColorChangeBtn[static_cast<std::size_t>(index)]->sprite = sprite;
}

void MainMenu::PlayClickSound() { PlayOrStop("Click", true); }

void MainMenu::PlayBtn() {
  PlayClickSound();
  Show(MainMenuPanel, false);
  Show(ModeSelPanel, true);
  _fromMainMenu = false;
}

void MainMenu::GarageBtn() {
  PlayClickSound();
  Show(GarageCam, true);
  Show(MainMenuCam, false);
  Show(MainMenuPanel, false);
  Show(GaragePanel, true);
  _fromMainMenu = true;
  SetTab(0, SelectedGarageImg);
}

void MainMenu::GarageBackBtn() {
  PlayClickSound();
  Show(GarageCam, false);
  Show(MainMenuCam, true);
  Show(GaragePanel, false);
  Show(MainMenuPanel, true);
  Show(ChracterPanel, false);
  _fromMainMenu = false;
}

void MainMenu::ChracterPanelOn() {
  PlayClickSound();
  Show(GarageCam, false);
  Show(CharacterCam, true);
  Show(GarageBtns, false);
  Show(ChracterPanel, true);
  SetTab(0, DullSelectedImg);
  SetTab(1, SelectedGarageImg);
}

void MainMenu::ChracterPanelOff() {
  PlayClickSound();
  Show(GarageCam, true);
  Show(CharacterCam, false);
  Show(GarageBtns, true);
  Show(ChracterPanel, false);
  SetTab(0, SelectedGarageImg);
  SetTab(1, DullSelectedImg);
}

void MainMenu::OpenModeFromGarage() {
  Interstitial();
  PlayClickSound();
  Show(GarageCam, false);
  // The character tab may be the one showing; its camera goes with the garage.
  Show(CharacterCam, false);
  Show(MainMenuCam, true);
  Show(GaragePanel, false);
  Show(ChracterPanel, false);
  Show(ModeSelPanel, true);
}

void MainMenu::modeSelBackBtn() {
  Interstitial();
  PlayClickSound();
  if (_fromMainMenu) {
    Show(GarageCam, true);
    Show(MainMenuCam, false);
    Show(MainMenuPanel, false);
    Show(GaragePanel, true);
    SetTab(0, SelectedGarageImg);
    Show(ModeSelPanel, false);
    ChracterPanelOn();
  } else {
    Show(MainMenuPanel, true);
    Show(ModeSelPanel, false);
  }
}

void MainMenu::OpenLevelSel() {
  Interstitial();
  PlayClickSound();
  Show(ModeSelPanel, false);
  Show(LevelSelPanel, true);
  AppController::SelectedMode = 0;
}

void MainMenu::LevelBackBtn() {
  Interstitial();
  PlayClickSound();
  Show(ModeSelPanel, true);
  Show(LevelSelPanel, false);
}

void MainMenu::LoadMegaStuntMode() {
  PlayClickSound();
  AppController::SelectedMode = 1;
  if (_loading) _loading->LoadScene(kGameplayScene);
}

void MainMenu::CuztomizeBtnBack() {
  PlayClickSound();
  Show(CustomizePanel, false);
  Show(GaragePanel, true);
  if (fcp) fcp->canChange = false;
}

void MainMenu::OpenWatchAdPanel() {
  PlayClickSound();
  Show(WatchAdToGetCoins, true);
}

void MainMenu::DailyRewardPanelOpen() {
  PlayClickSound();
  Show(DailyRewardPanel, true);
}

void MainMenu::SpinPanelOpen() {
  PlayClickSound();
  Show(SpinPanel, true);
}

void MainMenu::Openlink(std::string_view url) {
  const bool opened = platform::UrlOpener::Open(url);
  ShowNote(opened ? "Opening " + std::string(url) + " in your browser" : "This link cannot be opened");
}

void MainMenu::RateUS() { Openlink(rateUrlPrefix + platform::ApplicationInfo::Identifier()); }

void MainMenu::ShowNote(const std::string& text) {
  if (LinkNoteText) LinkNoteText->text = text;
  Show(LinkNote, true);
  StartRoutine(NoteCo(++noteSerial_));
}

platform::Routine MainMenu::NoteCo(int serial) {
  co_await platform::Seconds{kNoteSeconds};
  if (serial == noteSerial_) Show(LinkNote, false);
}

void MainMenu::OnUnlockConfetti() { StartRoutine(ConfettiCo()); }

platform::Routine MainMenu::ConfettiCo() {
  Show(CelebPar, false);
  Show(_UnlockConfetti, false);
  Show(CelebPar, true);
  Show(_UnlockConfetti, true);
  if (_cheerSound) _cheerSound->Play();
  co_await platform::Seconds{kConfettiSeconds};
  Show(_UnlockConfetti, false);
  Show(CelebPar, false);
}

platform::Routine MainMenu::Camco() {
  co_await platform::Seconds{1.0f};
  Show(MainMenuCam, true);
}

}  // namespace cranked
