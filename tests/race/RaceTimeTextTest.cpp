/*
 * Pins down how a race time becomes text and which stored best time is shown. The first test sends
 * float seconds through the formatters, with negative and not-a-number input reading as zero, and
 * then tries the integer limits. The second fills different sets of preference keys and asks for
 * the best.
 */
#include "race/RaceTimeText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/prefs/PreferenceStore.h"
#include "support/TestWorld.h"

namespace cranked {
namespace {

TEST(RaceTimeText, MinutesSecondsAndACutFraction) {
  struct Case {
    float seconds;
    const char* tenths;
    const char* hundredths;
    const char* clockMinutes;
    const char* clockSeconds;
  };
  for (const Case& c : {
           Case{0.0f, "0:00.0", "0:00.00", "0", "00.0"},
           Case{-3.0f, "0:00.0", "0:00.00", "0", "00.0"},
           Case{std::nanf(""), "0:00.0", "0:00.00", "0", "00.0"},
           Case{9.0f, "0:09.0", "0:09.00", "0", "09.0"},
           Case{65.3f, "1:05.3", "1:05.30", "1", "05.3"},    // not 1:05.2 from 65.2999...
           Case{65.329f, "1:05.3", "1:05.32", "1", "05.3"},  // cut, not rounded
           Case{65.999f, "1:05.9", "1:05.99", "1", "05.9"},
           Case{59.9999f, "1:00.0", "1:00.00", "1", "00.0"},  // the nearest millisecond first
           Case{600.0f, "10:00.0", "10:00.00", "10", "00.0"},
           Case{6000.0f, "100:00.0", "100:00.00", "100", "00.0"},
       }) {
    EXPECT_EQ(RaceTimeText::Tenths(c.seconds), c.tenths) << c.seconds;
    EXPECT_EQ(RaceTimeText::Hundredths(c.seconds), c.hundredths) << c.seconds;
    EXPECT_EQ(RaceTimeText::ClockMinutes(c.seconds), c.clockMinutes) << c.seconds;
    EXPECT_EQ(RaceTimeText::ClockSeconds(c.seconds), c.clockSeconds) << c.seconds;
  }
  EXPECT_EQ(RaceTimeText::Milliseconds(1e12f), std::numeric_limits<std::int32_t>::max());
  // 2147483647 ms is 2147483 whole seconds, so 35791 minutes and 23 seconds, and the remaining 647
  // ms are cut to 64 hundredths.
  EXPECT_EQ(RaceTimeText::HundredthsMs(std::numeric_limits<std::int32_t>::max()), "35791:23.64");
  EXPECT_EQ(RaceTimeText::WholeSeconds(65), "1:05");
  EXPECT_EQ(RaceTimeText::WholeSeconds(-5), "0:00");
  // Uncapped, this many seconds would read 35791394:07. The expected text is that of the largest
  // millisecond count, so whole seconds stop at the same ceiling.
  EXPECT_EQ(RaceTimeText::WholeSeconds(std::numeric_limits<std::int32_t>::max()), "35791:23");
}

TEST(RaceTimeText, StoredBestPrefersTheFinestKeyASaveHolds) {
  struct Case {
    bool ms, whole, text;
    const char* shown;
  };
  for (const Case& c : {Case{true, true, true, "1:05.32"}, Case{false, true, true, "1:05"},
                        Case{false, false, true, "1:5 sec"}, Case{false, false, false, ""}}) {
    // A new world for each case: the second expects no millisecond key although the first wrote
    // one.
    test::TestWorld tw;
    using platform::PreferenceStore;
    if (c.ms) PreferenceStore::WriteInt("bestTimeMs0", 65329);
    if (c.whole) PreferenceStore::WriteInt("LevelIntTime0", 65);
    if (c.text) PreferenceStore::WriteString("LevelTime0", "1:5 sec");
    EXPECT_EQ(RaceTimeText::StoredBest("bestTimeMs0", "LevelIntTime0", "LevelTime0"), c.shown) << c.shown;
  }
}

}  // namespace
}  // namespace cranked
