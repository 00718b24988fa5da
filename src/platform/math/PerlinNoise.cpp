#include "platform/math/PerlinNoise.h"

#include <stb/stb_perlin.h>

namespace platform {

float PerlinNoise(float x, float y) {
  // stb's noise lies in about [-1, 1]; the game wants [0, 1].
  float n = 0.5f + 0.5f * stb_perlin_noise3(x, y, 0.0f, 256, 256, 0);
  return n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
}

}  // namespace platform
