/*
 * Turns the bicycle's contact with tagged trigger zones into calls on the game manager and the
 * HUD. On waking it seats the chosen rider, which also settles the voice used for later cries.
 * Entering a zone handles checkpoints, water and the stunt flag, while leaving one handles the
 * finish lines. A running section practice takes checkpoints and finishes for itself, and the
 * status's dislodged flag keeps one fall from being handled twice.
 */
#include "race/DriverController.h"

#include "bicycle/BicycleController.h"
#include "bicycle/BicycleStatus.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "race/AppController.h"
#include "race/GameManager.h"
#include "race/GameUIManager.h"
#include "race/MegaStuntModeHandler.h"
#include "race/SectionPractice.h"
#include "rider/CyclistAnimController.h"
#include "rider/_CyclistRigs.h"

namespace cranked {

void DriverController::Awake() { TurnSelCyclist(); }

void DriverController::TurnSelCyclist() {
  // A negative selection would turn into a huge index here, so the one range test below covers
  // both ends. A bad index or an empty template leaves the bicycle without a rider.
  const auto i = static_cast<std::size_t>(AppController::SelectedCharacter);
  if (i >= DriversPrefab.size() || !DriversPrefab[i]) return;
  platform::Transform& spawn = _CyclistSpawn ? *_CyclistSpawn : transform();
  platform::GameObject& rider =
      gameObject().world().Instantiate(DriversPrefab[i], spawn.position(), spawn.rotation());
  rider.transform().SetParent(&transform(), true);
  seatedRider = &rider;
  if (auto* rigs = rider.GetComponent<_CyclistRigs>()) {
    rigs->SetIkTransforms(HipIk.get(), ChestIk.get(), RightFootIk.get(), LeftFootIk.get(),
                          LeftfootIdleIk.get(), RighthandIk.get(), LeftHandIk.get(), HeadIk.get());
  }
  // SoundCo picks its voice list by this flag; a rider without the animation controller leaves it
  // as it was.
  if (auto* anim = rider.GetComponentInChildren<CyclistAnimController>(true))
    _IsMaleDriver = anim->_maleDriver;
  // The seated rider is the one the cameras follow; its walking character takes over when
  // the rider gets off.
  if (auto* bike = gameObject().GetComponent<BicycleController>()) {
    bike->_FollowObj = &rider;
    if (platform::Transform* walker = rider.transform().Find("Walker"))
      bike->_playerArmature = &walker->gameObject();
  }
}

void DriverController::OnTriggerEnter(platform::Collider& other) {
  platform::GameObject& zone = other.gameObject();
  GameManager* gm = GameManager::instance.get();
  SectionPractice* practice = SectionPractice::Running();
  if (practice && zone.CompareTag("CheckPoint")) {
    practice->Reached(zone.transform());  // a practice run passes no checkpoint of the ride
  } else if (zone.CompareTag("CheckPoint")) {
    // A checkpoint counts once per ride.
    zone.SetActive(false);
    // The zone is switched off by now, yet its transform stays the place RespawnPlayer returns to
    // until the next checkpoint.
    if (gm) gm->OnCheckPoint(zone.transform());
    if (AppController::SelectedMode == 1) {
      if (MegaStuntModeHandler* track = MegaStuntModeHandler::Instance.get()) track->_curentCpNum += 1;
      if (GameUIManager* hud = GameUIManager::Instance.get()) hud->SetProgressSlider();
    }
  }
  // Raising dislodged below makes this branch run once per fall, even if the bicycle touches more
  // water.
  if (zone.CompareTag("Water") && _bStatus && !_bStatus->dislodged) {
    if (gm) gm->WaterTriggerFun();
    PlayHurtSound();
    _bStatus->dislodged = true;
    GameUIManager* hud = GameUIManager::Instance.get();
    // With no chances left the ad panel is offered. With one or more the respawn panel opens, but
    // not a second time until RespawnPlayer clears AlreadyCalled.
    const std::int32_t c = gm ? gm->RespawnChances : 0;
    if (practice) {
      practice->Fell();
    } else if (hud) {
      if (c == 0) {
        hud->ShowRespawnAdPanel();
      } else if (c >= 1 && !hud->AlreadyCalled) {
        hud->AlreadyCalled = true;
        hud->ShowRespawnPanel();
        platform::Log::Info("RespawnPanelCalledmain");
      }
    }
  }
  if (zone.CompareTag("StuntTrack") && gm) gm->_performStunt = true;
  if (zone.CompareTag("StuntFalse") && gm) gm->_performStunt = false;
}

void DriverController::OnTriggerExit(platform::Collider& other) {
  platform::GameObject& zone = other.gameObject();
  GameManager* gm = GameManager::instance.get();
  // A finish does not count once the rider has been thrown, and the completed flag, which both
  // finish routines raise, stops a second pass from paying again.
  if (!gm || gm->_isGameCompleted || (_bStatus && _bStatus->dislodged)) return;
  // A practice run's finish line ends the run, never the ride.
  if (SectionPractice* practice = SectionPractice::Running()) {
    if (zone.CompareTag("FinishLine") || zone.CompareTag("MegaFinishLine"))
      practice->Reached(zone.transform());
    return;
  }
  if (zone.CompareTag("FinishLine")) {
    gm->StartRoutine(gm->LevelCompCo());
    PlayCelebSound();
  } else if (zone.CompareTag("MegaFinishLine")) {
    if (AppController::SelectedMode == 1) {
      // The stunt track's finish counts as one more step of progress, like a checkpoint.
      if (MegaStuntModeHandler* track = MegaStuntModeHandler::Instance.get()) track->_curentCpNum += 1;
      if (GameUIManager* hud = GameUIManager::Instance.get()) hud->SetProgressSlider();
    }
    gm->StartRoutine(gm->megaCompCo());
    PlayCelebSound();
  }
}

void DriverController::PlayHurtSound() {
  if (GameUIManager* hud = GameUIManager::Instance.get()) {
    hud->DisableControlInputs();
    if (hud->ControlButtons) hud->ControlButtons->SetActive(false);
  }
  // The flag goes up before the routine starts, so further requests are dropped until SoundCo
  // lowers it.
  if (!_playhurt) {
    _playhurt = true;
    StartRoutine(SoundCo(false));
  }
}

void DriverController::PlayCelebSound() {
  ++celebRequests_;
  if (!_playCeleb) {
    _playCeleb = true;
    StartRoutine(SoundCo(true));
  }
}

platform::Routine DriverController::SoundCo(bool Celebration) {
  if (Celebration)
    ++celebCries_;
  else
    ++hurtCries_;
  const std::vector<platform::AudioClipRef>& clips =
      _IsMaleDriver ? (Celebration ? MaleStuntClips : _maleHurtEffects)
                    : (Celebration ? FemaleStuntClips : _femaleHurtEffects);
  // An empty voice list stays silent rather than index past its end.
  if (_audioSource && !clips.empty()) {
    // The upper bound is exclusive: four clips give an index from 0 to 3.
    const int i = platform::Random::Range(0, static_cast<int>(clips.size()));
    _audioSource->SetClip(clips[static_cast<std::size_t>(i)]);
    _audioSource->Play();
  }
  // The next cry is allowed one second after this one started, whatever the clip's length and even
  // if nothing was played.
  co_await platform::Seconds{1.0f};
  _playhurt = false;
  _playCeleb = false;
}

}  // namespace cranked
