/*
 * Converts between Euler angles and quaternions, blends and turns rotations, and offers scalar,
 * angle and vector helpers built on one another. The angle helpers reduce a difference with
 * DeltaAngle, which uses Repeat, and then hand the unwrapped result to the plain scalar versions.
 * Zero-length vectors and coincident rotations are tested before a division, with a fallback
 * result in place of NaN. The functions keep no state; smoothing velocity lives with the caller,
 * and the overloads without a deltaTime read it from Time.
 */
#include "platform/math/Math.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "platform/core/Time.h"

namespace platform {

namespace {

constexpr double kDegD = 3.14159265358979323846 / 180.0;

// Folds degrees into [0, 360) after the conversion to float, so that a double just below
// 360 that rounds up to 360.0f reads 0, and −0 reads +0.
float Fold360(double degrees) {
  // Within a turn either side of [0, 360) (all eul gives it) a subtraction is as exact as
  // fmod and costs a fraction of it.
  double r = degrees >= 360.0 && degrees < 720.0   ? degrees - 360.0
             : degrees > -360.0 && degrees < 360.0 ? degrees
                                                   : std::fmod(degrees, 360.0);
  // fmod keeps the sign of its input: -725 leaves -5, which becomes 355 here.
  if (r < 0.0) r += 360.0;
  float f = static_cast<float>(r);
  if (f >= 360.0f || f == 0.0f) f = 0.0f;  // also turns −0 into +0
  return f;
}

// sin and cos of a half angle in radians; a zero angle (most turns are about one or two
// axes) gives exactly what the library would, keeping the sign of −0.
void HalfSinCos(double h, double& s, double& c) {
  if (h == 0.0) {
    s = h;
    c = 1.0;
    return;
  }
  s = std::sin(h);
  c = std::cos(h);
}

}  // namespace

// ---------------------------------------------------------------- rotations and Euler angles

Quaternion rot(float x, float y, float z) {
  // The angles are not wrapped first, so 360° has a half angle of pi and gives w = -1: the same
  // rotation as the identity with the opposite sign.
  const double hx = x * kDegD * 0.5, hy = y * kDegD * 0.5, hz = z * kDegD * 0.5;
  double sx, cx, sy, cy, sz, cz;
  HalfSinCos(hx, sx, cx);
  HalfSinCos(hy, sy, cy);
  HalfSinCos(hz, sz, cz);
  const double qx = sx * cy * cz + sy * sz * cx;
  const double qy = sy * cx * cz - sx * sz * cy;
  const double qz = sz * cx * cy - sx * sy * cz;
  const double qw = cx * cy * cz + sy * sz * sx;
  return Quaternion(static_cast<float>(qw), static_cast<float>(qx), static_cast<float>(qy),
                    static_cast<float>(qz));
}

// With half angles, a and b are (cos x - sin x) times the cosine and sine of (yaw + roll) / 2,
// while c and d are (cos x + sin x) times the cosine and sine of (yaw - roll) / 2. The lengths ab
// and cd therefore depend on pitch alone, and the two directions give the sum and difference of
// yaw and roll.
Vector3 eul(Quaternion q) {
  const double w = q.w, x = q.x, y = q.y, z = q.z;
  const double a = w - x, b = z + y, c = x + w, d = y - z;
  // Plain square roots: quaternion parts are far from overflow, and hypot costs several times
  // as much for the same double result.
  const double ab2 = a * a + b * b, cd2 = c * c + d * d;
  const double ab = std::sqrt(ab2), cd = std::sqrt(cd2);
  const double theta = 2.0 * std::atan2(cd, ab);  // radians, pitch + 90°
  const double pitch = theta / kDegD - 90.0;
  // Relative to the quaternion's size, so unnormalised input behaves the same.
  const double eps = 1e-7 * std::sqrt(ab2 + cd2);
  double yaw, roll;
  if (cd <= eps) {  // pitch −90°: only yaw + roll is defined
    roll = 0.0;
    yaw = 2.0 * std::atan2(b, a);
  } else if (ab <= eps) {  // pitch +90°: only yaw − roll is defined
    roll = 0.0;
    yaw = -2.0 * std::atan2(-d, c);
  } else {
    // hs is half of yaw + roll and hd half of roll - yaw, so adding them leaves roll and
    // subtracting leaves yaw.
    const double hs = std::atan2(b, a), hd = std::atan2(-d, c);
    roll = hs + hd;
    yaw = hs - hd;
  }
  return {Fold360(pitch), Fold360(yaw / kDegD), Fold360(roll / kDegD)};
}

Quaternion AngleAxis(float degrees, Vector3 axis) {
  const float len = glm::length(axis);
  // Written as a negated test so that a NaN length also takes this exit.
  if (!(len > 0.0f)) return kIdentityRotation;
  const double half = degrees * kDegD * 0.5;
  const Vector3 v = axis / len * static_cast<float>(std::sin(half));
  return Quaternion(static_cast<float>(std::cos(half)), v.x, v.y, v.z);
}

Quaternion FromToRotation(Vector3 from, Vector3 to) {
  const float lf = glm::length(from), lt = glm::length(to);
  if (!(lf > 0.0f) || !(lt > 0.0f)) return kIdentityRotation;
  const Vector3 f = from / lf, t = to / lt;
  const float d = glm::dot(f, t);
  // This close to 1, turns under about 0.08° count as none.
  if (d >= 1.0f - 1e-6f) return kIdentityRotation;
  if (d <= -1.0f + 1e-6f) {
    // Opposite: half a turn about any axis perpendicular to `from`.
    Vector3 axis = glm::cross(f, Vector3(1, 0, 0));
    // When `from` lies along x the first cross product is almost zero and can't be normalised; y
    // is then well away from `from`.
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(f, Vector3(0, 1, 0));
    axis = glm::normalize(axis);
    return Quaternion(0.0f, axis.x, axis.y, axis.z);
  }
  const Vector3 c = glm::cross(f, t);
  // For an angle θ, 1 + d is 2cos²(θ/2) and the length of c is 2sin(θ/2)cos(θ/2), so normalising
  // yields the half-angle form without trigonometry. From x to y: d = 0 and c = (0, 0, 1) give (1,
  // 0, 0, 1) / √2, 90° about z.
  return glm::normalize(Quaternion(1.0f + d, c.x, c.y, c.z));
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
  const float lf = glm::length(forward);
  if (!(lf > 0.0f)) return kIdentityRotation;
  const Vector3 z = forward / lf;
  Vector3 x = glm::cross(up, z);
  const float lx = glm::length(x);
  // A zero `up` ends here too, since its cross product is also zero.
  if (!(lx > 1e-6f)) return FromToRotation(Vector3(0, 0, 1), z);
  x /= lx;
  const Vector3 y = glm::cross(z, x);
  // The columns are the images of the x, y and z axes, so they must be orthonormal before the
  // cast.
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float Angle(Quaternion a, Quaternion b) {
  // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from pushing
  // acos out of its domain. Angles under about 0.16° read exactly 0, which RotateTowards relies
  // on.
  const double d = std::min(std::fabs(static_cast<double>(glm::dot(a, b))), 1.0);
  return d > 1.0 - 1e-6 ? 0.0f : static_cast<float>(2.0 * std::acos(d) / kDegD);
}

Quaternion Nlerp(Quaternion a, Quaternion b, float t) {
  t = Clamp01(t);
  // Negating b keeps its rotation but puts it on a's side, so the blend takes the shorter way.
  if (glm::dot(a, b) < 0.0f) b = -b;
  const Quaternion r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                     a.z + (b.z - a.z) * t);
  const float len = glm::length(r);
  return len > 0.0f ? r / len : kIdentityRotation;
}

Quaternion Slerp(Quaternion a, Quaternion b, float t) {
  // The ends are the rotations themselves (b on a's side of the sphere, as the blend takes
  // it); most callers blend by a weight of 0 or 1.
  if (!(t > 0.0f)) return glm::normalize(a);
  if (t >= 1.0f) return glm::normalize(glm::dot(a, b) < 0.0f ? -b : b);
  return SlerpUnclamped(a, b, t);
}

Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float cosTheta = glm::dot(a, b);
  if (cosTheta < 0.0f) {
    b = -b;
    cosTheta = -cosTheta;
  }
  // Near-equal rotations make sin(theta) vanish as a divisor, so they blend linearly. A dot
  // product rounded above 1 also lands here, which keeps acos within its domain.
  if (cosTheta > 1.0f - 1e-6f) {
    const Quaternion r = a + (b - a) * t;
    const float len = glm::length(r);
    return len > 0.0f ? r / len : kIdentityRotation;
  }
  // Single precision is enough: theta is at least 1.4e-3 here and the result is normalised.
  const float theta = std::acos(cosTheta);
  const float s = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return glm::normalize(
      Quaternion(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb));
}

Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  // Rotations that Angle reads as equal snap to `to`, and the division below never sees 0. For 90°
  // apart and a limit of 30°, the weight is 1/3.
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

// ---------------------------------------------------------------- scalars

bool Approximately(float a, float b) {
  const float eps = std::numeric_limits<float>::epsilon();
  // The absolute floor, about 9.5e-7, decides near zero, where a relative tolerance would shrink
  // to nothing.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), eps * 8.0f);
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // 3t² - 2t³ has zero slope at both ends; t = 0.25 becomes 0.15625.
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float PingPong(float t, float length) {
  // One full bounce takes twice the length: for length 3, t = 4 gives 2 and t = 7 gives 1.
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

// floor, unlike truncation, wraps negatives upward: Repeat(-1, 360) is 359. The clamp absorbs
// rounding at the ends.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float Clamp01(float t) { return Clamp(t, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

// Works for a descending range too: a = 10, b = 0, v = 7 gives 0.3.
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }

float DeltaAngle(float a, float b) {
  float d = Repeat(b - a, 360.0f);
  // From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, which becomes -20.
  // Exactly 180 stays positive.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  // Within reach the result is `target` itself, otherwise it continues from `current` unwrapped:
  // from 350 toward 10, a step of 30 returns 10 but a step of 15 returns 365.
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

int RoundToInt(float v) {
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(static_cast<double>(v));
  // Saturation comes before the cast because converting an out-of-range double to int is
  // undefined.
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  // The floor keeps omega finite, and keeps an infinite maxSpeed from being multiplied by 0 below,
  // which would give NaN.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float k = omega * deltaTime;
  // A cheap approximation of exp(-k): k = 1 gives about 0.3683 against 0.3679.
  const float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
  const float originalTarget = target;
  const float maxChange = maxSpeed * smoothTime;
  const float change = Clamp(current - target, -maxChange, maxChange);
  // The speed limit works by pulling the working target closer, so the real one is kept for the
  // overshoot test. From 0 to 100 with maxSpeed 5 and smoothTime 1, the spring aims at 5.
  target = current - change;
  const float tmp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * tmp) * e;
  // From rest at 0 toward 10 with smoothTime 1 and deltaTime 0.5, change and tmp are both -10, so
  // output is about 2.63 and the velocity about 7.37.
  float output = target + (change + tmp) * e;
  // The two sides agree once output passes the target: both true when rising, both false when
  // falling. Snapping also zeroes the velocity, so the next call starts from rest.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    currentVelocity = deltaTime != 0.0f ? (output - originalTarget) / deltaTime : 0.0f;
  }
  return output;
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed) {
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, Time::deltaTime());
}

float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
  // The target is re-expressed near `current` (350 toward 10 aims at 370), so the smoothing never
  // crosses a wrap.
  return SmoothDamp(current, current + DeltaAngle(current, target), currentVelocity, smoothTime, maxSpeed,
                    deltaTime);
}

float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed) {
  return SmoothDampAngle(current, target, currentVelocity, smoothTime, maxSpeed, Time::deltaTime());
}

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float k = omega * deltaTime;
  const float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
  const Vector3 originalTarget = target;
  Vector3 change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  const float sqrLen = glm::dot(change, change);
  if (sqrLen > maxChange * maxChange) change = change / std::sqrt(sqrLen) * maxChange;
  target = current - change;
  const Vector3 tmp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * tmp) * e;
  Vector3 output = target + (change + tmp) * e;
  // A positive dot product means output lies beyond the target in the direction of travel.
  if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
    output = originalTarget;
    currentVelocity = deltaTime != 0.0f ? (output - originalTarget) / deltaTime : Vector3(0.0f);
  }
  return output;
}

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                   float maxSpeed) {
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, Time::deltaTime());
}

// ---------------------------------------------------------------- vectors

Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Clamp01(t); }

Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  const Vector3 d = target - current;
  const float len = glm::length(d);
  // Coincident points return first, since d / len would be NaN.
  if (len == 0.0f || (maxDistanceDelta >= 0.0f && len <= maxDistanceDelta)) return target;
  return current + d / len * maxDistanceDelta;
}

float Angle(Vector3 from, Vector3 to) {
  const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (!(denom > 1e-15f)) return 0.0f;
  // Rounding can carry the cosine just past ±1, where acos returns NaN.
  const float c = Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  const float a = Angle(from, to);
  // From x to y about +z is +90. A zero dot product, as for opposite directions, keeps the
  // positive sign.
  return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -a : a;
}

Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
  const float sqr = glm::dot(planeNormal, planeNormal);
  if (!(sqr > 0.0f)) return v;
  // Dividing by the squared length lets the normal have any length: (1, 2, 3) against (0, 2, 0)
  // gives (1, 0, 3).
  return v - planeNormal * (glm::dot(v, planeNormal) / sqr);
}

Vector3 ClampMagnitude(Vector3 v, float maxLength) {
  const float sqr = glm::dot(v, v);
  // The root is taken only when shortening: (3, 4, 0) limited to 2 becomes (1.2, 1.6, 0).
  if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
  return v;
}

}  // namespace platform
