#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"

namespace platform {
class AudioSource;
class Transform;
}  // namespace platform

namespace cranked {

class BicycleStatus;

// The bicycle's trigger handler: seats the chosen rider when the bicycle wakes, turns the
// track's tagged trigger volumes into race-flow calls, and plays the rider's cries.
class DriverController : public platform::Behaviour {
 public:
  bool _IsMaleDriver = true;
  std::vector<platform::Template> DriversPrefab;  // rider templates, by SelectedCharacter
  platform::Ref<platform::Transform> HipIk, ChestIk, RightFootIk, LeftFootIk, LeftfootIdleIk, RighthandIk,
      LeftHandIk, HeadIk;  // the rider's rig targets on the bicycle
  platform::Ref<BicycleStatus> _bStatus;
  platform::Ref<platform::Transform> _CyclistSpawn;                          // where the rider sits
  platform::Ref<platform::AudioSource> _audioSource;                         // plays the rider's cries
  std::vector<platform::AudioClipRef> _maleHurtEffects, _femaleHurtEffects;  // fall cries
  std::vector<platform::AudioClipRef> MaleStuntClips, FemaleStuntClips;      // celebration cries
  platform::Ref<platform::GameObject> _cycleSFXs;
  platform::Ref<platform::GameObject> seatedRider;  // the rider TurnSelCyclist created

  // Seats DriversPrefab[SelectedCharacter] at _CyclistSpawn as a child of the bicycle.
  void TurnSelCyclist();
  // Fall cry: releases and hides the touch controls, then cries unless a cry is playing.
  void PlayHurtSound();
  // Celebration cry unless one is playing.
  void PlayCelebSound();
  platform::Routine SoundCo(bool Celebration);

  // Cries started, for the sound's listeners and for tests (a request while a cry plays is
  // dropped and not counted).
  std::int32_t hurtCries() const { return hurtCries_; }
  std::int32_t celebCries() const { return celebCries_; }
  // PlayCelebSound calls, dropped or not.
  std::int32_t celebRequests() const { return celebRequests_; }

  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

 protected:
  void Awake() override;

 private:
  bool _playhurt = false;
  bool _playCeleb = false;
  std::int32_t hurtCries_ = 0, celebCries_ = 0, celebRequests_ = 0;
};

}  // namespace cranked
