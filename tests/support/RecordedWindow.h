#pragma once
// Helpers for tests that watch the renderer draw frames in a real window (under Xvfb).
#include <functional>
#include <string>

#include "platform/core/World.h"

namespace cranked::test {

// Runs `world` in a width x height window until a behaviour of the test ends the run (a
// deadline screenshot 30 s in stops it otherwise); the window loop's exit code. `copyOnSwap`
// as WindowOptions has it.
int RunRecordedWindow(platform::World& world, int width, int height, const std::string& tag,
                      bool copyOnSwap = true);

// Runs `check` in a child process that leaves with _Exit, passing when it adds no failure:
// the leak checker's exit scan of the software rasteriser's thread-local data after its
// driver is unloaded sometimes crashes (a fault of the sanitizer, not of this code), and
// these tests open several windows each.
void InChildProcess(const std::function<void()>& check);

}  // namespace cranked::test
