#pragma once
// The platform's default conversion between floats and text: the shortest text that reads
// back as the same float ("1" for 1.0f, "0.5" for 0.5f, "0.1" for 0.1f, "1e+20" for 1e20f,
// "-0" for −0.0f, "inf", "-inf", "nan").
#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string FloatToText(float value);
// Reads the whole text as a float: optional surrounding ASCII white space, an optional sign
// ('+' or '-'), then decimal fixed or scientific notation, "inf" or "nan". Anything else, or
// trailing characters, gives nullopt. Out-of-range magnitudes read as ±inf (or ±0).
std::optional<float> TextToFloat(std::string_view text);

}  // namespace platform
