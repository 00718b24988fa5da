#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class Rigidbody;
class Transform;
}

namespace cranked {

class BicycleController;

// The race controller of the gameplay scene: the spawned bicycle, the respawn count and the
// race flags the track triggers and the bicycle share. The ride's flow (intro, countdown,
// checkpoints, respawn, completion) is built on these fields.
class GameManager : public platform::Behaviour {
 public:
  static inline platform::Ref<GameManager> instance;

  platform::Ref<BicycleController> _currentCycle;  // the spawned bicycle
  platform::Ref<platform::Rigidbody> _cycleRigid;  // its frame body
  platform::Ref<platform::GameObject> _WaterSplashParticle;  // optional effect
  bool _isGameCompleted = false;
  bool _isdidislodgedinWater = false;  // the rider fell into water
  bool _performStunt = false;          // the bicycle is on a stunt section
  std::int32_t RespawnChances = 3;     // respawns left in this ride

  // The rider fell into water: splash below the bicycle, stunts off.
  void WaterTriggerFun();

  platform::Ref<platform::Transform> _CycleSpawnPoint;  // where the ride starts
  platform::Ref<platform::Transform> _LastCheckPoint;   // the last checkpoint passed; may be empty

  // Brings a thrown rider's bicycle back. The caller (the rider's animation controller) has
  // already shown the rider, cleared the thrown state and checked a chance is left: one
  // chance is used, the touch controls come back, and the bicycle moves to the last
  // checkpoint (or the start) and settles.
  void RespawnPlayer();
  // The frame body is kinematic for 100 ms of wall-clock time, then released (skipped if the
  // bicycle is gone by then). The caller does not wait.
  void SetAngularvel();

 protected:
  void Awake() override;
};

}  // namespace cranked
