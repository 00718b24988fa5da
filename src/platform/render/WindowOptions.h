#pragma once
#include <chrono>
#include <optional>
#include <string>

namespace platform {

// How a windowed run opens and when it ends on its own. The player's display choices and
// the window's last size and place (DisplaySettings) fill in what is not given here.
struct WindowOptions {
  // The size without a stored one (first launch), or this run's size with `sizeGiven`.
  int width = 1280;  // pixels
  int height = 720;
  // --window WxH: this size wins over the stored one, the run opens windowed (unless
  // `fullscreen`), and its geometry is not stored.
  bool sizeGiven = false;
  std::string title;        // empty: the application's display name and version
  bool fullscreen = false;  // --fullscreen: desktop-sized borderless this run, whatever is stored
  // Set: vsync this run, unstored (benchmarks turn it off); unset: the stored choice.
  std::optional<bool> vsync;
  // Whether a frame that changed in part may be shown by copying only those parts into the
  // window (where the display offers it, see Window::copiesOnSwap); false: every frame is
  // shown by swapping the buffers, and the renderer mends from a picture kept apart.
  bool copyOnSwap = true;
  // When set: after `screenshotAfter` seconds of unscaled game time the frame on screen is
  // written to this path as a PNG and the run ends with exit code 0. Such a run is unattended:
  // the focus going to another window (tests open several at once) neither lets go of its
  // scripted keys nor pauses its ride.
  std::string screenshotPath;
  float screenshotAfter = 0.0f;
  // When 0 or more: the run ends once the first frame in which this scene takes input is on
  // screen (a frame that began with the scene active, its load finished, and at least one of
  // its pointer targets enabled, shown by the swap), printing one JSON line on stdout:
  // `interactiveSeconds`, from `launched` to then, and `frames`, the frames drawn before it.
  // The start-up benchmark times launches with it.
  int exitWhenSceneInteractive = -1;
  std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now();
};

}  // namespace platform
