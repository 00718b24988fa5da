#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"

namespace platform {
class AudioSource;
class Rigidbody;
class Transform;
}  // namespace platform

namespace cranked {

class BicycleController;
class Loading;
class TPSCamSwitch;

// The race controller of the gameplay scene: places the chosen career level or the stunt
// track, spawns the chosen bicycle, runs the intro and the start countdown, keeps the
// respawn chances and the last checkpoint, ends the ride with its reward and leaves it.
class GameManager : public platform::Behaviour {
 public:
  static inline platform::Ref<GameManager> instance;
  static constexpr int kExecutionOrder = -100;  // first frame before the HUD's

  std::vector<platform::Template> bicycles;  // by SelectedCycle
  platform::Ref<TPSCamSwitch> _BicycleCamera;
  platform::Ref<BicycleController> _currentCycle;       // the spawned bicycle
  platform::Ref<platform::Transform> _CycleSpawnPoint;  // where the ride starts
  platform::Ref<platform::Transform> _LastCheckPoint;   // the last checkpoint passed; may be empty
  platform::Ref<platform::AudioSource> _CheckPoint, _WaterSplash, LevelCompleteSound, Gameplaymusic,
      RespawnSound;
  platform::Ref<platform::GameObject> _WaterSplashParticle;  // optional effect
  bool _isGameCompleted = false;
  platform::Ref<platform::Rigidbody> _cycleRigid;  // its frame body
  bool _isdidislodgedinWater = false;              // the rider fell into water
  bool _performStunt = false;                      // the bicycle is on a stunt section
  platform::Ref<platform::GameObject> WinConfetti, WinCam;
  std::int32_t RespawnChances = 3;         // respawns left in this ride (6 on the stunt track)
  std::vector<platform::Template> Levels;  // career levels, index = level number - 1
  platform::Template MegaStuntTrack;
  platform::Ref<Loading> loading;
  platform::Ref<platform::Transform> LevelSpawnPoint, MegaModeSpawnPoint;
  bool _isSkipped = false;
  std::int32_t LevelsModeReward = 0;
  std::int32_t checkpointsPassed = 0;  // checkpoints passed in this ride, for the run's report
  // Returns to the last checkpoint that used a chance at once, each counted as a fall.
  std::int32_t checkpointReturns = 0;

  void SkipIntro() { _isSkipped = true; }
  // Shows the riding controls; the scene calls it when the countdown ends.
  void ActivateControls();
  void Home();
  void Restart();
  void NextLevel();
  void RespawnPlayer();
  // The frame body is kinematic for 100 ms of wall-clock time, then released (skipped if the
  // bicycle is gone by then). The caller does not wait.
  void SetAngularvel();
  // One braking step: 500 units/s^2 against the velocity for this frame; stops dead rather
  // than reverse.
  void ApplyBrakes(platform::Rigidbody& rb);
  void OnCheckPoint(platform::Transform& other);
  void WaterTriggerFun();
  void GiveExtraRespawnChance();
  // Back to the last checkpoint (the start before any), asked by the player or by the
  // RideWatchdog; it counts as a fall. With a chance left it uses it and respawns there at
  // once, standing still; at the last chance the rider is thrown where they are, so the same
  // panels as a fall follow. Only while the ride runs with the rider on the bicycle (not in
  // the intro or countdown, after the finish, while paused or thrown); false when refused.
  bool BackToCheckpoint();

  void LevelComplete() { StartRoutine(LevelCompCo()); }
  platform::Routine LevelCompCo();
  void MegaModeComplete() { StartRoutine(megaCompCo()); }
  platform::Routine megaCompCo();
  void ShowMegaModePanelOnFail();
  // The multiplier offers of the end panels, after their rewarded ad: the ride's reward
  // becomes two or three times itself, paid at once on top of what the finish paid; only
  // the first multiplier of a ride pays.
  void Reward2x() { StartRoutine(Reward2xCo()); }
  void Reward3x() { StartRoutine(Reward3xCo()); }
  platform::Routine Reward2xCo();
  platform::Routine Reward3xCo();
  void MultiplyReward(std::int32_t factor);

  platform::Routine LevelStartCo(float _totalTime);

  std::int32_t megaReward() const { return megaModeReward; }
  // The ride's track could not be placed (broken or missing file); the scene returns to the
  // menu.
  bool trackFailed() const { return trackFailed_; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void FinishSteps(bool stunt);
  // After a finish: 2 s on, the bicycle held still and the dialogues shown for 2 s.
  platform::Routine FinishDialoguesCo();
  // The first-completion bookkeeping of career level n in the store.
  void StoreFirstCompletion(int n);
  std::int32_t megaModeReward = 0;
  bool rewardMultiplied_ = false;  // a multiplier has paid this ride
  bool trackFailed_ = false;
};

}  // namespace cranked
