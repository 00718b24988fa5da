/*
 * Carries out the menu's button presses by switching panels and cameras directly. No current
 * screen is recorded, so each handler has to name the objects it hides and shows. The one piece of
 * remembered navigation is _fromMainMenu, set by GarageBtn and cleared by PlayBtn and
 * GarageBackBtn; modeSelBackBtn reads it to pick the way back. The mode choice leaves through
 * AppController::SelectedMode, while notes and confetti run as timed routines.
 */
#include "menu/MainMenu.h"

#include "ads/AdsManager.h"
#include "audio/AudioManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/NullSafe.h"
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
void PlayOrStop(std::string_view name, bool play) {
  // Without an AudioManager the request is dropped, so callers need no check of their own.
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
  // The note and confetti waits run in scaled time, so a scale of zero carried into the menu would
  // leave them on screen.
  platform::Time::SetTimeScale(1.0f);
  PlayOrStop("MainMenu", true);
  PlayOrStop("GamePlay", false);
  PlayOrStop("GamePlay1", false);
  PlayOrStop("GameWinPanel", false);
  if (dailyRewardManager && dailyRewardManager->isRewardAvailable()) SetActive(DailyRewardPanel, true);
}

void MainMenu::SetTab(int index, const platform::SpriteRef& sprite) {
  // Only the upper bound is tested, so index must not be negative; callers pass 0 or 1. A short
  // list or an empty slot leaves the pictures unchanged.
  if (index < static_cast<int>(ColorChangeBtn.size()) && ColorChangeBtn[static_cast<std::size_t>(index)])
    ColorChangeBtn[static_cast<std::size_t>(index)]->sprite = sprite;
}

void MainMenu::PlayClickSound() { PlayOrStop("Click", true); }

void MainMenu::PlayBtn() {
  PlayClickSound();
  SetActive(MainMenuPanel, false);
  SetActive(ModeSelPanel, true);
  _fromMainMenu = false;
}

void MainMenu::GarageBtn() {
  PlayClickSound();
  SetActive(GarageCam, true);
  SetActive(MainMenuCam, false);
  SetActive(MainMenuPanel, false);
  SetActive(GaragePanel, true);
  _fromMainMenu = true;
  SetTab(0, SelectedGarageImg);
}

void MainMenu::GarageBackBtn() {
  PlayClickSound();
  SetActive(GarageCam, false);
  SetActive(MainMenuCam, true);
  SetActive(GaragePanel, false);
  SetActive(MainMenuPanel, true);
  SetActive(ChracterPanel, false);
  _fromMainMenu = false;
}

void MainMenu::ChracterPanelOn() {
  PlayClickSound();
  SetActive(GarageCam, false);
  SetActive(CharacterCam, true);
  SetActive(GarageBtns, false);
  SetActive(ChracterPanel, true);
  SetTab(0, DullSelectedImg);
  SetTab(1, SelectedGarageImg);
}

void MainMenu::ChracterPanelOff() {
  PlayClickSound();
  SetActive(GarageCam, true);
  SetActive(CharacterCam, false);
  SetActive(GarageBtns, true);
  SetActive(ChracterPanel, false);
  SetTab(0, SelectedGarageImg);
  SetTab(1, DullSelectedImg);
}

// Leaves _fromMainMenu as it was, so that Back on the mode panel can still return to the garage.
void MainMenu::OpenModeFromGarage() {
  Interstitial();
  PlayClickSound();
  SetActive(GarageCam, false);
  // The character tab may be the one showing; its camera goes with the garage.
  SetActive(CharacterCam, false);
  SetActive(MainMenuCam, true);
  SetActive(GaragePanel, false);
  SetActive(ChracterPanel, false);
  SetActive(ModeSelPanel, true);
}

void MainMenu::modeSelBackBtn() {
  Interstitial();
  PlayClickSound();
  if (_fromMainMenu) {
    SetActive(GarageCam, true);
    SetActive(MainMenuCam, false);
    SetActive(MainMenuPanel, false);
    SetActive(GaragePanel, true);
    SetTab(0, SelectedGarageImg);
    SetActive(ModeSelPanel, false);
    // Has to come last: it replaces the garage camera and the tab 0 picture set above, so Back
    // lands on the character tab.
    ChracterPanelOn();
  } else {
    SetActive(MainMenuPanel, true);
    SetActive(ModeSelPanel, false);
  }
}

void MainMenu::OpenLevelSel() {
  Interstitial();
  PlayClickSound();
  SetActive(ModeSelPanel, false);
  SetActive(LevelSelPanel, true);
  AppController::SelectedMode = 0;
}

void MainMenu::LevelBackBtn() {
  Interstitial();
  PlayClickSound();
  SetActive(ModeSelPanel, true);
  SetActive(LevelSelPanel, false);
}

void MainMenu::LoadMegaStuntMode() {
  PlayClickSound();
  // Set before LoadScene so the choice is already in place when the gameplay scene starts: 1 here,
  // 0 for the level list. Without _loading the mode still changes but no scene is loaded.
  AppController::SelectedMode = 1;
  if (_loading) _loading->LoadScene(kGameplayScene);
}

void MainMenu::CuztomizeBtnBack() {
  PlayClickSound();
  SetActive(CustomizePanel, false);
  SetActive(GaragePanel, true);
  if (fcp) fcp->canChange = false;
}

void MainMenu::OpenWatchAdPanel() {
  PlayClickSound();
  SetActive(WatchAdToGetCoins, true);
}

void MainMenu::DailyRewardPanelOpen() {
  PlayClickSound();
  SetActive(DailyRewardPanel, true);
}

void MainMenu::SpinPanelOpen() {
  PlayClickSound();
  SetActive(SpinPanel, true);
}

void MainMenu::Openlink(std::string_view url) {
  const bool opened = platform::UrlOpener::Open(url);
  ShowNote(opened ? "Opening " + std::string(url) + " in your browser" : "This link cannot be opened");
}

// The joined string is a temporary that lives until the call ends, so the view given to Openlink
// stays valid throughout it.
void MainMenu::RateUS() { Openlink(rateUrlPrefix + platform::ApplicationInfo::Identifier()); }

void MainMenu::ShowNote(const std::string& text) {
  if (LinkNoteText) LinkNoteText->text = text;
  SetActive(LinkNote, true);
  // The serial is raised before it is passed on. If note 1 appears at 0 s and note 2 at 1 s,
  // routine 1 wakes at 2.5 s, finds 2 and does nothing; routine 2 hides the note at 3.5 s.
  StartRoutine(NoteCo(++noteSerial_));
}

platform::Routine MainMenu::NoteCo(int serial) {
  co_await platform::Seconds{kNoteSeconds};
  if (serial == noteSerial_) SetActive(LinkNote, false);
}

void MainMenu::OnUnlockConfetti() { StartRoutine(ConfettiCo()); }

platform::Routine MainMenu::ConfettiCo() {
  // Both are switched off first so that switching them on is a real change even if an earlier
  // burst left them active.
  SetActive(CelebPar, false);
  SetActive(_UnlockConfetti, false);
  SetActive(CelebPar, true);
  SetActive(_UnlockConfetti, true);
  if (_cheerSound) _cheerSound->Play();
  co_await platform::Seconds{kConfettiSeconds};
  SetActive(_UnlockConfetti, false);
  SetActive(CelebPar, false);
}

platform::Routine MainMenu::Camco() {
  co_await platform::Seconds{1.0f};
  SetActive(MainMenuCam, true);
}

}  // namespace cranked
