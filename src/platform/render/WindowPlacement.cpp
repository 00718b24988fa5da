/*
 * Fits a stored window rectangle to the connected displays and explains any change. A stored size
 * out of range is first replaced by the fallback size, then the result is compared with each
 * display, and the one showing the largest visible area of it becomes its home. Without a home the
 * window is centred on display 0; in a home too small for it, it is shrunk and moved; otherwise it
 * stays as it is. The first reason found is the one the warning gives.
 */
#include "platform/render/WindowPlacement.h"

#include <algorithm>

namespace platform {

namespace {

std::string Text(const ScreenRect& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + " at (" + std::to_string(r.x) + ", " +
         std::to_string(r.y) + ")";
}

bool SizeInRange(const ScreenRect& r) {
  return r.width >= kMinWindowWidth && r.height >= kMinWindowHeight && r.width <= kMaxWindowSide &&
         r.height <= kMaxWindowSide;
}

// The area of `a` that lies on `b`, as a width and a height (0 when apart).
ScreenRect Overlap(const ScreenRect& a, const ScreenRect& b) {
  // A window at x 1800, 400 wide, on a display spanning 0 to 1920 gives x0 = 1800 and x1 = 1920:
  // 120 pixels, under kMinVisibleWidth.
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

ScreenRect Centered(int width, int height, const ScreenRect& display) {
  // Shrinking first keeps the halved differences below from going negative, so the top-left corner
  // stays on the display.
  width = std::min(width, display.width);
  height = std::min(height, display.height);
  return {display.x + (display.width - width) / 2, display.y + (display.height - height) / 2, width, height};
}

}  // namespace

WindowPlacement PlaceWindow(const std::optional<ScreenRect>& stored, ScreenRect fallbackSize,
                            const std::vector<ScreenRect>& displays) {
  WindowPlacement out;
  if (!stored) {
    out.rect =
        displays.empty() ? fallbackSize : Centered(fallbackSize.width, fallbackSize.height, displays[0]);
    return out;
  }
  const std::string was = "display: stored window " + Text(*stored);
  ScreenRect want = *stored;
  std::string why;
  // Only the size is replaced; the stored position still decides which display the window belongs
  // to.
  if (!SizeInRange(want)) {
    want.width = fallbackSize.width;
    want.height = fallbackSize.height;
    why = "is not a usable size";
  }
  if (displays.empty()) {
    out.rect = want;
    if (!why.empty())
      out.warning =
          was + " " + why + ", using " + std::to_string(want.width) + "x" + std::to_string(want.height);
    return out;
  }
  // The display showing most of the window.
  const ScreenRect* home = nullptr;
  long long best = 0;
  for (const ScreenRect& d : displays) {
    const ScreenRect o = Overlap(want, d);
    const bool visible = o.width >= std::min(want.width, kMinVisibleWidth) &&
                         o.height >= std::min(want.height, kMinVisibleHeight);
    const long long area = static_cast<long long>(o.width) * o.height;
    // The comparison is strict, so of two displays showing equal areas the earlier one in the list
    // wins.
    if (visible && area > best) {
      best = area;
      home = &d;
    }
  }
  if (!home) {
    out.rect = Centered(want.width, want.height, displays[0]);
    if (why.empty()) why = "is off every display";
  } else if (want.width > home->width || want.height > home->height) {
    out.rect.width = std::min(want.width, home->width);
    out.rect.height = std::min(want.height, home->height);
    // std::clamp needs its low bound not above its high one, which holds because the width was cut
    // to the display's first. A window 2560 wide at x 100 on a 1920 display at 0 becomes 1920
    // wide, the range is 0 to 0, and x becomes 0.
    out.rect.x = std::clamp(want.x, home->x, home->x + home->width - out.rect.width);
    out.rect.y = std::clamp(want.y, home->y, home->y + home->height - out.rect.height);
    if (why.empty())
      why = "is larger than its display (" + std::to_string(home->width) + "x" +
            std::to_string(home->height) + ")";
  } else {
    // A window that fits its display's size may still hang partly over the edge; it is not moved.
    out.rect = want;
  }
  if (!why.empty()) out.warning = was + " " + why + ", using " + Text(out.rect);
  return out;
}

}  // namespace platform
