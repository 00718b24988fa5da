#pragma once
#include "platform/render/WindowOptions.h"

namespace platform {

class World;

// Runs `world` in a window with real frame times until the window closes, the World asks
// to quit or a quit signal arrives (QuitSignals), then ends the run (World::Quit). Returns the process exit
// code:
//   0  closed, quit, or the screenshot was written;
//   1  the window, its OpenGL 3.3 context or the screenshot file failed (one line on stderr);
//   2  there is no display ("cranked needs a display (or --headless)").
int RunWindowLoop(World& world, const WindowOptions& options);

}  // namespace platform
