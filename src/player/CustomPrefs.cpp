/*
 * Packs booleans and small vectors into the integers and text the preference store holds. The
 * vector setters end each component with a bar, and the getters share ParseFields, which fills
 * every output whatever the text holds, so they need no check of their own.
 */
#include "player/CustomPrefs.h"

#include <string>

#include "platform/prefs/PreferenceStore.h"
#include "platform/system/FloatText.h"

namespace cranked {

namespace {

using platform::PreferenceStore;

// The first N "|"-separated fields of `text` as floats; missing or bad fields read 0.
template <int N>
void ParseFields(std::string_view text, float (&out)[N]) {
  // Cleared once a field has no bar after it: "7|8" read into three floats gives 7, then 8 from
  // the rest of the text, then 0 without another search.
  bool more = true;  // fields remain to be read
  for (int i = 0; i < N; ++i) {
    out[i] = 0.0f;
    if (!more) continue;
    const std::size_t bar = text.find('|');
    if (auto v = platform::TextToFloat(text.substr(0, bar))) out[i] = *v;
    more = bar != std::string_view::npos;
    if (more) text.remove_prefix(bar + 1);
  }
}

}  // namespace

void CustomPrefs::SetBoolean(std::string_view key, bool value) {
  PreferenceStore::WriteInt(key, value ? 1 : 0);
}

bool CustomPrefs::GetBoolean(std::string_view key, bool defaultValue) {
  // The default goes through the same 1 or 0 encoding, so one comparison serves both cases; a
  // stored 2 reads false even when the default is true.
  return PreferenceStore::ReadInt(key, defaultValue ? 1 : 0) == 1;
}

void CustomPrefs::SetVector3(std::string_view key, platform::Vector3 value) {
  std::string text;
  for (int i = 0; i < 3; ++i) text += platform::FloatToText(value[i]) + "|";
  PreferenceStore::WriteString(key, text);
}

platform::Vector3 CustomPrefs::GetVector3(std::string_view key) {
  const std::string text = PreferenceStore::ReadString(key, "0|0|0|");
  float f[3];
  ParseFields(text, f);
  return {f[0], f[1], f[2]};
}

void CustomPrefs::SetVector2(std::string_view key, platform::Vector2 value) {
  PreferenceStore::WriteString(key,
                               platform::FloatToText(value.x) + "|" + platform::FloatToText(value.y) + "|");
}

platform::Vector3 CustomPrefs::GetVector2(std::string_view key) {
  const std::string text = PreferenceStore::ReadString(key, "0|0|");
  float f[2];
  ParseFields(text, f);
  return {f[0], f[1], 0.0f};
}

}  // namespace cranked
