/*
 * Turns 32-bit engine draws into bounded ints and floats; the static forms share the current
 * World's generator, so call order decides which numbers each caller gets.
 */
#include "platform/core/Random.h"

#include "platform/core/World.h"

namespace platform {

int Random::NextInt(int minInclusive, int maxExclusive) {
  // No draw is taken here, so the sequence does not advance.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Rejection sampling: the same sequence on every standard library.
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Largest multiple of span up to 2^32: with span 10 it is 4294967290, and the six draws from
  // there up are repeated to keep results even.
  const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  std::uint64_t r;
  do {
    r = engine_();
  } while (r >= limit);
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(r % span));
}

float Random::NextFloat(float minInclusive, float maxInclusive) {
  const double unit = static_cast<double>(engine_()) / 4294967295.0;  // [0, 1]
  return static_cast<float>(minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * unit);
}

int Random::Range(int minInclusive, int maxExclusive) {
  return World::Current().random().NextInt(minInclusive, maxExclusive);
}
float Random::Range(float minInclusive, float maxInclusive) {
  return World::Current().random().NextFloat(minInclusive, maxInclusive);
}
float Random::value() { return World::Current().random().NextValue(); }

}  // namespace platform
