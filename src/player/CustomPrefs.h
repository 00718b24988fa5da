#pragma once
// Two small encodings on top of the preference store, for the current World's store.
//  - Booleans: true is the integer 1, false 0; a stored value reads true only when exactly 1.
//  - Vectors: each component in the platform's float text (platform/system/FloatText.h:
//    shortest round-trip text, "1" for 1.0f, "0.5" for 0.5f) followed by "|", so (1, 2, 3)
//    is "1|2|3|" and (1, 2) is "1|2|". Reading splits at "|" and parses the leading fields;
//    a missing field, or one that is not a number, reads as 0 (so "" and "junk" read as
//    zeros, and "4|x|6|" as (4, 0, 6)). Fields past the vector's size are ignored.
#include <string_view>

#include "platform/math/Types.h"

namespace cranked {

class CustomPrefs {
 public:
  static void SetBoolean(std::string_view key, bool value);
  // An absent key (or one holding another type) reads as defaultValue.
  static bool GetBoolean(std::string_view key, bool defaultValue = false);
  static void SetVector3(std::string_view key, platform::Vector3 value);
  // Default text "0|0|0|".
  static platform::Vector3 GetVector3(std::string_view key);
  static void SetVector2(std::string_view key, platform::Vector2 value);
  // Default text "0|0|"; the result's z is 0.
  static platform::Vector3 GetVector2(std::string_view key);
};

}  // namespace cranked
