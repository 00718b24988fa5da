#pragma once
#include "bicycle/LandingWatch.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class AudioMixer;
class AudioSource;
class Rigidbody;
}  // namespace platform

namespace cranked {

class BicycleController;

// Mixes the bicycle's own sounds every frame from the simulation: a pedalling loop and a
// freewheel loop cross-fading with pedalling, their pitch rising with speed; and one-shot
// tyre and frame knocks set off by the force in the wheel joints, each at most about once
// a second. The two loop sources are expected to be looping from the start.
// For the feel of speed, our own on top: a wind loop whose volume and pitch rise with the
// speed (silent below `kWindFrom`), and a landing thud after a drop, louder and deeper for
// a longer one.
class BicycleSounds final : public platform::Behaviour {
 public:
  platform::Ref<platform::AudioSource> pedallingAudioSource;
  platform::Ref<platform::AudioSource> freeWheelAudioSource;
  platform::Ref<platform::AudioSource> bodyHitAudioSource;
  platform::Ref<platform::AudioSource> tyreHitFAudioSource;
  platform::Ref<platform::AudioSource> tyreHitRAudioSource;
  platform::Ref<platform::AudioSource> windAudioSource;     // looping from the start
  platform::Ref<platform::AudioSource> landingAudioSource;  // one-shot

  static constexpr float kLoopSpeed = 2.0f;         // m/s: below it the loops follow speed
  static constexpr float kTyreKnockForce = 500.0f;  // N in a wheel joint
  static constexpr float kFrameKnockForce = 1000.0f;
  static constexpr float kWindFrom = 3.0f;   // m/s: the wind is heard above this
  static constexpr float kWindFull = 14.0f;  // m/s: and is at full volume here
  static constexpr float kWindVolume = 0.6f;

  // The wind loop's volume and pitch at a speed (m/s).
  static float WindVolume(float speed);
  static float WindPitch(float speed);
  // The landing thud's volume for a drop (m).
  static float LandingVolume(float drop);

 protected:
  void Start() override;
  void Update() override;

 private:
  void Loops(float s, float dt);
  // Force (N) the configurable joint on the wheel body's object applied in the last step.
  static float WheelForce(platform::Rigidbody* wheel);
  static void Knock(platform::AudioSource* source, float pitch, float volume);

  float fHitCoolDown = 0.0f;
  float rHitCoolDown = 0.0f;
  float bHitCoolDown = 0.0f;
  float hopCoolDown = 0.0f;
  LandingWatch landing_;
  platform::AudioMixer* mixer = nullptr;  // kept for the scenes; nothing reads it
  platform::Ref<BicycleController> bicycleController;
};

}  // namespace cranked
