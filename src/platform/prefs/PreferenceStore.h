#pragma once
// The preference store as the game calls it: static operations on the current World's
// PreferenceFile (an in-memory one is added when the World has none).
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class PreferenceStore {
 public:
  // Absent keys, and keys holding another type, read as the default.
  static std::int32_t ReadInt(std::string_view key, std::int32_t defaultValue = 0);
  static void WriteInt(std::string_view key, std::int32_t value);
  static float ReadFloat(std::string_view key, float defaultValue = 0.0f);
  static void WriteFloat(std::string_view key, float value);
  static std::string ReadString(std::string_view key, std::string_view defaultValue = {});
  static void WriteString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  // The key reads as absent from now on; its row is gone after the next Flush.
  static void DeleteKey(std::string_view key);
  // Makes every write so far durable; false (with a warning line) when it could not.
  static bool Flush();
};

}  // namespace platform
