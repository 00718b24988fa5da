/*
 * Checks how PlaceWindow turns a stored window geometry, or none, into the one to open with. Each
 * row of a single table supplies the stored rectangle and the displays, and the result's rectangle
 * and warning are compared with the row. A last check ignores the expected values and tests only
 * that enough of the window lies on a display.
 */
#include "platform/render/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

using platform::PlaceWindow;
using platform::ScreenRect;

// Two displays side by side: a 1920x1080 one (display 0) and a 2560x1440 one to its right.
const std::vector<ScreenRect> kTwo{{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}};
const std::vector<ScreenRect> kSmall{{0, 0, 1024, 600}};
// Larger than kSmall both ways, so a first launch there has to shrink. On kTwo only its size shows
// in the result: the corner becomes ((1920 - 1280) / 2, (1080 - 720) / 2) = (320, 180).
constexpr ScreenRect kDefault{0, 0, 1280, 720};

TEST(WindowPlacement, AStoredGeometryIsKeptOnADisplayOrBroughtOntoOneWithOneWarning) {
  struct Case {
    const char* what;
    std::optional<ScreenRect> stored;
    std::vector<ScreenRect> displays;
    ScreenRect expect;
    const char* warning;  // a part of the warning line, "" for none
  };
  // A lost position keeps its size: 1600x900 from the unplugged display is centred at (160, 90). A
  // bad size takes the default and keeps its corner, (100, 100). At x = -1100, 180 columns show
  // and the window stays; at -1200 only 80 show and it is moved, so the limit lies between.
  const Case cases[] = {
      {"first launch: centred on display 0", std::nullopt, kTwo, {320, 180, 1280, 720}, ""},
      {"first launch on a small display: shrunk to it", std::nullopt, kSmall, {0, 0, 1024, 600}, ""},
      {"on display 0 as stored", ScreenRect{100, 50, 800, 600}, kTwo, {100, 50, 800, 600}, ""},
      {"on the second display as stored", ScreenRect{2200, 300, 1600, 900}, kTwo, {2200, 300, 1600, 900}, ""},
      {"across both, mostly on one: kept",
       ScreenRect{1500, 100, 1280, 720},
       kTwo,
       {1500, 100, 1280, 720},
       ""},
      {"hanging off an edge, a grab's worth showing: kept",
       ScreenRect{-1100, 20, 1280, 720},
       kTwo,
       {-1100, 20, 1280, 720},
       ""},
      {"the second display was unplugged",
       ScreenRect{2200, 300, 1600, 900},
       {{0, 0, 1920, 1080}},
       {160, 90, 1600, 900},
       "is off every display, using 1600x900 at (160, 90)"},
      {"far away", ScreenRect{90000, -90000, 800, 600}, kTwo, {560, 240, 800, 600}, "is off every display"},
      {"a sliver showing only",
       ScreenRect{-1200, 100, 1280, 720},
       kTwo,
       {320, 180, 1280, 720},
       "is off every display"},
      {"too small a size", ScreenRect{100, 100, 10, 5}, kTwo, {100, 100, 1280, 720}, "is not a usable size"},
      {"a negative size",
       ScreenRect{100, 100, -800, 600},
       kTwo,
       {100, 100, 1280, 720},
       "is not a usable size"},
      {"too large a size", ScreenRect{0, 0, 90000, 600}, kTwo, {0, 0, 1280, 720}, "is not a usable size"},
      {"larger than its display: shrunk onto it",
       ScreenRect{-50, 100, 2400, 1300},
       kTwo,
       {0, 0, 1920, 1080},
       "is larger than its display (1920x1080), using 1920x1080 at (0, 0)"},
      {"larger than the second display",
       ScreenRect{2000, 10, 3000, 1000},
       kTwo,
       {1920, 10, 2560, 1000},
       "is larger than its display (2560x1440)"},
      {"no display known: the size kept", ScreenRect{5000, 5000, 800, 600}, {}, {5000, 5000, 800, 600}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const platform::WindowPlacement p = PlaceWindow(c.stored, kDefault, c.displays);
    EXPECT_EQ(p.rect, c.expect) << p.rect.x << "," << p.rect.y << " " << p.rect.width << "x" << p.rect.height;
    // Searching for "" succeeds in any string, so a row that expects silence needs an exact
    // comparison.
    if (*c.warning == '\0') {
      EXPECT_EQ(p.warning, "");
    } else {
      EXPECT_NE(p.warning.find(c.warning), std::string::npos) << p.warning;
      EXPECT_EQ(p.warning.find('\n'), std::string::npos) << "one line";
      EXPECT_EQ(p.warning.rfind("display: stored window ", 0), 0u) << p.warning;
    }
    // Whatever was stored, the window opens with a grab's worth on a display.
    if (!c.displays.empty()) {
      // One display must meet all four conditions by itself. The margins are looser than the
      // table's limit: 80 visible columns would pass here.
      bool visible = false;
      for (const ScreenRect& d : c.displays)
        visible = visible || (p.rect.x < d.x + d.width - 64 && p.rect.x + p.rect.width > d.x + 64 &&
                              p.rect.y < d.y + d.height - 32 && p.rect.y + p.rect.height > d.y + 32);
      EXPECT_TRUE(visible);
    }
  }
}

}  // namespace
