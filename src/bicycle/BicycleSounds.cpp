/*
 * Turns the bicycle's motion into sound once per frame: speed drives the pedalling, freewheel and
 * wind loops, while landings and wheel joint forces trigger knocks. Start looks up the controller,
 * and Update does nothing without it. Update only reads the bicycle; the cool-downs it keeps
 * between frames stop one impact from repeating its knock at once.
 */
#include "bicycle/BicycleSounds.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "bicycle/BicycleController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"

namespace cranked {

namespace {
float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
// The source on the same object as `r` (normally `r` itself).
platform::Ref<platform::AudioSource> OwnSource(const platform::Ref<platform::AudioSource>& r) {
  if (!r) return r;
  return r->gameObject().GetComponent<platform::AudioSource>();
}
}  // namespace

void BicycleSounds::Start() {
  pedallingAudioSource = OwnSource(pedallingAudioSource);
  freeWheelAudioSource = OwnSource(freeWheelAudioSource);
  tyreHitFAudioSource = OwnSource(tyreHitFAudioSource);
  windAudioSource = OwnSource(windAudioSource);
  bicycleController = gameObject().world().FindObjectOfType<BicycleController>();
}

// Measures an impact by the size of the wheel joint's current force; a missing wheel or joint
// counts as zero.
float BicycleSounds::WheelForce(platform::Rigidbody* wheel) {
  if (!wheel) return 0.0f;
  auto* joint = wheel->gameObject().GetComponent<platform::ConfigurableJoint>();
  return joint ? glm::length(joint->currentForce()) : 0.0f;
}

void BicycleSounds::Knock(platform::AudioSource* source, float pitch, float volume) {
  if (!source) return;
  source->SetPitch(pitch);
  source->SetVolume(volume);
  source->Play();
}

// The ramp is raised to the power 1.5, so halfway from kWindFrom to kWindFull gives about 0.35 of
// kWindVolume.
float BicycleSounds::WindVolume(float speed) {
  const float x = Clamp01((speed - kWindFrom) / (kWindFull - kWindFrom));
  return kWindVolume * x * std::sqrt(x);  // faint at a trot, rushing near full speed
}

float BicycleSounds::WindPitch(float speed) { return std::clamp(0.8f + 0.04f * speed, 0.8f, 1.5f); }

float BicycleSounds::LandingVolume(float drop) { return std::clamp(0.2f + 0.25f * drop, 0.2f, 1.0f); }

// The caller must have checked bicycleController first, as Update does.
void BicycleSounds::Loops(float s, float dt) {
  BicycleController& bike = *bicycleController;
  platform::AudioSource* ped = pedallingAudioSource.get();
  platform::AudioSource* fw = freeWheelAudioSource.get();
  const float pitch = std::clamp(1.0f + 0.05f * s, 1.0f, 3.0f);
  if (s > kLoopSpeed) {
    if (ped) {
      if (bike.rawCustomAccelerationAxis > 0.0f && !bike.isAirborne) {
        ped->SetPitch(pitch);
        ped->SetVolume(bike.customAccelerationAxis + 0.5f);
      } else {
        // Fades at 1 per second, but a turning crank never goes quite silent.
        ped->SetVolume(std::clamp(ped->volume() - dt, 0.2f, 1.0f));
      }
    }
    if (fw) {
      // Accelerating reads 1 from keys and 2 from touch, so below 1 means coasting or braking.
      if (bike.rawCustomAccelerationAxis < 1.0f || bike.isAirborne) {
        fw->SetPitch(pitch);
        fw->SetVolume(fw->volume() + 2.0f * dt);
      } else {
        fw->SetVolume(fw->volume() - 2.0f * dt);
      }
    }
  } else {
    // Tying both volumes to speed lets the loops die away to silence as the bicycle stops.
    if (ped) ped->SetVolume(0.25f * s);
    if (fw) fw->SetVolume(0.25f * s);
  }
}

void BicycleSounds::Update() {
  BicycleController* bike = bicycleController.get();
  if (!bike) return;
  const float dt = platform::Time::deltaTime();
  platform::Rigidbody* frame = bike->rb.get();
  const float s = frame ? glm::length(frame->velocity()) : 0.0f;
  Loops(s, dt);
  if (platform::AudioSource* wind = windAudioSource.get()) {
    wind->SetVolume(WindVolume(s));
    wind->SetPitch(WindPitch(s));
  }
  // Step runs each frame, whether or not there is a landing source. A longer drop knocks lower and
  // louder: 2 gives pitch 1.0 and volume 0.7.
  if (const float drop = landing_.Step(bike->isAirborne, bike->transform().position().y, dt); drop > 0.0f)
    Knock(landingAudioSource.get(), std::clamp(1.1f - 0.05f * drop, 0.85f, 1.1f), LandingVolume(drop));

  // Refilled on each frame the hop is held, then drained in 0.2 s, so forces from the hop itself
  // make no tyre knock.
  if (bike->bunnyHopInputState == 1) hopCoolDown = 1.0f;
  hopCoolDown = Clamp01(hopCoolDown - 5.0f * dt);

  const float front = WheelForce(bike->fWheelRb.get());
  if (front > kTyreKnockForce && fHitCoolDown == 0.0f && hopCoolDown == 0.0f) {
    // A force of 900 gives pitch 0.9 and volume 0.18; the volume stops rising at 1000.
    Knock(tyreHitFAudioSource.get(), std::clamp(front / 1000.0f, 0.75f, 1.5f),
          std::min(front / 5000.0f, 0.2f));
    fHitCoolDown = 1.0f;
  }
  // The clamp ends on exactly 0, which the equality test above relies on, about one second after a
  // knock.
  fHitCoolDown = Clamp01(fHitCoolDown - dt);

  const float rear = WheelForce(bike->rWheelRb.get());
  if (rear > kTyreKnockForce && rHitCoolDown == 0.0f && hopCoolDown == 0.0f) {
    Knock(tyreHitRAudioSource.get(), std::clamp(rear / 1000.0f, 0.75f, 1.5f), std::min(rear / 5000.0f, 0.2f));
    rHitCoolDown = 1.0f;
  }
  rHitCoolDown = Clamp01(rHitCoolDown - dt);

  // The frame knock does not wait for the hop cool-down.
  if (front > kFrameKnockForce && bHitCoolDown == 0.0f) {
    Knock(bodyHitAudioSource.get(), front / 1000.0f, front / 1000.0f);
    bHitCoolDown = 1.0f;
  }
  bHitCoolDown = Clamp01(bHitCoolDown - dt);
}

}  // namespace cranked
