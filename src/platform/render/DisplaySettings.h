#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "platform/core/WorldSystem.h"
#include "platform/render/WindowPlacement.h"

namespace platform {

class World;

// The player's display choices (fullscreen, vsync, frame cap) and the window's last size and
// place, kept in the preference store under keys of their own:
//   "DisplayFullscreen"  int 1 fullscreen, 0 windowed (default)
//   "DisplayVsync"       int 1 on (default), 0 off
//   "DisplayFrameCap"    int frames per second: 30, 60 (default), 120, 144, or 0 for no cap
//   "WindowX", "WindowY", "WindowWidth", "WindowHeight"  ints, screen pixels: the windowed
//                        geometry (absent until a window has been placed)
// The stored choices are read when the system is made; a bad one (a frame cap not in the
// list, a switch other than 0 or 1) is brought back to a valid value, stored so, with one
// warning line. Setting a choice stores and flushes it; the running window follows at its
// next event pump, the window loop's cap at its next frame. The cap is the World's target
// frame rate, which a headless run never waits for.
class DisplaySettings final : public WorldSystem {
 public:
  static constexpr std::string_view kFullscreenKey = "DisplayFullscreen";
  static constexpr std::string_view kVsyncKey = "DisplayVsync";
  static constexpr std::string_view kFrameCapKey = "DisplayFrameCap";
  static constexpr std::string_view kWindowXKey = "WindowX";
  static constexpr std::string_view kWindowYKey = "WindowY";
  static constexpr std::string_view kWindowWidthKey = "WindowWidth";
  static constexpr std::string_view kWindowHeightKey = "WindowHeight";
  // The caps a player can choose, in the order shown; 0 is no cap.
  static constexpr std::array<int, 5> kFrameCaps{30, 60, 120, 144, 0};
  static constexpr int kDefaultFrameCap = 60;

  explicit DisplaySettings(World& world);
  static DisplaySettings& Of(World& world);

  // The cap a stored value stands for: itself when listed; else the nearest listed cap
  // above 0 (a negative value: the default).
  static int ValidFrameCap(int fps);

  bool fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on);
  // Fullscreen or not for this run only, unstored (the command line's --fullscreen and
  // --window win over the stored choice).
  void OverrideFullscreen(bool on) { fullscreen_ = on; }
  bool vsync() const { return vsync_; }
  void SetVsync(bool on);
  // Frames per second, 0 for none.
  int frameCap() const { return frameCap_; }
  void SetFrameCap(int fps);  // a value not listed is taken as ValidFrameCap(fps)

  // The stored windowed geometry, when all four keys are there (PlaceWindow checks it).
  std::optional<ScreenRect> storedWindow() const;
  // Written at once, made durable by the next flush (scene loads and quitting flush).
  void StoreWindow(const ScreenRect& rect);

 private:
  World* world_;
  bool fullscreen_ = false;
  bool vsync_ = true;
  int frameCap_ = kDefaultFrameCap;
};

}  // namespace platform
