/*
 * Grades a finish time against a track's medal times and keeps the best medal of each track in the
 * preference store. Award compares through Stored and writes under the same Key, so an equal or
 * lesser medal never replaces a better one.
 */
#include "race/Medals.h"

#include <cstdlib>

#include "platform/prefs/PreferenceStore.h"

namespace cranked {

using platform::PreferenceStore;

Medals::Medal Medals::Times::For(float seconds) const {
  // Written as a negated test so that NaN, like zero and negative times, wins nothing.
  if (!(seconds > 0.0f)) return kNone;
  if (gold > 0.0f && seconds <= gold) return kGold;
  if (silver > 0.0f && seconds <= silver) return kSilver;
  if (bronze > 0.0f && seconds <= bronze) return kBronze;
  return kNone;
}

std::string Medals::Key(std::string_view track) {
  // Keys count levels from 0: "career:3" gives "medal2".
  if (track.starts_with("career:"))
    return "medal" + std::to_string(std::atoi(std::string(track.substr(7)).c_str()) - 1);
  return "megaMedal";
}

Medals::Medal Medals::Stored(std::string_view track) {
  const std::int32_t v = PreferenceStore::ReadInt(Key(track), 0);
  // A value outside 1 to 3 reads as no medal, so the next medal won replaces it.
  return v >= kBronze && v <= kGold ? static_cast<Medal>(v) : kNone;
}

bool Medals::Award(std::string_view track, Medal medal) {
  if (medal <= Stored(track)) return false;
  PreferenceStore::WriteInt(Key(track), medal);
  return true;
}

const char* Medals::Name(Medal medal) {
  switch (medal) {
    case kGold:
      return "GOLD";
    case kSilver:
      return "SILVER";
    case kBronze:
      return "BRONZE";
    default:
      return "";
  }
}

platform::Color Medals::Color(Medal medal) {
  switch (medal) {
    case kGold:
      return platform::Color::Hex(0xF2C230);
    case kSilver:
      return platform::Color::Hex(0xC9D1DA);
    case kBronze:
      return platform::Color::Hex(0xC77B3A);
    default:
      return platform::Color::Hex(0x3A4660);
  }
}

}  // namespace cranked
