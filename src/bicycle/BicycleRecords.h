#pragma once
// The plain designer records a bicycle template fills in. Scene references are Refs so a
// destroyed part reads as absent; every field is optional unless its user says otherwise.
#include <cstdint>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"

namespace platform {
class PhysicMaterial;
}

namespace cranked {

class MobileButtonHandler;

// The visual parts the physics step poses.
struct CycleGeometry {
  platform::Ref<platform::GameObject> handles;    // handlebar, turned by steering
  platform::Ref<platform::GameObject> lowerFork;  // fork, turned and raked by steering
  // Holder of the front wheel visual; its first child is the wheel mesh.
  platform::Ref<platform::GameObject> fWheelVisual;
  // Rear visual wheel; turns with the rear physics wheel (the crank reads its pitch).
  platform::Ref<platform::GameObject> RWheel;
  platform::Ref<platform::GameObject> crank;
  platform::Ref<platform::GameObject> lPedal;
  platform::Ref<platform::GameObject> rPedal;
  platform::Ref<platform::GameObject> fGear;  // chainring, optional
  platform::Ref<platform::GameObject> rGear;  // rear sprocket, optional
};

// Crank and pedal geometry. Distances in metres, in the crank holder's parent space.
struct PedalAdjustments {
  float crankRadius = 0.0f;              // crank axle to pedal
  platform::Vector3 lPedalOffset{0.0f};  // local offset of each pedal from its circle
  platform::Vector3 rPedalOffset{0.0f};
  float pedalingSpeed = 0.0f;  // crank turn per degree of rear-wheel turn
};

// Friction of the wheel materials: x static, y dynamic. The drift damping also reads them.
struct WheelFrictionSettings {
  platform::PhysicMaterial* fPhysicMaterial = nullptr;  // owned by the wheel's collider
  platform::PhysicMaterial* rPhysicMaterial = nullptr;
  platform::Vector2 fFriction{0.0f};
  platform::Vector2 rFriction{0.0f};
};

enum class RecordingState : std::int32_t { DoNothing = 0, Record = 1, Playback = 2 };

// Input recording and playback. The five lists are parallel: one entry per sample.
struct WayPointSystem {
  RecordingState recordingState = RecordingState::DoNothing;
  std::int32_t frameIncrement = 0;  // frames per sample; positive when recording or playing
  std::vector<platform::Vector3> bicyclePositionTransform;
  std::vector<platform::Quaternion> bicycleRotationTransform;
  std::vector<glm::ivec2> movementInstructionSet;  // x steer, y acceleration
  std::vector<bool> sprintInstructionSet;
  std::vector<std::int32_t> bHopInstructionSet;  // hop states 1, -1, 0
};

struct AirTimeSettings {
  bool freestyle = false;                   // air-time control and stunts on
  float airTimeRotationSensitivity = 0.0f;  // scale of the stunt impulses
  float heightThreshold = 0.0f;             // m of ground clearance above which a stunt may start
  float groundSnapSensitivity = 0.0f;       // 1/s: rate the frame's attitude is pulled to its target
};

// The seven touch buttons, found by name when the bicycle wakes; any may be empty.
struct MobileControls {
  platform::Ref<MobileButtonHandler> forward;
  platform::Ref<MobileButtonHandler> backward;
  platform::Ref<MobileButtonHandler> right;
  platform::Ref<MobileButtonHandler> left;
  platform::Ref<MobileButtonHandler> sprint;
  platform::Ref<MobileButtonHandler> bHop;
  std::int32_t prevBHopInput = 0;  // the hop button's state in the previous frame
  platform::Ref<MobileButtonHandler> wheelie;
};

}  // namespace cranked
