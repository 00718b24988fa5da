#pragma once

namespace cranked {

// Idle-noise settings of the rider's head and torso.
struct NoiseProperties {
  bool useNoise = false;
  float noiseRange = 0.0f;  // peak-to-peak size of a noise target
  // Hold times of noise targets are drawn in [1/speedScale, 1.1] s; positive when noise is on.
  float speedScale = 0.0f;
};

// Suspension sink and impact push.
struct BodyDampingProperties {
  bool useBodyDamping = false;
  float chestDampAmount = 0.0f;  // gain of the fork sink on the chest
  float chestDampTime = 0.0f;    // smoothing rate of the chest sink, 1/s
  float hipDampAmount = 0.0f;    // gain of the rear sink on the hip
  float hipDampTime = 0.0f;      // smoothing rate of the hip sink, 1/s
  float chestCurveIn = 0.0f;     // degrees of chest pitch per unit of chest sink
  float impactIntensity = 0.0f;  // gain of the impact push on hip, chest and head
  float impactDamping = 0.0f;    // smoothing time of the impact push, s
};

}  // namespace cranked
