/*
 * Answers the game's time queries from the current World's clock, and throws through
 * World::Current if there is none. While the clock is in a fixed step, deltaTime and time give
 * that step's values.
 */
#include "platform/core/Time.h"

#include <algorithm>

#include "platform/core/World.h"

namespace platform {

namespace {
const FrameClock& Clock() { return World::Current().clock(); }
}  // namespace

float Time::deltaTime() {
  const FrameClock& c = Clock();
  return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() { return Clock().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Clock().fixedDeltaTime; }
float Time::time() {
  const FrameClock& c = Clock();
  return static_cast<float>(c.inFixedStep ? c.fixedTime : c.time);
}
float Time::unscaledTime() { return static_cast<float>(Clock().unscaledTime); }
float Time::timeScale() { return Clock().timeScale; }
// A negative scale becomes 0. Frame reads the scale once at its start, so a change shows in the
// next frame's deltaTime.
void Time::SetTimeScale(float scale) { World::Current().clock().timeScale = std::max(0.0f, scale); }
std::uint64_t Time::frameCount() { return Clock().frameCount; }
int Time::targetFrameRate() { return Clock().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { World::Current().clock().targetFrameRate = fps; }

}  // namespace platform
