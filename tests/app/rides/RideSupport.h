#pragma once
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameRun.h"
#include "support/TempDir.h"

namespace ridetest {

// One headless ride with the autopilot, as `cranked --headless --ride <ride> --bike <bike>
// --autopilot --seed <seed> [--frame-time <ft>] [--max-seconds <s> | --exit-on-end]
// --report json` runs it; returns the report.
inline nlohmann::json Ride(const std::string& ride, int bike, float frameTime, float maxSeconds,
                           std::uint64_t seed = 1) {
  const cranked::test::TempDir dir("rides");
  cranked::RunOptions options;
  options.headless = true;
  options.dataDir = dir.path();
  options.seed = seed;
  options.ride = ride;
  options.bike = bike;
  options.autopilot = true;
  options.frameTime = frameTime;
  options.maxSeconds = maxSeconds;
  options.exitOnEnd = maxSeconds <= 0.0f;
  nlohmann::json report;
  {
    cranked::GameRun run(options);
    run.RunHeadless();
    report = nlohmann::json::parse(run.Report());
  }
  return report;
}

}  // namespace ridetest
