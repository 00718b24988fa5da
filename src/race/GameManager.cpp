/*
 * Runs a ride from placing the track and bicycle to paying its reward and leaving the scene. Start
 * builds the ride and hands over to LevelStartCo, which ends the intro and starts the race clock.
 * DriverController then reports checkpoints, water and finish lines, and a finish runs LevelCompCo
 * or megaCompCo, which share FinishSteps, FinishDialoguesCo and ShowWinCam. The respawn count, the
 * last checkpoint and the reward fields carry state between these steps. Rewards are paid and
 * flushed before a finish routine's first wait, so leaving early does not lose them.
 */
#include "race/GameManager.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include "ads/AdsManager.h"
#include "ads/RewardedAdManager.h"
#include "audio/AudioManager.h"
#include "bicycle/BicycleController.h"
#include "bicycle/BicycleStatus.h"
#include "menu/LevelSelManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/NullSafe.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/CameraDirector.h"
#include "player/CurrencyManager.h"
#include "player/PrefKeys.h"
#include "race/AppController.h"
#include "race/DriverController.h"
#include "race/GameUIManager.h"
#include "race/LevelHandler.h"
#include "race/Loading.h"
#include "race/MegaStuntModeHandler.h"
#include "race/RaceTimeText.h"
#include "race/SectionPractice.h"
#include "race/TPSCamSwitch.h"
#include "race/TimeManager.h"

namespace cranked {

using platform::PreferenceStore;

namespace {
CurrencyManager* Wallet() { return CurrencyManager::instance.get(); }
// Without a wallet the coins are dropped and the ride goes on. The callers flush the preference
// store afterwards, so the payment is saved at once.
void Pay(std::int32_t coins) {
  if (CurrencyManager* w = Wallet()) w->AddCurrency(w->_coinsPref, coins);
}
// The director sits on the same object as the camera switch. The result is null when either is
// absent, so callers test it.
platform::CameraDirector* Director(const platform::Ref<TPSCamSwitch>& sw) {
  return sw ? sw->gameObject().GetComponent<platform::CameraDirector>() : nullptr;
}
// The end and pause panels' buttons (and their keys) do nothing while a full-screen ad
// covers the screen: the ad may be paying this ride's multiplier or extra life.
bool AdCovers() { return RewardedAdManager::AdCoversScreen(platform::World::Current()); }
// The end panel's own music: it plays under a finished ride's panel and stops when the
// next ride starts (the menu stops it itself when it starts).
void WinPanelMusic(bool on) {
  AudioManager* audio = AudioManager::instance.get();
  if (!audio) return;
  if (on)
    audio->PlaySound("GameWinPanel");
  else
    audio->StopSound("GameWinPanel");
}
void LeaveFor(const platform::Ref<Loading>& loading, int scene) {
  // Tested first so that a press under an ad neither asks for another ad nor loads a scene.
  if (AdCovers()) return;
  if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInter();
  if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySound("Click");
  if (loading) loading->LoadScene(scene);
}
}  // namespace

void GameManager::Awake() {
  SetExecutionOrder(kExecutionOrder);
  if (AdsManager* ads = AdsManager::instance.get()) ads->bannerView.reset();
  instance = this;
}

void GameManager::Start() {
  platform::Time::SetTargetFrameRate(60);
  WinPanelMusic(false);  // a restart or the next level from a finished ride's panel
  // A controller given nothing to place (a test fixture that places track and bicycle
  // itself) only keeps the race state.
  if (bicycles.empty() && Levels.empty() && !MegaStuntTrack) return;
  platform::World& world = gameObject().world();
  GameUIManager* hud = GameUIManager::Instance.get();
  const bool stunt = AppController::SelectedMode != 0;
  // A track whose file is missing or broken is reported in one line and the ride goes back
  // to the menu instead of starting on nothing.
  try {
    if (stunt) {
      // Only a stunt ride sets its chances here; a career ride keeps the value the field already
      // holds.
      RespawnChances = 6;
      platform::Transform* at = MegaModeSpawnPoint ? MegaModeSpawnPoint.get() : &transform();
      world.Instantiate(MegaStuntTrack, at->position(), at->rotation());
      if (hud && hud->_megaModeProgressSlider) hud->_megaModeProgressSlider->gameObject().SetActive(true);
      if (hud) hud->SetProgressSlider();
    } else {
      const int n = LevelSelManager::levelNumber;
      // levelNumber counts from 1 and Levels from 0, so level 3 is Levels[2]. Throwing here sends
      // a bad number down the same path back to the menu as a track that fails to load.
      if (n < 1 || n > static_cast<int>(Levels.size()) || !Levels[static_cast<std::size_t>(n - 1)])
        throw std::out_of_range("career level " + std::to_string(n) + " does not exist (1 to " +
                                std::to_string(Levels.size()) + ")");
      platform::Transform* at = LevelSpawnPoint ? LevelSpawnPoint.get() : &transform();
      world.Instantiate(Levels[static_cast<std::size_t>(n - 1)], at->position(), at->rotation());
      if (hud && hud->_megaModeProgressSlider) hud->_megaModeProgressSlider->gameObject().SetActive(false);
    }
  } catch (const std::exception& e) {
    platform::Log::Warning(std::string("cranked: the ride cannot start: ") + e.what());
    trackFailed_ = true;
    if (loading) loading->LoadScene(kMainMenuScene);
    return;
  }

  // A negative choice would become a huge index, so the single upper test catches it too.
  const auto cycle = static_cast<std::size_t>(AppController::SelectedCycle);
  if (cycle >= bicycles.size() || !bicycles[cycle]) {
    platform::Log::Warning("cranked: the ride cannot start: bicycle " + std::to_string(cycle) +
                           " does not exist");
    trackFailed_ = true;
    if (loading) loading->LoadScene(kMainMenuScene);
    return;
  }
  platform::Transform* spawn = _CycleSpawnPoint ? _CycleSpawnPoint.get() : &transform();
  platform::GameObject& bike = world.Instantiate(bicycles[cycle], spawn->position(), spawn->rotation());
  _currentCycle = bike.GetComponent<BicycleController>();
  if (_BicycleCamera && _currentCycle) {
    // The bicycle's DriverController seats the rider on waking and fills _FollowObj and
    // _playerArmature, so they can be read only once the bicycle exists. The camera object is
    // switched on last, when its targets are set.
    _BicycleCamera->cyclist = _currentCycle->_FollowObj.get();
    _BicycleCamera->externalCharacter = _currentCycle->_playerArmature.get();
    _BicycleCamera->bicycleStatus = bike.GetComponent<BicycleStatus>();
  }
  _cycleRigid = bike.GetComponent<platform::Rigidbody>();
  if (_BicycleCamera) _BicycleCamera->gameObject().SetActive(true);
  // The intro lasts 44 seconds on a stunt track and 12 on a career level, unless it is skipped.
  StartRoutine(LevelStartCo(stunt ? 44.0f : 12.0f));
}

platform::Routine GameManager::LevelStartCo(float _totalTime) {
  GameUIManager* hud = GameUIManager::Instance.get();
  if (hud) {
    SetActive(hud->ControlButtons, false);
    SetActive(hud->Cf2ButtonsPanel, false);
    SetActive(hud->SkipButton, true);
  }
  float elapsed = 0.0f;
  while (!_isSkipped && elapsed <= _totalTime) {
    elapsed += platform::Time::deltaTime();
    co_await platform::EndOfFrame{};
  }
  if (platform::CameraDirector* director = Director(_BicycleCamera)) director->SetEnabled(false);
  // Fetched again because the HUD may have gone during the wait.
  hud = GameUIManager::Instance.get();
  if (hud) {
    SetActive(hud->StartCounter, true);
    SetActive(hud->SkipButton, false);
  }
  // The start counter gets four seconds before the race clock runs. Until _timeStart is set,
  // BackToCheckpoint refuses.
  co_await platform::Seconds{4.0f};
  if (TimeManager* clock = TimeManager::Instance.get()) clock->_timeStart = true;
}

// Undoes the hiding at the top of LevelStartCo, which does not bring the controls back itself.
void GameManager::ActivateControls() {
  if (GameUIManager* hud = GameUIManager::Instance.get()) {
    SetActive(hud->ControlButtons, true);
    SetActive(hud->Cf2ButtonsPanel, true);
  }
}

void GameManager::Home() { LeaveFor(loading, kMainMenuScene); }
void GameManager::Restart() { LeaveFor(loading, kGameplayScene); }
void GameManager::NextLevel() {
  if (AdCovers()) return;
  if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInter();
  if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySound("Click");
  // With 10 levels, 9 leads to 10 and 10 wraps round to 1. The number has to change before the
  // scene loads, because the next ride's Start reads it to choose the track.
  if (LevelSelManager::levelNumber < static_cast<int>(Levels.size())) {
    LevelSelManager::levelNumber += 1;
    platform::Log::Info("LevelIncreased");
  } else {
    LevelSelManager::levelNumber = 1;
  }
  if (loading) loading->LoadScene(kGameplayScene);
}

void GameManager::OnCheckPoint(platform::Transform& other) {
  if (GameUIManager* hud = GameUIManager::Instance.get()) SetActive(hud->checkPointImg, true);
  Play(_CheckPoint);
  _LastCheckPoint = &other;
  ++checkpointsPassed;
}

void GameManager::WaterTriggerFun() {
  if (_WaterSplashParticle && _currentCycle) {
    auto& t = _WaterSplashParticle->transform();
    t.SetPosition(_currentCycle->transform().position() + platform::Vector3(0.0f, -1.0f, 0.0f));
    t.SetRotation(platform::kIdentityRotation);
    _WaterSplashParticle->SetActive(true);
  }
  Play(_WaterSplash);
  _isdidislodgedinWater = true;
  _performStunt = false;
}

void GameManager::RespawnPlayer() {
  // In section practice a respawn is a new run of the section, at no cost.
  if (SectionPractice* practice = SectionPractice::Running()) {
    practice->Restart();
    return;
  }
  GameUIManager* hud = GameUIManager::Instance.get();
  if (hud) {
    // Lets DriverController open the respawn panel again at the next fall.
    hud->AlreadyCalled = false;
    SetActive(hud->ControlButtons, true);
    SetActive(hud->_respawnGlow, false);
    SetActive(hud->FreeReSpawnPanel, false);
  }
  // The caller must make sure a chance is left, as BackToCheckpoint does.
  RespawnChances -= 1;
  if (hud) {
    hud->UpdateRespawnText(RespawnChances);
    // Spending the last chance turns the button off; GiveExtraRespawnChance turns it on again.
    if (RespawnChances == 0 && hud->_respawnButton) hud->_respawnButton->SetEnabled(false);
  }
  platform::Log::Info("RespawnPlayer");
  SetActive(_WaterSplashParticle, false);
  Play(RespawnSound);
  // Until a checkpoint is passed the bicycle returns to its spawn point; with neither place set it
  // stays where it is.
  platform::Transform* to = _LastCheckPoint ? _LastCheckPoint.get() : _CycleSpawnPoint.get();
  if (to && _currentCycle) _currentCycle->transform().SetPositionAndRotation(to->position(), to->rotation());
  SetAngularvel();
}

namespace {
platform::Routine ReleaseAfterSettle(platform::Ref<platform::Rigidbody> body) {
  co_await platform::RealSeconds{0.1f};
  if (body) body->SetKinematic(false);
}
}  // namespace

void GameManager::SetAngularvel() {
  if (!_cycleRigid) return;
  // Keeping the body kinematic for a tenth of a second stops forces from moving the bicycle while
  // it settles in its new place. The routine tests the body again after the wait, since the
  // bicycle may have been destroyed by then.
  _cycleRigid->SetKinematic(true);
  StartRoutine(ReleaseAfterSettle(_cycleRigid));
}

// Returns true when the request was acted on, even if that meant throwing the rider. False means
// the ride was in no state for it: finished, not yet started, paused, or with the rider already
// off the bicycle.
bool GameManager::BackToCheckpoint() {
  const TimeManager* clock = TimeManager::Instance.get();
  if (_isGameCompleted || !clock || !clock->_timeStart || platform::Time::timeScale() == 0.0f ||
      !_currentCycle)
    return false;
  auto* status = _currentCycle->gameObject().GetComponent<BicycleStatus>();
  if (!status || status->dislodged || !status->onBike) return false;
  if (SectionPractice* practice = SectionPractice::Running()) {
    practice->Restart();
    return true;
  }
  // With no chance left the rider is thrown instead of returned, so this path cannot take the
  // count below zero.
  if (RespawnChances < 1) {
    status->ThrowRider();
    return true;
  }
  ++checkpointReturns;
  // The bodies of the bicycle and its children are stopped here because RespawnPlayer sets only a
  // new position and rotation and leaves their velocities alone.
  for (platform::Rigidbody* body :
       _currentCycle->gameObject().GetComponentsInChildren<platform::Rigidbody>(true)) {
    body->SetVelocity(platform::Vector3(0.0f));
    body->SetAngularVelocity(platform::Vector3(0.0f));
  }
  RespawnPlayer();
  return true;
}

void GameManager::GiveExtraRespawnChance() {
  if (GameUIManager* hud = GameUIManager::Instance.get()) {
    hud->AdPanelShowed = false;
    SetActive(hud->_respawnGlow, true);
    SetActive(hud->FreeReSpawnPanel, true);
    if (hud->_respawnButton) hud->_respawnButton->SetEnabled(true);
    hud->watchAd = true;
    SetActive(hud->WatchAdToSpawnPanel, false);
    RespawnChances += 1;
    hud->UpdateRespawnText(RespawnChances);
  } else {
    RespawnChances += 1;
  }
}

void GameManager::ApplyBrakes(platform::Rigidbody& rb) {
  const platform::Vector3 v = rb.velocity();
  const float speed = glm::length(v);
  // Takes 500 units of speed per second off along the direction of travel, for one frame. At a
  // frame time of 0.02 s that is 10: a speed of 12 drops to 2, while 8 would become -2, which the
  // dot product test turns into a stop. At 1e-05 or below the direction is zero, which avoids
  // dividing by almost nothing.
  const platform::Vector3 d = speed > 1e-05f ? v / speed : platform::Vector3(0.0f);
  platform::Vector3 next = v + d * (-500.0f) * platform::Time::deltaTime();
  if (glm::dot(next, d) < 0.0f) next = platform::Vector3(0.0f);
  rb.SetVelocity(next);
}

void GameManager::FinishSteps(bool stunt) {
  if (TimeManager* clock = TimeManager::Instance.get()) {
    clock->_timeStart = false;
    if (stunt)
      clock->SetTimeTextOfMegaMode();
    else
      clock->SetLevelCompTime();
  }
  GameUIManager* hud = GameUIManager::Instance.get();
  if (hud) hud->DisableControlInputs();
  if (_cycleRigid) ApplyBrakes(*_cycleRigid);
  if (_currentCycle) {
    if (auto* driver = _currentCycle->gameObject().GetComponent<DriverController>())
      SetActive(driver->_cycleSFXs, false);
  }
  if (Gameplaymusic) Gameplaymusic->Stop();
  Play(LevelCompleteSound);
  SetActive(WinConfetti, true);
  if (stunt) {
    if (MegaStuntModeHandler* t = MegaStuntModeHandler::Instance.get()) SetActive(t->Flameparticles, true);
  } else {
    if (LevelHandler* l = LevelHandler::Instance.get()) SetActive(l->Flameparticles, true);
  }
  if (hud) {
    SetActive(hud->ControlButtons, false);
    SetActive(hud->Cf2ButtonsPanel, false);
  }
}

namespace {
// The win camera takes the bicycle's pose and the director blends the view to it.
void ShowWinCam(GameManager& gm) {
  if (gm.WinCam && gm._currentCycle) {
    const platform::Transform& b = gm._currentCycle->transform();
    gm.WinCam->transform().SetPositionAndRotation(b.position(), b.rotation());
  }
  SetActive(gm.WinCam, true);
  // LevelStartCo switched the director off at the end of the intro, and the blend needs it again.
  if (platform::CameraDirector* director = Director(gm._BicycleCamera)) director->SetEnabled(true);
}
}  // namespace

// Both finish routines await this for four seconds in all: the braked bicycle may roll on for two
// before it is fixed in place, and the dialogues show for the other two.
platform::Routine GameManager::FinishDialoguesCo() {
  co_await platform::Seconds{2.0f};
  if (_cycleRigid) _cycleRigid->SetKinematic(true);
  if (GameUIManager* hud = GameUIManager::Instance.get()) SetActive(hud->LevelCompDialogues, true);
  co_await platform::Seconds{2.0f};
  if (GameUIManager* hud = GameUIManager::Instance.get()) SetActive(hud->LevelCompDialogues, false);
}

platform::Routine GameManager::LevelCompCo() {
  // Raised before the first wait, so that DriverController ignores further finish lines and
  // BackToCheckpoint refuses.
  _isGameCompleted = true;
  FinishSteps(false);
  LevelHandler* level = LevelHandler::Instance.get();
  // A track without a LevelHandler pays 200.
  LevelsModeReward = level ? level->LevelReward : 200;
  GameUIManager* hud = GameUIManager::Instance.get();
  if (hud) SetText(hud->LevelCompRewardText, std::to_string(LevelsModeReward));
  Pay(LevelsModeReward);
  PreferenceStore::Flush();  // the reward and best time survive whatever follows
  co_await FinishDialoguesCo();
  ShowWinCam(*this);
  // The panel comes about ten seconds after the finish: four in FinishDialoguesCo and six with the
  // win camera.
  co_await platform::Seconds{6.0f};
  hud = GameUIManager::Instance.get();
  const int n = LevelSelManager::levelNumber;
  if (hud) {
    if (n == static_cast<int>(Levels.size())) {  // the career's last level
      SetActive(hud->NextButton, false);
      SetActive(hud->AllLevelsCompPanel, true);
    }
    SetActive(hud->LevelCompPanel, true);
    hud->ActiveRewardXBtn();
  }
  WinPanelMusic(true);
  StoreFirstCompletion(n);
  PreferenceStore::Flush();  // what it stored, on every path
}

void GameManager::StoreFirstCompletion(int n) {
  // First completion: unlock the next level (index n, written even after the last level)
  // and mark this one played. A next level unlocked earlier by a rewarded ad is not
  // unlocked again, but the level still counts as played (so the list shows its best time)
  // and the list preselects at least the level after it. A replay stores nothing.
  const bool nextUnlocked = PreferenceStore::ReadInt(keys::lvlunlock(n)) != 0;
  const bool played = PreferenceStore::ReadInt(keys::lvlAlreadyPlayed(n - 1)) == 1;
  if (nextUnlocked && played) return;
  const std::int32_t current = PreferenceStore::ReadInt(keys::kCurrentLevelToPlay);
  // Level numbers count from 1 and these keys from 0: finishing level 3 marks index 2 as played
  // and unlocks index 3, which is level 4.
  PreferenceStore::WriteInt(keys::lvlAlreadyPlayed(n - 1), 1);
  if (nextUnlocked) {
    // The preselected level only moves forward: after level 3 a stored 2 becomes 4, while a stored
    // 6 stays.
    if (current < n + 1) PreferenceStore::WriteInt(keys::kCurrentLevelToPlay, n + 1);
    return;
  }
  PreferenceStore::WriteInt(keys::lvlunlock(n), 1);
  PreferenceStore::WriteInt(keys::kCurrentLevelToPlay, current + 1);
  PreferenceStore::Flush();  // saved before it is announced
  platform::Log::Info("LevelIncreased");
}

platform::Routine GameManager::megaCompCo() {
  if (!PreferenceStore::HasKey(keys::kMegaModeCompleted))
    PreferenceStore::WriteInt(keys::kMegaModeCompleted, 1);
  _isGameCompleted = true;
  FinishSteps(true);
  MegaStuntModeHandler* track = MegaStuntModeHandler::Instance.get();
  megaModeReward = track ? track->_reward : 5000;
  GameUIManager* hud = GameUIManager::Instance.get();
  if (hud) SetText(hud->MegaRewardTxt, std::to_string(megaModeReward));
  Pay(megaModeReward);
  PreferenceStore::Flush();  // completion, reward and best time survive whatever follows
  co_await FinishDialoguesCo();
  hud = GameUIManager::Instance.get();
  if (hud && hud->_MegaModeTitleTxt) hud->_MegaModeTitleTxt->text = "COMPLETED";
  ShowWinCam(*this);
  co_await platform::Seconds{6.0f};
  hud = GameUIManager::Instance.get();
  if (hud) {
    SetActive(hud->_megaModePanel, true);
    hud->ActiveRewardXBtn();
  }
  WinPanelMusic(true);
}

// The failed counterpart of megaCompCo: it pays by progress instead of the track's full reward and
// shows the panel at once, without waits.
void GameManager::ShowMegaModePanelOnFail() {
  GameUIManager* hud = GameUIManager::Instance.get();
  const float p = hud ? hud->_currentpercent : 0.0f;
  // The stored percentage is the best so far. It is written when none exists and later only when
  // beaten, so 40 after 55 changes nothing.
  if (!PreferenceStore::HasKey(keys::kCurrentProgressPercent) ||
      p > PreferenceStore::ReadFloat(keys::kCurrentProgressPercent)) {
    PreferenceStore::WriteFloat(keys::kCurrentProgressPercent, p);
  }
  if (TimeManager* clock = TimeManager::Instance.get()) {
    clock->_timeStart = false;
    if (hud && hud->_megaStuntTime) hud->_megaStuntTime->text = RaceTimeText::Hundredths(clock->_totalTime);
  }
  MegaStuntModeHandler* track = MegaStuntModeHandler::Instance.get();
  const std::int32_t c = track ? track->_curentCpNum : 0;
  // Each counted checkpoint is worth 100 coins, so 15 of them pay 1500 and a fall before the first
  // pays 0.
  megaModeReward = c * 100;
  if (hud) SetText(hud->MegaRewardTxt, std::to_string(megaModeReward));
  Pay(megaModeReward);
  PreferenceStore::Flush();  // progress percent and reward survive whatever follows
  if (track && hud && hud->_MegaModeTitleTxt && c < 30) {
    // The count picks a band of titles: 15 gives an index from 2 to 5, the upper bound being
    // exclusive. From 30 on the title is left as it is, and so it is when the list is too short
    // for the chosen index.
    const int lo = c <= 9 ? 0 : c <= 20 ? 2 : 6;
    const int hi = c <= 9 ? 2 : c <= 20 ? 6 : 10;
    const int i = platform::Random::Range(lo, hi);
    if (i < static_cast<int>(track->TitleText.size()))
      hud->_MegaModeTitleTxt->text = track->TitleText[static_cast<std::size_t>(i)];
  }
  if (hud) SetActive(hud->_megaModePanel, true);
  if (Gameplaymusic) Gameplaymusic->Stop();
  Play(LevelCompleteSound);
  if (hud) hud->ActiveRewardXBtn();
}

platform::Routine GameManager::Reward2xCo() {
  MultiplyReward(2);
  co_return;
}

platform::Routine GameManager::Reward3xCo() {
  MultiplyReward(3);
  co_return;
}

void GameManager::MultiplyReward(std::int32_t factor) {
  GameUIManager* hud = GameUIManager::Instance.get();
  // The buttons are hidden even when the multiplier has been used, so a repeated call leaves none
  // of them on screen.
  if (hud)
    for (auto& b : hud->RewardXBtns) SetActive(b, false);
  // One multiplier per ride. The reward already paid stays paid; the extra (factor - 1
  // rewards) is added on top in one step and flushed with it, so nothing in between (a
  // scene change, a quit, a kill) can take the reward back.
  if (rewardMultiplied_) return;
  rewardMultiplied_ = true;
  const bool career = AppController::SelectedMode == 0;
  std::int32_t& reward = career ? LevelsModeReward : megaModeReward;
  // Worked out in 64 bits and capped at the largest 32-bit value, so a big reward cannot overflow.
  // For a reward of 200 and a factor of 3 the total is 600 and the extra paid is 400.
  const std::int64_t total = std::clamp<std::int64_t>(static_cast<std::int64_t>(reward) * factor, 0,
                                                      std::numeric_limits<std::int32_t>::max());
  const auto extra = static_cast<std::int32_t>(total - reward);
  reward = static_cast<std::int32_t>(total);
  if (hud) {
    if (career) {
      SetText(hud->LevelCompRewardText, std::to_string(reward));
      SetText(hud->LvlFailRewardTxt, std::to_string(reward));
    } else {
      SetText(hud->MegaRewardTxt, std::to_string(reward));
    }
  }
  Pay(extra);
  PreferenceStore::Flush();
}

}  // namespace cranked
