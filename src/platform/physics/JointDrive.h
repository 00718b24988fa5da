#pragma once
#include <limits>

namespace platform {

enum class ConfigurableJointMotion { Locked, Limited, Free };
enum class RotationDriveMode { XYAndZ, Slerp };
enum class JointProjectionMode { None, PositionAndRotation };

// A spring-damper on one joint error: force = positionSpring * (target - position) +
// positionDamper * (target velocity - velocity), magnitude capped at maximumForce
// (N, or N·m for angular drives). Spring 0 and damper 0 do nothing.
struct JointDrive {
  float positionSpring = 0.0f;
  float positionDamper = 0.0f;
  float maximumForce = std::numeric_limits<float>::infinity();
};

// A limit (metres for the linear limit, degrees for angular ones).
struct SoftJointLimit {
  float limit = 0.0f;
  float bounciness = 0.0f;
  float contactDistance = 0.0f;
};

// With spring > 0 the limit is soft: beyond it a spring-damper pushes back instead of a
// hard stop (N/m and N·s/m, or per radian for angular limits).
struct SoftJointLimitSpring {
  float spring = 0.0f;
  float damper = 0.0f;
};

}  // namespace platform
