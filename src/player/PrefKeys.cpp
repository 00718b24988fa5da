/*
 * Builds store keys by plain concatenation, the numbered ones through Indexed. Saved entries are
 * found by these exact prefixes, so changing one leaves existing data unread.
 */
#include "player/PrefKeys.h"

namespace cranked::keys {

std::string Indexed(std::string_view prefix, int index) {
  std::string key(prefix);
  key += std::to_string(index);
  return key;
}

std::string binding(std::string_view action, std::string_view slot) {
  std::string key = "bind";
  key += action;
  key += slot;
  return key;
}

std::string lvlunlock(int levelIndex) { return Indexed("lvlunlock", levelIndex); }
std::string lvlAlreadyPlayed(int levelIndex) { return Indexed("lvlAlreadyPlayed", levelIndex); }
std::string LevelTime(int levelIndex) { return Indexed("LevelTime", levelIndex); }
std::string LevelIntTime(int levelIndex) { return Indexed("LevelIntTime", levelIndex); }
std::string bestTimeMs(int levelIndex) { return Indexed("bestTimeMs", levelIndex); }
std::string uWeapon(int bicycleIndex) { return Indexed("uWeapon", bicycleIndex); }
std::string uCharacter(int characterIndex) { return Indexed("uCharacter", characterIndex); }
std::string AdtoWatch(int itemIndex) { return Indexed("AdtoWatch", itemIndex); }
// The short prefix cannot clash with the uWeapon or uCharacter keys, because a digit or minus sign
// follows the "u" directly: skin 3 is "u3".
std::string skinOwned(int skinIndex) { return Indexed("u", skinIndex); }

}  // namespace cranked::keys
