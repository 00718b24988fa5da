#pragma once
// A picture of a drawing benchmark's frame, for looking at beside its timings.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/PngFile.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace bench {

// One more frame of 1/60 s, written to `path` before it is shown (errors go to stderr: the
// pictures are for looking at, the timings stand without them).
inline void ShootFrame(platform::Window& window, platform::World& world, const platform::Renderer& renderer,
                       const std::filesystem::path& path) {
  window.PumpEvents();
  world.Frame(1.0f / 60.0f);
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  std::string why;
  if (!renderer.ReadPixels(rgba, w, h) || !platform::PngFile::Write(path, rgba, w, h, why))
    std::fprintf(stderr, "bench: no picture %s: %s\n", path.c_str(), why.c_str());
  window.Swap();
}

}  // namespace bench
