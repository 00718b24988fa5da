/*
 * Pins down how preference keys with a number in them are spelled: the decimal number follows the
 * name directly, as in lvlunlock12. A value stored under one spelling is not found under another.
 */
#include "player/PrefKeys.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace cranked {
namespace {

TEST(PrefKeys, IndexedKeysHaveNoSeparatorNorLeadingZeros) {
  // An empty name leaves the bare number, and INT_MIN is the int whose negation does not fit in an
  // int.
  struct Case {
    std::string key, expected;
  } cases[] = {
      {keys::lvlunlock(0), "lvlunlock0"},
      {keys::lvlunlock(12), "lvlunlock12"},
      {keys::lvlAlreadyPlayed(3), "lvlAlreadyPlayed3"},
      {keys::LevelTime(14), "LevelTime14"},
      {keys::LevelIntTime(0), "LevelIntTime0"},
      {keys::bestTimeMs(14), "bestTimeMs14"},
      {keys::uWeapon(2), "uWeapon2"},
      {keys::uCharacter(10), "uCharacter10"},
      {keys::AdtoWatch(7), "AdtoWatch7"},
      {keys::skinOwned(3), "u3"},
      {keys::Indexed("x", -3), "x-3"},
      {keys::Indexed("", 5), "5"},
      {keys::Indexed("p", INT_MIN), "p-2147483648"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key, c.expected);
}

}  // namespace
}  // namespace cranked
