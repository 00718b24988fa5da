/*
 * Computes a game clock reading as a start time plus elapsed seconds plus manual advances. The
 * clock lives as a system of its World, and SetStart resets all three parts together.
 */
#include "platform/system/LocalClock.h"

#include "platform/core/World.h"

namespace platform {

LocalClock::LocalClock(World& world) : world_(world) { SetStart(DateTime::LocalNow()); }

LocalClock& LocalClock::Of(World& world) {
  if (auto* existing = world.GetSystem<LocalClock>()) return *existing;
  return world.AddSystem<LocalClock>(world);
}

DateTime LocalClock::Now() { return Of(World::Current()).Read(); }

// A start of 10:00:00 with 5 seconds elapsed and 60 advanced reads 10:01:05.
DateTime LocalClock::Read() const { return start_.AddSeconds(Elapsed() + advanced_); }

void LocalClock::SetStart(DateTime start) {
  start_ = start;
  // Both baselines are taken, so Elapsed measures from this moment whichever one it uses.
  startUnscaled_ = world_.clock().unscaledTime;
  startReal_ = std::chrono::steady_clock::now();
  advanced_ = 0.0;
}

void LocalClock::Advance(double seconds) { advanced_ += seconds; }

double LocalClock::Elapsed() const {
  if (world_.headless()) return world_.clock().unscaledTime - startUnscaled_;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - startReal_).count();
}

}  // namespace platform
