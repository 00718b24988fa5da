#pragma once

namespace platform {

// Smooth two-dimensional gradient noise with values in [0, 1] (about 0.5 on average),
// repeating every 256 units along each axis. The same input always gives the same value.
float PerlinNoise(float x, float y);

}  // namespace platform
