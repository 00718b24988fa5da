#pragma once
// Random-input rides: a random track, bicycle, rider, frame time, seed and length, driven by
// a random script of keys and axes (sometimes with the autopilot too, sometimes a script
// damaged on purpose). A ride must end by itself within its time with exit code 0 and a
// JSON report (a damaged script: exit 0, or 2 with exactly one message), print no sanitizer
// report, and leave a store that passes SQLite's integrity check.
#include <cstdint>
#include <string>

#include "support/Harness.h"

namespace cranked::test {

class RideSoak {
 public:
  static std::string Trial(const Harness::Options& options, std::uint64_t seed);
};

}  // namespace cranked::test
