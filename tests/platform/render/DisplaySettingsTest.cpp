/*
 * Checks display settings together with the preference store that keeps them: choices survive into
 * a second world on the same file, bad stored values are repaired, and requested frame caps are
 * moved to listed ones. Each world has its own settings, reached through Of. The store is set up
 * or filled before the settings are first asked for, so that they start from its values.
 */
#include "platform/render/DisplaySettings.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/prefs/PreferenceFile.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {

using platform::DisplaySettings;
using platform::PreferenceFile;
using platform::ScreenRect;

// Choices set in one run are what the next run (a new World on the same file) starts with.
TEST(DisplaySettings, ChoicesAndTheWindowGeometryComeBackAtTheNextLaunch) {
  // Declared outside the inner scope so that the directory outlasts both worlds. The first world
  // ends with that scope, before the second opens the same path.
  cranked::test::TempDir dir;
  const auto path = dir / PreferenceFile::kFileName;
  {
    cranked::test::TestWorld tw;
    tw->AddSystem<PreferenceFile>(path);
    DisplaySettings& d = DisplaySettings::Of(tw.world());
    EXPECT_FALSE(d.fullscreen());  // a first launch: windowed, vsync, 60 fps
    EXPECT_TRUE(d.vsync());
    EXPECT_EQ(d.frameCap(), 60);
    EXPECT_EQ(d.storedWindow(), std::nullopt);
    EXPECT_EQ(tw->clock().targetFrameRate, 60);
    d.SetFullscreen(true);
    d.SetVsync(false);
    d.SetFrameCap(144);
    EXPECT_EQ(tw->clock().targetFrameRate, 144) << "the loop's cap follows at once";
    d.StoreWindow({2000, -40, 1600, 900});
    d.OverrideFullscreen(false);  // a run's --window: not stored
    EXPECT_FALSE(d.fullscreen());
  }
  cranked::test::TestWorld tw;
  tw->AddSystem<PreferenceFile>(path);
  const DisplaySettings& d = DisplaySettings::Of(tw.world());
  EXPECT_TRUE(d.fullscreen());
  EXPECT_FALSE(d.vsync());
  EXPECT_EQ(d.frameCap(), 144);
  // Nothing sets a cap in this world, so the clock's rate can only come from the stored value.
  EXPECT_EQ(tw->clock().targetFrameRate, 144);
  EXPECT_EQ(d.storedWindow(), (ScreenRect{2000, -40, 1600, 900}));
}

// A bad stored value is replaced by a valid one, stored so, with one warning line naming the
// key, what was stored and what is used.
TEST(DisplaySettings, BadStoredValuesAreFixedWithOneWarning) {
  struct Case {
    const char* key;
    int stored;
    int used;  // the value read back and stored
    bool warns;
  };
  // Positive caps go to the nearest listed rate: 75 is 15 from 60 but 45 from 120, so 60 is used.
  // Zero is valid as it stands, yet 1 becomes 30 rather than 0, and a negative cap falls back to
  // the default 60. Switches accept only 0 and 1; other values give their defaults, 0 for
  // fullscreen and 1 for vsync.
  for (const Case c : {Case{"DisplayFrameCap", 75, 60, true}, Case{"DisplayFrameCap", 100, 120, true},
                       Case{"DisplayFrameCap", 1000, 144, true}, Case{"DisplayFrameCap", 1, 30, true},
                       Case{"DisplayFrameCap", -30, 60, true}, Case{"DisplayFrameCap", 0, 0, false},
                       Case{"DisplayFrameCap", 30, 30, false}, Case{"DisplayFullscreen", 7, 0, true},
                       Case{"DisplayFullscreen", -1, 0, true}, Case{"DisplayFullscreen", 1, 1, false},
                       Case{"DisplayVsync", 2, 1, true}, Case{"DisplayVsync", 0, 0, false}}) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
    cranked::test::TestWorld tw;
    PreferenceFile& store = PreferenceFile::Of(tw.world());
    store.WriteInt(c.key, c.stored);
    // Capturing starts after the write and before the settings are first fetched, so the counted
    // lines come from reading the stored value.
    cranked::test::LogCapture log(cranked::test::LogCapture::Only::Warnings);
    const DisplaySettings& d = DisplaySettings::Of(tw.world());
    const std::string key = c.key;
    const int read = key == "DisplayFrameCap"     ? d.frameCap()
                     : key == "DisplayFullscreen" ? (d.fullscreen() ? 1 : 0)
                                                  : (d.vsync() ? 1 : 0);
    EXPECT_EQ(read, c.used);
    // The fallback -99 matches no expected value, so a missing key fails here too.
    EXPECT_EQ(store.ReadInt(c.key, -99), c.used);
    ASSERT_EQ(log.lines().size(), c.warns ? 1u : 0u);
    if (c.warns) {
      EXPECT_TRUE(log.Contains("\"" + key + "\" " + std::to_string(c.stored)));
      EXPECT_TRUE(log.Contains("using " + std::to_string(c.used)));
    }
  }
}

TEST(DisplaySettings, AFrameCapNotListedIsTakenAsTheNearestListedOne) {
  // 45 is equally far from 30 and 60 and takes the lower, while 46 goes to 60. The store must hold
  // the adjusted cap, not the one asked for.
  for (const auto& [asked, used] :
       {std::pair{144, 144}, std::pair{0, 0}, std::pair{200, 144}, std::pair{45, 30}, std::pair{46, 60}}) {
    cranked::test::TestWorld tw;
    DisplaySettings& d = DisplaySettings::Of(tw.world());
    d.SetFrameCap(asked);
    EXPECT_EQ(d.frameCap(), used) << asked;
    EXPECT_EQ(PreferenceFile::Of(tw.world()).ReadInt(DisplaySettings::kFrameCapKey), used);
  }
}

}  // namespace
