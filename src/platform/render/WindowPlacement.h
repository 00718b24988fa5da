#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A rectangle of the desktop in screen pixels: a display's bounds or a window's place and
// size (x, y its top-left corner).
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// Where a window opens and why, when that differs from what was stored.
struct WindowPlacement {
  ScreenRect rect;
  std::string warning;  // empty when the stored place was used as it was (or none was stored)
};

// Window sizes a stored geometry may hold (pixels, each side).
inline constexpr int kMinWindowWidth = 320;
inline constexpr int kMinWindowHeight = 200;
inline constexpr int kMaxWindowSide = 16384;
// How much of a window must lie on one display for it to count as visible there (pixels, or
// the whole window when it is smaller): enough to see it and grab it.
inline constexpr int kMinVisibleWidth = 128;
inline constexpr int kMinVisibleHeight = 64;

// Where the window opens, given the stored geometry (none on a first launch), the size to use
// without one, and the connected displays (display 0 first; SDL's bounds). The window always
// lands on a display:
// - nothing stored: `fallbackSize` centred on display 0, shrunk to fit it;
// - a stored size outside kMin..kMaxWindow*: `fallbackSize` instead (a warning);
// - stored on no display (less than kMinVisible* of it on any, say after a display was
//   unplugged): centred on display 0 (a warning);
// - larger than the display it is on: shrunk to that display and moved onto it (a warning).
// One warning line at most, naming what was stored and what is used. With no display known,
// the stored (or fallback) size is kept and the place left to the caller (centred).
WindowPlacement PlaceWindow(const std::optional<ScreenRect>& stored, ScreenRect fallbackSize,
                            const std::vector<ScreenRect>& displays);

}  // namespace platform
