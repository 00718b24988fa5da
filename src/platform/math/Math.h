#pragma once
// Scalar, angle and rotation helpers with the conventions the game's logic relies on.
// Angles are degrees unless a name says radians. Rotations are glm quaternions (w, x, y, z).
#include <limits>

#include "platform/math/Types.h"

namespace platform {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// ---------------------------------------------------------------- rotations and Euler angles

// The rotation of Euler angles in degrees: z (roll) first, then x (pitch), then y (yaw), each
// about the parent's axes, i.e. q = qy * qx * qz.
Quaternion rot(float x, float y, float z);
inline Quaternion rot(Vector3 euler) { return rot(euler.x, euler.y, euler.z); }
// The inverse of rot: (pitch, yaw, roll) in degrees, each in [0, 360). Every component is
// folded strictly into that range: a value a hair below 0 wraps to just below 360, and one
// that would round to 360 reads 0. At ±90° pitch (gimbal lock) roll reads 0 and yaw carries
// the whole turn about the vertical. Computed in double precision.
Vector3 eul(Quaternion q);
// The same conversions under longer names.
inline Quaternion Euler(float x, float y, float z) { return rot(x, y, z); }
inline Vector3 EulerAngles(Quaternion q) { return eul(q); }

// A rotation of `degrees` about `axis` (any length; a zero axis gives the identity).
Quaternion AngleAxis(float degrees, Vector3 axis);
// The shortest-arc rotation taking direction `from` to direction `to`. Opposite directions
// turn 180° about some axis perpendicular to `from`; a zero vector gives the identity.
Quaternion FromToRotation(Vector3 from, Vector3 to);
// The rotation whose z axis is `forward` and whose y axis is as close to `up` as possible
// (x = up × z, y = z × x). A zero forward gives the identity; an up parallel to forward
// falls back to the shortest arc from +z to forward.
Quaternion LookRotation(Vector3 forward, Vector3 up = {0, 1, 0});
// The angle in degrees between two rotations, in [0, 180].
float Angle(Quaternion a, Quaternion b);
// Normalised linear blend along the shorter way; t is clamped to [0, 1].
Quaternion Nlerp(Quaternion a, Quaternion b, float t);
// Spherical blend along the shorter way; t is clamped to [0, 1].
Quaternion Slerp(Quaternion a, Quaternion b, float t);
// Slerp without the clamp (t outside [0, 1] extrapolates along the same arc).
Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
// `from` turned toward `to` by at most maxDegreesDelta, never past it.
Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

// ---------------------------------------------------------------- scalars

// t wrapped into [0, length].
float Repeat(float t, float length);
float Clamp01(float t);
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// 1 for zero and positive values, −1 for negative ones.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
// Equal within a small tolerance relative to the larger magnitude (at least 8 float epsilons).
bool Approximately(float a, float b);
// Hermite ease between from and to, t clamped to [0, 1].
float SmoothStep(float from, float to, float t);
// t bounced back and forth in [0, length].
float PingPong(float t, float length);
// a + (b − a) · clamp01(t).
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float v);
// The signed shortest turn in degrees from a to b, in [−180, 180].
float DeltaAngle(float a, float b);
// Lerp that goes the shorter way round; the result is not wrapped.
float LerpAngle(float a, float b, float t);
// current moved toward target by at most maxDelta (a negative maxDelta moves away).
float MoveTowards(float current, float target, float maxDelta);
// MoveTowards for angles in degrees, along the shorter way.
float MoveTowardsAngle(float current, float target, float maxDelta);
// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). NaN reads
// 0; values beyond the int range saturate.
int RoundToInt(float v);

// Critically damped smoothing of `current` toward `target`. `currentVelocity` is the caller's
// rate state (units per second), updated in place; smoothTime is roughly the time to reach
// the target, in seconds; the change is limited to maxSpeed units per second. It never
// overshoots the target. The forms without deltaTime use the current World's Time::deltaTime().
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime);
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                 float maxSpeed = kInfinity);
// SmoothDamp toward the nearest equivalent of `target` (degrees); the output is not wrapped.
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                      float deltaTime);
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                      float maxSpeed = kInfinity);
// The vector form: the change is limited in length, and overshoot is found by a dot product.
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                   float maxSpeed, float deltaTime);
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                   float maxSpeed = kInfinity);

// ---------------------------------------------------------------- vectors

Vector3 Lerp(Vector3 a, Vector3 b, float t);
Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
// The unsigned angle in degrees between two directions, in [0, 180]; 0 if either is zero.
float Angle(Vector3 from, Vector3 to);
// Angle(from, to) with the sign of the turn about `axis`.
float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
Vector3 ClampMagnitude(Vector3 v, float maxLength);

}  // namespace platform
