#pragma once
// The game's local wall clock: a start time plus the time elapsed since it was set. In a
// windowed run the elapsed time is real (monotonic) time; in a headless run it is the World's
// unscaled time, so a headless run reads the same clock every time it is repeated.
#include <chrono>

#include "platform/core/WorldSystem.h"
#include "platform/system/DateTime.h"

namespace platform {

class World;

class LocalClock : public WorldSystem {
 public:
  // Starts at the machine's local time now.
  explicit LocalClock(World& world);

  // The clock of the world, added on first use.
  static LocalClock& Of(World& world);
  // The current World's clock reading.
  static DateTime Now();

  DateTime Read() const;
  // Restarts the clock at `start` (the --clock option, tests); earlier advances are dropped.
  void SetStart(DateTime start);
  // Moves the clock forward (or back, for a negative value) by `seconds`.
  void Advance(double seconds);

 private:
  double Elapsed() const;  // seconds since SetStart

  World& world_;
  DateTime start_;
  double startUnscaled_ = 0.0;                       // headless baseline
  std::chrono::steady_clock::time_point startReal_;  // windowed baseline
  double advanced_ = 0.0;
};

}  // namespace platform
