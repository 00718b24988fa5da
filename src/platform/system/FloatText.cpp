/*
 * Converts floats to text and back with std::to_chars and std::from_chars, which ignore the
 * locale, so the decimal point is a '.' either way. Reading takes off white space and the sign
 * itself and settles out-of-range numbers.
 */
#include "platform/system/FloatText.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace platform {

std::string FloatToText(float value) {
  char buf[32];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  // to_chars writes no terminating zero, so result.ptr gives the length.
  return std::string(buf, result.ptr);
}

std::optional<float> TextToFloat(std::string_view text) {
  auto isSpace = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
    // from_chars takes no sign of its own here: "+-1" and "--1" stay malformed.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  float value = 0.0f;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // This test comes first because from_chars moves ptr past the number even when it is out of
  // range: "1e50x" is refused here, not read as infinity.
  if (result.ptr != text.data() + text.size()) return std::nullopt;
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond float's range: a negative exponent (or a leading "0." / ".") means too small.
    const auto e = text.find_first_of("eE");
    // from_chars leaves value untouched here, so the exponent's sign decides: "1e-50" gives 0 and
    // "1e50" infinity.
    const bool tiny = e != std::string_view::npos ? (e + 1 < text.size() && text[e + 1] == '-')
                                                  : (text.front() == '.' || text.substr(0, 2) == "0.");
    value = tiny ? 0.0f : std::numeric_limits<float>::infinity();
  } else if (result.ec != std::errc()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace platform
