/*
 * Pins the calendar arithmetic, text form and limits of DateTime, whose value is a count of
 * 100-nanosecond ticks from the start of year 1. Known dates fix the scale, random ticks then
 * check that fields and text lead back to the same second, and lists of bad text check the two
 * parsers. Arithmetic and FromTicks stop at the ends of the range, while the constructor and the
 * parsers refuse what does not exist.
 */
#include "platform/system/DateTime.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

namespace platform {
namespace {

TEST(DateTime, TicksOfKnownDates) {
  struct Case {
    DateTime date;
    std::int64_t ticks;
  } cases[] = {
      {DateTime(1, 1, 1), 0},
      {DateTime(1970, 1, 1), 621355968000000000},
      {DateTime(2000, 1, 1, 0, 0, 0), 630822816000000000},
      {DateTime(2024, 2, 29, 12, 34, 56), 638448068960000000},
      {DateTime(9999, 12, 31, 23, 59, 59), 3155378975990000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.date.Ticks(), c.ticks) << c.date.ToString();
    EXPECT_EQ(DateTime::FromTicks(c.ticks), c.date);
  }
  EXPECT_EQ(DateTime(2000, 1, 1).DayOfWeek(), 6);  // a Saturday
  EXPECT_EQ(DateTime(1, 1, 1).DayOfWeek(), 1);     // a Monday
  // Out-of-range ticks are clamped to the nearest end, unlike the impossible date below, which
  // throws.
  EXPECT_EQ(DateTime::FromTicks(-5).Ticks(), 0);
  EXPECT_EQ(DateTime::FromTicks(INT64_MAX).Ticks(), DateTime::kMaxTicks);
  EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
}

TEST(DateTime, FieldsAndTextRoundTrip) {
  // The fixed seed gives the same 2000 values on every run, so a failure can be repeated.
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<std::int64_t> ticks(0, DateTime::kMaxTicks);
  for (int i = 0; i < 2000; ++i) {
    const DateTime t = DateTime::FromTicks(ticks(rng));
    const DateTime whole(t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(), t.Second());
    // The fields go down to seconds only, so rebuilding from them drops the ticks below a whole
    // second. The text does the same, which is why the parsed value is compared with whole and not
    // with t.
    ASSERT_EQ(whole.Ticks(), t.Ticks() - t.Ticks() % DateTime::kTicksPerSecond);
    const auto parsed = DateTime::Parse(t.ToString());
    ASSERT_TRUE(parsed) << t.ToString();
    ASSERT_EQ(*parsed, whole);
  }
  EXPECT_EQ(DateTime(2026, 3, 7, 9, 5, 2).ToString(), "2026/03/07 09:05:02");
  EXPECT_EQ(DateTime(987, 12, 31, 23, 59, 59).ToString(), "0987/12/31 23:59:59");
}

TEST(DateTime, ParseRejectsMalformedOrImpossibleText) {
  // Several rows keep the full 19 characters and fail on one of them, such as a sign in the year
  // or a letter in the hour. Others are well formed but name no real time: 1900 was not a leap
  // year, whereas 2000, accepted below, was.
  const char* rejects[] = {
      "",
      "2024/01/01",
      "2024/1/01 00:00:00",
      "2024-01-01 00:00:00",
      "2024/01/01T00:00:00",
      " 2024/01/01 00:00:00",
      "2024/01/01 00:00:00 ",
      "+024/01/01 00:00:00",
      "2024/01/01 0a:00:00",
      "0000/01/01 00:00:00",
      "2024/00/10 00:00:00",
      "2024/13/01 00:00:00",
      "2023/02/29 00:00:00",
      "1900/02/29 00:00:00",
      "2024/04/31 00:00:00",
      "2024/01/00 00:00:00",
      "2024/01/01 24:00:00",
      "2024/01/01 00:60:00",
      "2024/01/01 00:00:60",
  };
  for (const char* text : rejects) EXPECT_FALSE(DateTime::Parse(text)) << '"' << text << '"';
  EXPECT_TRUE(DateTime::Parse("2000/02/29 23:59:59"));
}

TEST(DateTime, TicksText) {
  const DateTime t(2000, 1, 1);
  EXPECT_EQ(t.TicksText(), "630822816000000000");
  EXPECT_EQ(DateTime::ParseTicks(t.TicksText()), t);
  EXPECT_EQ(DateTime::ParseTicks("0"), DateTime());
  // The last value is the first tick of year 10000, one past the range. The one before it does not
  // even fit in 64 bits, so it must be refused and not wrap round.
  for (const char* bad :
       {"", "-1", "+5", " 5", "5 ", "12a", "3155378975999999999999", "3155378976000000000"}) {
    EXPECT_FALSE(DateTime::ParseTicks(bad)) << '"' << bad << '"';
  }
}

TEST(DateTime, Arithmetic) {
  const DateTime t(2023, 12, 31, 23, 59, 30);
  EXPECT_EQ(t.AddSeconds(45).ToString(), "2024/01/01 00:00:15");
  // 2023 has 365 days, so going back that many lands on the same day and time of 2022.
  EXPECT_EQ(t.AddSeconds(-86400.0 * 365).ToString(), "2022/12/31 23:59:30");
  EXPECT_EQ(DateTime(2024, 2, 28, 12).AddDays(1).ToString(), "2024/02/29 12:00:00");
  EXPECT_EQ(DateTime(2024, 2, 28, 12).AddDays(2).ToString(), "2024/03/01 12:00:00");
  // A quarter of 10,000,000 ticks: fractions of a second are kept even though ToString does not
  // show them.
  EXPECT_EQ(t.AddSeconds(0.25).Ticks() - t.Ticks(), 2'500'000);
  EXPECT_DOUBLE_EQ(DateTime::SecondsBetween(DateTime(2024, 1, 1), DateTime(2024, 1, 2, 0, 0, 1)), 86401.0);
  EXPECT_DOUBLE_EQ(DateTime::SecondsBetween(DateTime(2024, 1, 2), DateTime(2024, 1, 1)), -86400.0);
  EXPECT_EQ(DateTime(1, 1, 1).AddSeconds(-1).Ticks(), 0);
  EXPECT_EQ(DateTime(9999, 12, 31).AddDays(5).Ticks(), DateTime::kMaxTicks);
  EXPECT_EQ(t.Date().ToString(), "2023/12/31 00:00:00");
  EXPECT_LT(t, t.AddSeconds(1));
}

}  // namespace
}  // namespace platform
