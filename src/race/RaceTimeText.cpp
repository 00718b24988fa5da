/*
 * Writes ride times as text, working in whole milliseconds throughout. Float seconds pass through
 * Milliseconds once, and Format then cuts the digits with integer division, so the clock, the
 * results and the stored best times agree on the same time.
 */
#include "race/RaceTimeText.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/prefs/PreferenceStore.h"

namespace cranked {

namespace {
// minutes ":" seconds (two digits), then `digits` digits of the fraction after a point.
std::string Format(std::int32_t milliseconds, int digits) {
  const std::int32_t ms = milliseconds < 0 ? 0 : milliseconds;
  const std::int32_t minutes = ms / 60000;
  const std::int32_t seconds = ms / 1000 % 60;
  char text[32];
  if (digits == 0) {
    std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(minutes), static_cast<int>(seconds));
  } else {
    // 65320 ms leaves 320 after the whole seconds: 3 with one digit, 32 with two, giving "1:05.3"
    // or "1:05.32". The "%0*d" below pads to that width, so 50 ms reads ".05" with two digits.
    const std::int32_t fraction = digits == 1 ? ms % 1000 / 100 : ms % 1000 / 10;
    std::snprintf(text, sizeof text, "%d:%02d.%0*d", static_cast<int>(minutes), static_cast<int>(seconds),
                  digits, static_cast<int>(fraction));
  }
  return text;
}
}  // namespace

std::int32_t RaceTimeText::Milliseconds(float seconds) {
  if (!(seconds > 0.0f)) return 0;
  const double ms = std::round(static_cast<double>(seconds) * 1000.0);
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  // The limit is tested before the cast, because converting a double beyond the integer's range is
  // undefined; infinity ends at the cap too.
  return ms >= kMax ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(ms);
}

std::string RaceTimeText::TenthsMs(std::int32_t milliseconds) { return Format(milliseconds, 1); }
std::string RaceTimeText::HundredthsMs(std::int32_t milliseconds) { return Format(milliseconds, 2); }

std::string RaceTimeText::WholeSeconds(std::int32_t seconds) {
  // The largest count of seconds, 2147483, whose product with 1000 still fits 32 bits.
  constexpr std::int32_t kMaxSeconds = std::numeric_limits<std::int32_t>::max() / 1000;
  return Format((seconds < 0 ? 0 : seconds > kMaxSeconds ? kMaxSeconds : seconds) * 1000, 0);
}

std::string RaceTimeText::ClockMinutes(float seconds) {
  // Goes through the same rounding as ClockSeconds, so both boxes carry together: 59.9996 s is
  // 60000 ms and shows "1" and "00.0".
  return std::to_string(Milliseconds(seconds) / 60000);
}

std::string RaceTimeText::ClockSeconds(float seconds) {
  const std::string text = Tenths(seconds);
  // Keeps what follows the colon: "1:05.3" gives "05.3".
  return text.substr(text.find(':') + 1);
}

std::string RaceTimeText::StoredBest(std::string_view millisecondsKey, std::string_view secondsKey,
                                     std::string_view textKey) {
  using platform::PreferenceStore;
  // The key's presence decides, not its value: a stored 0 is shown as "0:00.00".
  if (PreferenceStore::HasKey(millisecondsKey))
    return HundredthsMs(PreferenceStore::ReadInt(millisecondsKey));
  if (PreferenceStore::HasKey(secondsKey)) return WholeSeconds(PreferenceStore::ReadInt(secondsKey));
  return PreferenceStore::ReadString(textKey, "");
}

}  // namespace cranked
