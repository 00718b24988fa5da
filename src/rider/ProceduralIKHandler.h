#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"
#include "rider/IkProperties.h"
#include "rider/ReachBody.h"

namespace platform {
class GameObject;
class MultiAimConstraint;
class MultiParentConstraint;
class TwoBoneIKConstraint;
}  // namespace platform

namespace cranked {

class BicycleController;
class CyclistAnimController;

// Moves and turns the rider's hip, chest and head IK targets (objects on the bicycle) and
// turns the foot targets every frame so the body reacts to the bicycle: pedal bob and
// counter-sway, lean, centring over a tilted frame, suspension sink, impacts, bunny-hop
// crouch, wheelie lean-back, idle noise, and a torso that keeps its orientation in the air.
// It reads the bicycle and never writes to it.
class ProceduralIKHandler final : public platform::Behaviour {
 public:
  // What one pose step reads from the bicycle.
  struct BicycleReading {
    platform::Quaternion rotation = platform::kIdentityRotation;  // frame, world
    float pickUpSpeed = 0.1f;
    float crankSpeed = 0.0f;  // crank angle, degrees
    float oscillationAmount = 0.0f;
    float cycleOscillation = 0.0f;
    float turnLeanAmount = 0.0f;
    float bunnyHopAmount = 0.0f;
    std::int32_t bunnyHopInputState = 0;  // 1 held, -1 released this frame, 0 idle
    bool isAirborne = false;
    bool freestyle = false;                   // air-time stunts on
    platform::Vector3 velocity{0, 0, 0};      // frame body, world, m/s
    platform::Vector3 deceleration{0, 0, 0};  // world
    bool wheelieInput = false;
    float wheeliePower = 0.0f;
    float customLeanAxis = 0.0f;
    float lowerForkHeight = 0.0f;  // world y, m
    float rGearHeight = 0.0f;      // world y, m
  };

  platform::Ref<BicycleController> bicycleController;
  platform::Ref<CyclistAnimController> cyclistAnimController;
  platform::Ref<platform::GameObject> hipIKTarget, chestIKTarget, headIKTarget;
  platform::Ref<platform::GameObject> leftFootIKTarget, rightFootIKTarget;

  platform::Vector2 chestIKRange{0, 0}, hipIKRange{0, 0}, headIKRange{0, 0};  // x low, y high
  platform::Ref<platform::TwoBoneIKConstraint> chestRange;
  platform::Ref<platform::MultiParentConstraint> hipRange;
  platform::Ref<platform::MultiAimConstraint> headRange;

  float hipVerticalOscillation = 0.0f;  // rewritten every frame from the frame's pitch
  float hipMovementAggression = 0.0f;
  float hipHorizontalCounterRotation = 0.0f;
  float chestVerticalOscillation = 0.0f;
  float chestHorizontalCounterRotation = 0.0f;
  float chestMovementAggression = 0.0f;
  float hVOsc = 0.0f, hHCOsc = 0.0f, cHCOsc = 0.0f, cVOsc = 0.0f;

  platform::Vector3 hipOffset{0, 0, 0}, chestOffset{0, 0, 0}, headOffset{0, 0, 0};
  // The rider's build: at set-up the chest target moves to where this rider's back leans to
  // reach the left grip (the left hand's target). Left at zero arm length, the target stays.
  ReachBody reachBody;
  float centered = 0.0f;  // gain of the sideways centring over a rolled frame

  NoiseProperties noiseProperties;
  float perlinNoise = 0.0f;
  float animatedNoise = 0.0f;
  float snapTime = 0.0f;    // s since the noise target last changed
  float randomTime = 0.0f;  // s the current noise target is held
  std::int32_t returnToOrg = 0;

  BodyDampingProperties bodyDampingProperties;
  float yCurrentPosChest = 0.0f, yLastPosChest = 0.0f, yDampChestCurrent = 0.0f, yDampChest = 0.0f;
  float yCurrentPosHip = 0.0f, yLastPosHip = 0.0f, yDampHipCurrent = 0.0f, yDampHip = 0.0f;

  float xCycleAngle = 0.0f;
  float initialHipVerticalOscillation = 0.0f;
  float turnAngleX = 0.0f, distanceToAlignmentX = 0.0f;
  float turnAngleZ = 0.0f, distanceToAlignmentZ = 0.0f;
  float initialChestRotationX = 0.0f, initialHipRotationX = 0.0f;

  float bunnyHopCounterWeight = 0.0f;
  float delayBunnyHopCounterWeight = 0.0f;
  float stuntModeBody = 0.0f;
  float stuntModeRotation = 0.0f;
  platform::Vector3 stuntModeHead{0, 0, 0};
  platform::Vector3 impact{0, 0, 0};           // world
  platform::Vector3 impactDirection{0, 0, 0};  // local to this object
  platform::Vector3 velocity{0, 0, 0};         // rate state of the impact smoothing
  float wheelieFactor = 0.0f;
  platform::Quaternion initialLeftFootRot = platform::kIdentityRotation;
  platform::Quaternion initialRightFootRot = platform::kIdentityRotation;
  // Their Euler angles (degrees), taken when they are recorded rather than every frame.
  platform::Vector3 initialLeftFootEuler{0, 0, 0};
  platform::Vector3 initialRightFootEuler{0, 0, 0};

  // Finds the bicycle, the controller, the constraints and their targets and records the
  // targets' starting placement. Runs once, on the first frame.
  void SetUp();
  // One pose step of `dt` seconds from a reading of the bicycle.
  void Pose(const BicycleReading& bike, float dt);
  bool setUp() const { return setUp_; }

 protected:
  void Update() override;

 private:
  BicycleReading ReadBicycle() const;
  void FitChestToReach();
  // The pieces of Pose, in the order it runs them.
  void SetConstraintWeights(const BicycleReading& bike, float speed);
  void StepIdleNoise(float dt);
  void DampBody(const BicycleReading& bike, float dt);
  void ReadAttitude(platform::Vector3 e);  // e: the frame's Euler angles, degrees
  void PoseChest(const BicycleReading& bike, platform::Vector3 e, float holdRotation, float push);
  void PoseHip(const BicycleReading& bike, platform::Vector3 e, float holdRotation, float push);
  void PoseHead(const BicycleReading& bike, float dt, float push);
  void PoseFeet(const BicycleReading& bike);
  void RaiseHipBobOnClimbs(platform::Vector3 e);
  void StepBunnyHopCounterweight(const BicycleReading& bike, float dt);
  bool setUp_ = false;
};

}  // namespace cranked
