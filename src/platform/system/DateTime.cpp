/*
 * Converts between calendar fields, text and a single tick count. Fields from a caller or a date
 * text are checked by Valid and turned into ticks by TicksOf; the getters go back by division and
 * remainder, using CivilFromDays for the date. The two day-counting helpers work from 1970-01-01
 * while ticks start at 0001-01-01, so kEpochDays is added on the way in and subtracted on the way
 * out. The getters rely on ticks_ never being negative.
 */
#include "platform/system/DateTime.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <system_error>

namespace platform {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March here, which puts the leap day at the very end: 2024-02-29 belongs
  // to year 2023.
  y -= m <= 2;
  // Subtracting 399 makes the division round down for negative years too, so yoe stays within 0 to
  // 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The fraction gives the days before a month counted from March: for April, (153 * 1 + 2) / 5 =
  // 31, the length of March.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. The last number shifts day 0 from 0000-03-01 to
  // 1970-01-01.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years and 400-year eras.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365. Day 1460 is the leap day closing year 3: (1460
  // - 1) / 365 = 3, where a plain division would give 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February were counted with the year before, so they get one year back.
  year = static_cast<int>(y + (month <= 2));
}

constexpr std::int64_t kEpochDays = 719'162;  // 0001-01-01 to 1970-01-01

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table unchecked.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

bool Valid(int year, int month, int day, int hour, int minute, int second) {
  // The month is tested before DaysInMonth is called, and && stops there when it is out of range.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
         second >= 0 && second <= 59;
}

std::int64_t TicksOf(int year, int month, int day, int hour, int minute, int second) {
  const std::int64_t days =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochDays;
  return days * DateTime::kTicksPerDay +
         (static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second) * DateTime::kTicksPerSecond;
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second) {
  if (!Valid(year, month, day, hour, minute, second)) {
    throw std::out_of_range("no such date and time: " + std::to_string(year) + "/" + std::to_string(month) +
                            "/" + std::to_string(day) + " " + std::to_string(hour) + ":" +
                            std::to_string(minute) + ":" + std::to_string(second));
  }
  ticks_ = TicksOf(year, month, day, hour, minute, second);
}

DateTime DateTime::FromTicks(std::int64_t ticks) {
  return DateTime(ticks < 0 ? 0 : (ticks > kMaxTicks ? kMaxTicks : ticks));
}

DateTime DateTime::LocalNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const auto sub = now - std::chrono::system_clock::from_time_t(t);
  std::int64_t subTicks = std::chrono::duration_cast<std::chrono::nanoseconds>(sub).count() / 100;
  // to_time_t may round up rather than down, which makes the remainder negative; the fraction is
  // then dropped.
  if (subTicks < 0 || subTicks >= kTicksPerSecond) subTicks = 0;
  const int second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second reads as :59
  return DateTime(TicksOf(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, second) +
                  subTicks);
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  // yyyy/MM/dd HH:mm:ss
  static constexpr std::string_view kShape = "dddd/dd/dd dd:dd:dd";
  if (text.size() != kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // A 'd' in the shape stands for one digit; the other characters must match exactly.
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
  }
  auto num = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = 0; i < n; ++i) v = v * 10 + (text[at + i] - '0');
    return v;
  };
  const int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2), s = num(17, 2);
  if (!Valid(y, mo, d, h, mi, s)) return std::nullopt;
  return DateTime(TicksOf(y, mo, d, h, mi, s));
}

std::optional<DateTime> DateTime::ParseTicks(std::string_view text) {
  // from_chars accepts a minus sign, so the first character is tested here; this also refuses
  // "-0".
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  std::int64_t ticks = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), ticks);
  // The end pointer catches trailing text such as "12x", and the error code a number too large for
  // 64 bits.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || ticks > kMaxTicks) {
    return std::nullopt;
  }
  return DateTime(ticks);
}

void DateTime::Civil(int& year, int& month, int& day) const {
  // Day 0 becomes -719162, which CivilFromDays reads as 0001-01-01.
  CivilFromDays(ticks_ / kTicksPerDay - kEpochDays, year, month, day);
}

int DateTime::Year() const {
  int y, m, d;
  Civil(y, m, d);
  return y;
}

int DateTime::Month() const {
  int y, m, d;
  Civil(y, m, d);
  return m;
}

int DateTime::Day() const {
  int y, m, d;
  Civil(y, m, d);
  return d;
}

int DateTime::Hour() const { return static_cast<int>(ticks_ % kTicksPerDay / (3600 * kTicksPerSecond)); }
int DateTime::Minute() const {
  // A day is a whole number of hours, so the remainder within the hour can be taken without
  // removing the days first.
  return static_cast<int>(ticks_ % (3600 * kTicksPerSecond) / (60 * kTicksPerSecond));
}
int DateTime::Second() const { return static_cast<int>(ticks_ % (60 * kTicksPerSecond) / kTicksPerSecond); }

// Adding 1 puts Monday at 1 and Sunday at 0: for 1970-01-01, (719162 + 1) % 7 = 4, a Thursday.
int DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<int>((ticks_ / kTicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % kTicksPerDay); }

std::string DateTime::ToString() const {
  int y, m, d;
  Civil(y, m, d);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", y, m, d, Hour(), Minute(), Second());
  return buf;
}

DateTime DateTime::AddSeconds(double seconds) const {
  const double delta = std::round(seconds * static_cast<double>(kTicksPerSecond));
  // NaN would pass both range tests below and has no integer value, so the time is returned
  // unchanged.
  if (std::isnan(delta)) return *this;
  // The range is tested in double because a huge or infinite delta cannot be converted to an
  // integer. The sum returned is made in integers, since present-day tick counts exceed what a
  // double holds exactly.
  const double target = static_cast<double>(ticks_) + delta;
  if (target <= 0.0) return DateTime(std::int64_t{0});
  if (target >= static_cast<double>(kMaxTicks)) return DateTime(kMaxTicks);
  return DateTime(ticks_ + static_cast<std::int64_t>(delta));
}

double DateTime::SecondsBetween(DateTime earlier, DateTime later) {
  // Subtracting as integers first keeps differences of a single tick, which would be lost if each
  // count were converted to double.
  return static_cast<double>(later.ticks_ - earlier.ticks_) / static_cast<double>(kTicksPerSecond);
}

}  // namespace platform
