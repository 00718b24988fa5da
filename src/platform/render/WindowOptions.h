#pragma once
#include <string>

namespace platform {

// How a windowed run opens and when it ends on its own.
struct WindowOptions {
  int width = 1280;  // pixels (--window WxH)
  int height = 720;
  std::string title;        // empty: the application's display name and version
  bool fullscreen = false;  // desktop-sized borderless; F11 toggles at run time
  bool vsync = true;        // plus a cap at Time::targetFrameRate() (0 or less: no cap)
  // When set: after `screenshotAfter` seconds of unscaled game time the frame on screen is
  // written to this path as a PNG and the run ends with exit code 0.
  std::string screenshotPath;
  float screenshotAfter = 0.0f;
};

}  // namespace platform
