#pragma once
// The simulated bicycle: its whole state and tuning, the per-frame rider input (with
// recording and playback) and hop, and the per-fixed-step physics that turns the input into
// forces, steering, pedalling, drift damping, landings, air stunts and attitude.
//
// Frame of reference: x right, y up, z forward; angles in degrees; distances in metres.
// The root carries the frame body; the front and rear physics wheels are jointed to it.
#include <cstdint>
#include <vector>

#include "bicycle/BicycleRecords.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/math/Curve.h"
#include "platform/math/Types.h"
#include "platform/physics/JointDrive.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"

namespace platform {
class Rigidbody;
class ConfigurableJoint;
}  // namespace platform

namespace cranked {

class DriverController;

class BicycleController : public platform::Behaviour {
 public:
  // ---- designer and code fields, in the order the bicycle's design lists them
  std::int32_t raycastLayer = 0;  // layers the airborne test's ground ray can hit
  CycleGeometry cycleGeometry;
  platform::Ref<platform::GameObject> fPhysicsWheel, rPhysicsWheel;
  WheelFrictionSettings wheelFrictionSettings;
  platform::Curve accelerationCurve;  // smoothed acceleration axis -> frame force, N
  platform::Curve steerAngle;         // frame speed -> steering angle at full steer, degrees
  // Rates of the steer axis from the keys, per second: toward a held key, and back to
  // straight once it is let go (the touch buttons move it twice as fast).
  float steerSensitivity = 5.0f;
  float steerGravity = 5.0f;
  float axisAngle = 0.0f;                      // rake: fork roll per unit of steer, degrees
  platform::Curve leanCurve;                   // lean axis -> turn lean, degrees
  float torque = 0.0f;                         // rear-wheel drive torque at full axis, N·m
  float topSpeed = 0.0f;                       // m/s while sprinting
  float relaxedSpeed = 0.0f;                   // ratio of topSpeed while not sprinting
  float reversingSpeed = 0.0f;                 // m/s below which the reverse push acts
  platform::Vector3 centerOfMassOffset{0.0f};  // frame-local, outside stunts
  bool isReversing = false;
  bool isAirborne = false;
  bool stuntMode = false;
  float oscillationAmount = 0.0f;  // pedalling sway amplitude, degrees
  float oscillationAffectSteerRatio = 0.0f;
  float cycleOscillation = 0.0f;  // sway roll of this step, degrees
  platform::Ref<platform::Rigidbody> rb;
  platform::Ref<platform::Rigidbody> fWheelRb, rWheelRb;
  float crankSpeed = 0.0f;                              // crank angle in [0, 360), degrees (not a rate)
  float crankCurrentQuat = 0.0f, crankLastQuat = 0.0f;  // rear visual wheel pitch, degrees
  float restingCrank = 0.0f;  // 10 on the ground, 100 in the air, 0 before any ground hit
  PedalAdjustments pedalAdjustments;
  float turnLeanAmount = 0.0f;             // degrees
  float customSteerAxis = 0.0f;            // -1..1
  float customLeanAxis = 0.0f;             // -1..1
  float customAccelerationAxis = 0.0f;     // -1..1; negative brakes or reverses
  float rawCustomAccelerationAxis = 0.0f;  // -1/0/1 keyboard, -2/0/2 touch
  bool wheelieInput = false;
  float wheeliePower = 0.0f;
  bool wheelieToggle = false;
  // The player's balance assist, 0 off or 1 to 3: the frame's attitude is pulled upright and
  // level (1 + 0.75 x step) times as fast, on the ground and in the air before a landing. It
  // changes how the bicycle feels, not the track or the clock. Read from the store at Start.
  std::int32_t balanceAssist = 0;
  static constexpr std::int32_t kBalanceAssistSteps = 3;
  // The stored step; one outside 0..3 is brought into it and stored so, with one warning.
  static std::int32_t StoredBalanceAssist();
  std::int32_t bunnyHopInputState = 0;  // 1 held, -1 released this frame, 0 idle
  float currentTopSpeed = 0.0f;         // m/s, easing between sprint and relaxed
  float pickUpSpeed = 0.0f;             // pedalling vigour, 0.1..1
  bool groundConformity = false;
  bool inelasticCollision = false;
  platform::Vector3 lastVelocity{0.0f}, deceleration{0.0f}, lastDeceleration{0.0f};
  float bunnyHopAmount = 0.0f;    // hop charge, 0..1
  float bunnyHopStrength = 0.0f;  // m/s of upward velocity change at full charge
  WayPointSystem wayPointSystem;
  AirTimeSettings airTimeSettings;
  MobileControls mobileControls;
  float _AccelerationSpeed = 6.0f;                      // 1/s, rate pickUpSpeed rises and falls
  platform::Ref<platform::GameObject> _FollowObj;       // the seated rider
  platform::Ref<platform::GameObject> _playerArmature;  // the walking character
  platform::Ref<DriverController> _dcontroll;

  // ---- operations
  // Stores and returns the frame's current roll when `toggle`, else the stored roll.
  float GroundConformity(bool toggle);
  // Picks the jump's stunt: a front or a back flip with equal chance, never a spin.
  void GetRandomStuntVAlue();
  // The three smoothing rules of the input step; each updates `axis` and returns it.
  static float CustomInput(const char* name, float& axis, float sensitivity, float gravity, bool isRaw);
  static float MobileInput(float instruction, float& axis, float sensitivity, float gravity, bool isRaw);
  static float WayPointInput(float instruction, float& axis, float sensitivity, float gravity, bool isRaw);
  platform::Routine BunnyHopReleaseCo();

  // Read-only views of private state for the bicycle's readers and tests.
  bool sprintOn() const { return sprint; }
  bool bunnyHopping() const { return isBunnyHopping; }
  std::int32_t impactFramesLeft() const { return impactFrames; }
  float oscillationSteer() const { return oscillationSteerEffect; }
  std::int32_t frontOrBackFlip() const { return FrontOrBAckFlipVAlue; }
  bool stuntChosen() const { return _randomNumDone; }
  const platform::RaycastHit& lastHit() const { return hit; }
  // For tests that start a step from a given state.
  void SetImpactFrames(std::int32_t n) { impactFrames = n; }

  // Everything the bicycle integrates over frames and steps, without its tuning: the
  // smoothed input axes, sprint, hop and wheelie states, crank and sway, landing and stunt
  // state, the last ground hit, and the poses of the parts it turns (bars, fork, wheels,
  // crank, pedals, gears). Section practice takes it when it sets the ride aside and puts it
  // back when it gives the ride back, so the ride goes on as if it had not been left.
  struct RideState {
    bool enabled = true;
    bool isReversing = false, isAirborne = false, stuntMode = false;
    float cycleOscillation = 0.0f, crankSpeed = 0.0f, crankCurrentQuat = 0.0f, crankLastQuat = 0.0f;
    float restingCrank = 0.0f, turnLeanAmount = 0.0f;
    float customSteerAxis = 0.0f, customLeanAxis = 0.0f, customAccelerationAxis = 0.0f;
    float rawCustomAccelerationAxis = 0.0f;
    bool wheelieInput = false;
    float wheeliePower = 0.0f;
    bool wheelieToggle = false;
    std::int32_t bunnyHopInputState = 0;
    float currentTopSpeed = 0.0f, pickUpSpeed = 0.0f;
    bool groundConformity = false, inelasticCollision = false;
    platform::Vector3 lastVelocity{0.0f}, deceleration{0.0f}, lastDeceleration{0.0f};
    float bunnyHopAmount = 0.0f;
    std::int32_t prevBHopInput = 0;
    float oscillationSteerEffect = 0.0f, xQuat = 0.0f, zQuat = 0.0f;
    platform::RaycastHit hit;
    bool sprint = false;
    float groundZ = 0.0f;
    std::int32_t impactFrames = 0;
    bool isBunnyHopping = false, _randomNumDone = false;
    std::int32_t LeftorRightFlipValue = 0, FrontOrBAckFlipVAlue = 0;
    struct Part {
      platform::Vector3 localPosition{0.0f};
      platform::Quaternion localRotation = platform::kIdentityRotation;
    };
    std::vector<Part> parts;  // the cycleGeometry objects, in their declared order
    // The touch buttons' states, in mobileControls order; only a toggle button's is put
    // back (a held one follows the finger or key holding it now).
    std::vector<std::int32_t> buttons;
  };
  RideState SaveRideState() const;
  void RestoreRideState(const RideState& state);

  // The per-frame work outside Update, callable on its own: input, then hop.
  void InputStep();
  void BunnyHopStep();
  // One physics step (what FixedUpdate runs).
  void PhysicsStep();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  template <typename From, typename To>
  static void CopyRideState(const From& from, To& to);
  void Level();
  void DriftDamping(platform::Rigidbody& wheel, platform::GameObject& wheelObject,
                    platform::Vector2 friction);
  // The pieces of PhysicsStep, in the order it runs them.
  struct StepFrame;
  void SteerFrontWheel(StepFrame& step);
  void DriveReverseAndBrake(StepFrame& step);
  void PlaceCenterOfMass(platform::Rigidbody& body);
  void TurnBarsAndFrontWheel(StepFrame& step);
  void WindCrank(const StepFrame& step);
  void PlaceCrankPedalsAndGears();
  void SwayAndLean(const StepFrame& step);
  void WheelFrictionAndDrift();
  void DampHardLanding(float dt);
  void TestGroundAndStunts(const StepFrame& step);
  void ServoAttitude(StepFrame& step);
  void WheelieAndAngularDrag(const StepFrame& step);

  float oscillationSteerEffect = 0.0f;  // sway steering of this step, degrees
  float xQuat = 0.0f, zQuat = 0.0f;     // sine and cosine of the frame's yaw
  platform::RaycastHit hit;
  bool sprint = false;
  platform::Quaternion initialLowerForkLocalRotaion = platform::kIdentityRotation;
  platform::Quaternion initialHandlesRotation = platform::kIdentityRotation;
  platform::Ref<platform::ConfigurableJoint> fPhysicsWheelConfigJoint, rPhysicsWheelConfigJoint;
  float groundZ = 0.0f;
  std::int32_t impactFrames = 0;
  bool isBunnyHopping = false;
  bool _randomNumDone = false;
  std::int32_t LeftorRightFlipValue = 0, FrontOrBAckFlipVAlue = 0;

  // Declared by the design and used by no step.
  float turnAngle = 0.0f;
  bool isRaw = false;
  bool StuntInput = false;
  platform::RaycastHit hitGround;
  platform::Vector3 theRay{0.0f};
  platform::JointDrive fDrive, rYDrive, rZDrive;
};

}  // namespace cranked
