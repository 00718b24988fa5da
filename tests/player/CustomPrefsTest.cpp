/*
 * Checks how booleans and vectors are encoded in the preference store, which holds them as
 * integers and as text with a bar after each number. The tests write through one side and read
 * through the other, so the stored format is fixed as well as the round trip. A TestWorld is
 * created before the store is used.
 */
#include "player/CustomPrefs.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/prefs/PreferenceStore.h"
#include "support/TestWorld.h"

namespace cranked {
namespace {

using platform::PreferenceStore;
using platform::Vector3;

TEST(CustomPrefs, BooleansAreTrueOnlyForExactlyOne) {
  test::TestWorld w;
  CustomPrefs::SetBoolean("uWeapon0", true);
  CustomPrefs::SetBoolean("uWeapon1", false);
  EXPECT_EQ(PreferenceStore::ReadInt("uWeapon0", -1), 1);
  EXPECT_EQ(PreferenceStore::ReadInt("uWeapon1", -1), 0);
  EXPECT_TRUE(CustomPrefs::GetBoolean("uWeapon0", false));
  // The fallback is the opposite of the stored value, so the answer can only come from the store.
  EXPECT_FALSE(CustomPrefs::GetBoolean("uWeapon1", true));
  struct Case {
    int stored;
    bool expected;
  } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  // The fallback of true is not used for 2 or -1: a stored integer other than 1 reads as false.
  for (const Case& c : cases) {
    PreferenceStore::WriteInt("b", c.stored);
    EXPECT_EQ(CustomPrefs::GetBoolean("b", true), c.expected) << c.stored;
  }
  EXPECT_TRUE(CustomPrefs::GetBoolean("absent", true));
  EXPECT_FALSE(CustomPrefs::GetBoolean("absent", false));
  PreferenceStore::WriteString("text", "1");  // another type reads as the default
  EXPECT_FALSE(CustomPrefs::GetBoolean("text", false));
}

TEST(CustomPrefs, VectorsAsBarTerminatedText) {
  test::TestWorld w;
  CustomPrefs::SetVector3("v3", {1, 2, 3});
  EXPECT_EQ(PreferenceStore::ReadString("v3"), "1|2|3|");
  // Numbers are stored in a short form that still reads back to the same float, with an exponent
  // for large ones.
  CustomPrefs::SetVector3("frac", {0.5f, -0.1f, 1e20f});
  EXPECT_EQ(PreferenceStore::ReadString("frac"), "0.5|-0.1|1e+20|");
  EXPECT_EQ(CustomPrefs::GetVector3("frac"), Vector3(0.5f, -0.1f, 1e20f));
  CustomPrefs::SetVector2("v2", {1.25f, -4});
  EXPECT_EQ(PreferenceStore::ReadString("v2"), "1.25|-4|");
  // The two-part getter also returns a Vector3, with z at 0.
  EXPECT_EQ(CustomPrefs::GetVector2("v2"), Vector3(1.25f, -4, 0));
  EXPECT_EQ(CustomPrefs::GetVector3("absent"), Vector3(0));
  EXPECT_EQ(CustomPrefs::GetVector2("absent"), Vector3(0));
}

TEST(CustomPrefs, ShortOrBadTextReadsMissingFieldsAsZero) {
  test::TestWorld w;
  struct Case {
    const char* text;
    // Both getters read the same text, so v2 repeats v3 with z at 0. Fields keep their position:
    // in "4|x|6|" the bad middle field becomes 0 and 6 stays third. Fields beyond those needed are
    // ignored, and spaces, a plus sign and exponents are accepted, so 3e1 gives 30.
    Vector3 v3, v2;
  } cases[] = {
      {"", {0, 0, 0}, {0, 0, 0}},
      {"junk", {0, 0, 0}, {0, 0, 0}},
      {"7", {7, 0, 0}, {7, 0, 0}},
      {"1|2", {1, 2, 0}, {1, 2, 0}},
      {"4|x|6|", {4, 0, 6}, {4, 0, 0}},
      {"1|2|3|4|5|", {1, 2, 3}, {1, 2, 0}},
      {" 1.5 |+2|3e1|", {1.5f, 2, 30}, {1.5f, 2, 0}},
      {"||9|", {0, 0, 9}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    PreferenceStore::WriteString("k", c.text);
    EXPECT_EQ(CustomPrefs::GetVector3("k"), c.v3) << '"' << c.text << '"';
    EXPECT_EQ(CustomPrefs::GetVector2("k"), c.v2) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace cranked
