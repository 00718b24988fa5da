#pragma once
#include <cstdint>

namespace platform {

// The clocks of one World. Times in seconds.
struct FrameClock {
  double time = 0.0;               // scaled game time at the start of this frame
  double unscaledTime = 0.0;       // unscaled time since start
  double fixedTime = 0.0;          // game time of the last fixed step
  float deltaTime = 0.0f;          // scaled frame time
  float unscaledDeltaTime = 0.0f;  // min(real frame time, maximumDeltaTime)
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  float timeScale = 1.0f;
  std::uint64_t frameCount = 0;  // frames started before this one (0 in the first frame)
  int targetFrameRate = 60;
  bool inFixedStep = false;
};

// The game's view of the current World's clocks. Inside FixedUpdate, deltaTime() and time()
// answer the fixed step's values.
class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float time();
  static float unscaledTime();
  static float realtimeSinceStartup() { return unscaledTime(); }
  static float timeScale();
  static void SetTimeScale(float scale);
  static std::uint64_t frameCount();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace platform
