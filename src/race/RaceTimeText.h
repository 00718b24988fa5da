#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace cranked {

// How the game writes a ride time: minutes, a colon, two-digit seconds and a fraction
// ("1:05.3", "1:05.32"; no leading zero on the minutes, 100 minutes read "100:00.0"). A
// clock never shows time that has not yet passed, so the fraction is cut, not rounded.
// Times are held as whole milliseconds (the finer best time is stored so); a float time in
// seconds is brought to the nearest millisecond first, so 65.3f reads 1:05.3 and not 1:05.2.
class RaceTimeText {
 public:
  // Seconds of ride time -> whole milliseconds, 0 for negative or NaN, capped at INT32_MAX.
  static std::int32_t Milliseconds(float seconds);
  // Whole hundredths of a second, the resolution best times are compared at.
  static std::int32_t HundredthsOf(std::int32_t milliseconds) { return milliseconds / 10; }

  static std::string Tenths(float seconds) { return TenthsMs(Milliseconds(seconds)); }
  static std::string Hundredths(float seconds) { return HundredthsMs(Milliseconds(seconds)); }
  static std::string TenthsMs(std::int32_t milliseconds);
  static std::string HundredthsMs(std::int32_t milliseconds);
  // Whole seconds as "1:05": a best time an older save kept only to the second.
  static std::string WholeSeconds(std::int32_t seconds);
  // The HUD clock's two boxes: minutes ("1") and seconds with tenths ("05.3").
  static std::string ClockMinutes(float seconds);
  static std::string ClockSeconds(float seconds);

  // The text of a stored best time: the finer key when present (hundredths), else the
  // whole-second key of an older save ("1:05"), else that save's own text, else "".
  static std::string StoredBest(std::string_view millisecondsKey, std::string_view secondsKey,
                                std::string_view textKey);
};

}  // namespace cranked
