/*
 * Forwards the static preference calls to the PreferenceFile of whichever World is current.
 * Values, defaults and pending writes live in that object, so this code holds no state and two
 * Worlds do not share keys through it.
 */
#include "platform/prefs/PreferenceStore.h"

#include "platform/core/World.h"
#include "platform/prefs/PreferenceFile.h"

namespace platform {

namespace {
// Looked up afresh on each call: a cached reference would keep pointing at the old World's store
// after a switch.
PreferenceFile& Current() { return PreferenceFile::Of(World::Current()); }
}  // namespace

std::int32_t PreferenceStore::ReadInt(std::string_view key, std::int32_t defaultValue) {
  return Current().ReadInt(key, defaultValue);
}
void PreferenceStore::WriteInt(std::string_view key, std::int32_t value) { Current().WriteInt(key, value); }
float PreferenceStore::ReadFloat(std::string_view key, float defaultValue) {
  return Current().ReadFloat(key, defaultValue);
}
void PreferenceStore::WriteFloat(std::string_view key, float value) { Current().WriteFloat(key, value); }
std::string PreferenceStore::ReadString(std::string_view key, std::string_view defaultValue) {
  return Current().ReadString(key, defaultValue);
}
void PreferenceStore::WriteString(std::string_view key, std::string_view value) {
  Current().WriteString(key, value);
}
bool PreferenceStore::HasKey(std::string_view key) { return Current().HasKey(key); }
void PreferenceStore::DeleteKey(std::string_view key) { Current().DeleteKey(key); }
bool PreferenceStore::Flush() { return Current().Flush(); }

}  // namespace platform
