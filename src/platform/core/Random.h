#pragma once
#include <cstdint>
#include <random>

namespace platform {

// A seedable source of uniform numbers. One lives in each World (seeded from the run's
// seed), so headless runs repeat exactly; the static forms draw from the current World's.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0) : engine_(static_cast<std::mt19937::result_type>(seed)) {}
  void Seed(std::uint64_t seed) { engine_.seed(static_cast<std::mt19937::result_type>(seed)); }

  // Integer in [min, max) (max excluded); min when max <= min.
  int NextInt(int minInclusive, int maxExclusive);
  // Float in [min, max] (both included).
  float NextFloat(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  float NextValue() { return NextFloat(0.0f, 1.0f); }

  static int Range(int minInclusive, int maxExclusive);
  static float Range(float minInclusive, float maxInclusive);
  static float value();

 private:
  std::mt19937 engine_;
};

}  // namespace platform
