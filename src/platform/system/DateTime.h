#pragma once
// A local calendar date and time (no time zone), counted in 100-nanosecond ticks since
// 0001-01-01 00:00:00 on the proleptic Gregorian calendar. Valid from 0001-01-01 00:00:00 to
// 9999-12-31 23:59:59.9999999.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class DateTime {
 public:
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
  static constexpr std::int64_t kMaxTicks = 3'652'059 * kTicksPerDay - 1;  // 9999-12-31 end

  DateTime() = default;  // 0001-01-01 00:00:00
  // Throws std::out_of_range for a date or time that does not exist.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

  // Ticks outside [0, kMaxTicks] are clamped into it.
  static DateTime FromTicks(std::int64_t ticks);
  // The machine's current local date and time.
  static DateTime LocalNow();
  // Reads exactly "yyyy/MM/dd HH:mm:ss" (zero-padded, 24-hour). Anything else, or a date or
  // time that does not exist (2023/02/29, 24:00:00, 0000/01/01), gives nullopt.
  static std::optional<DateTime> Parse(std::string_view text);
  // Reads a decimal tick count (as stored by TicksText); nullopt for anything that is not a
  // plain decimal integer in [0, kMaxTicks].
  static std::optional<DateTime> ParseTicks(std::string_view text);

  std::int64_t Ticks() const { return ticks_; }
  int Year() const;
  int Month() const;      // 1..12
  int Day() const;        // 1..31
  int Hour() const;       // 0..23
  int Minute() const;     // 0..59
  int Second() const;     // 0..59
  int DayOfWeek() const;  // 0 Sunday .. 6 Saturday
  DateTime Date() const;  // the same day at 00:00:00

  // "yyyy/MM/dd HH:mm:ss".
  std::string ToString() const;
  // The tick count in decimal, e.g. "630822816000000000".
  std::string TicksText() const { return std::to_string(ticks_); }

  // The result is clamped into the valid range.
  DateTime AddSeconds(double seconds) const;
  DateTime AddDays(double days) const { return AddSeconds(days * 86'400.0); }
  // later − earlier in seconds (negative when `later` is earlier).
  static double SecondsBetween(DateTime earlier, DateTime later);

  auto operator<=>(const DateTime&) const = default;

 private:
  explicit DateTime(std::int64_t ticks) : ticks_(ticks) {}
  void Civil(int& year, int& month, int& day) const;
  std::int64_t ticks_ = 0;
};

}  // namespace platform
