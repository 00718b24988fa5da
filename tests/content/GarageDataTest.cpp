/*
 * Loads the shipped garage, skin, avatar, prize and daily reward files and checks that they agree
 * with each other, then feeds the garage loader broken text. The agreement matters because the
 * files refer to one another by key: a prize unlocks an item by writing the preference key built
 * from that item's index. Reordering items in the garage file therefore changes what the wheel's
 * prizes unlock. The broken files go through Write into a temporary folder, so the shipped data is
 * not touched.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/loaders/DataPaths.h"
#include "content/loaders/GarageData.h"
#include "content/loaders/ProfileData.h"
#include "content/loaders/RewardData.h"
#include "content/loaders/TrackData.h"
#include "platform/ui/VectorArt.h"
#include "player/PrefKeys.h"
#include "support/TempDir.h"

namespace {

// The folder is created at the first call and outlives the single test, so a test that reuses a
// file name removes its file when done.
std::filesystem::path Write(const std::string& name, const std::string& text) {
  static const cranked::test::TempDir dir("garage");  // one folder for the whole program
  return dir.Write(name, text);
}

TEST(GarageData, TheShippedFilesMatchTheBicyclesAndRiders) {
  // 6 and 4 are the numbers of bicycles and riders the file has to hold; the loader refuses other
  // counts, which is what makes the fixed indices below valid.
  const cranked::GarageData data = cranked::LoadGarageData(cranked::DataFile("garage.json"), 6, 4);
  ASSERT_EQ(data.bicycles._weapons.size(), 6u);
  EXPECT_EQ(data.bicycles._weapons[0].itemName, "BMX");
  EXPECT_EQ(data.bicycles._weapons[0].cost(), 0);
  EXPECT_EQ(data.bicycles._weapons[2]._unlockType, cranked::UnlockType::videoAd);
  EXPECT_EQ(data.bicycles._weapons[2].videoAdcount, 3);
  EXPECT_EQ(data.characters._weapons[3].itemName, "Rosa");
  EXPECT_GE(cranked::LoadSkins(cranked::DataFile("skins.json")).size(), 8u);
  const auto avatars = cranked::LoadAvatars(cranked::DataFile("avatars.json"));
  ASSERT_GE(avatars.size(), 8u);
  // Each avatar is a drawn portrait of its own, not a reused menu icon.
  for (std::size_t i = 0; i < avatars.size(); ++i) {
    ASSERT_TRUE(avatars[i]->art) << i;
    EXPECT_FALSE(avatars[i]->shape.starts_with("icon:")) << i;
    EXPECT_GT(avatars[i]->art->shapes.size(), 8u) << i;
    for (std::size_t j = 0; j < i; ++j) {
      // Two portraits count as alike when they have the same number of shapes with the same
      // colours in the same order; the outlines are not compared. With unequal counts the loop
      // below does not start, so it cannot index past the shorter list.
      bool same = avatars[i]->art->shapes.size() == avatars[j]->art->shapes.size();
      for (std::size_t k = 0; same && k < avatars[i]->art->shapes.size(); ++k)
        same = avatars[i]->art->shapes[k].color == avatars[j]->art->shapes[k].color;
      EXPECT_FALSE(same) << "avatars " << j << " and " << i << " look alike";
    }
  }
}

TEST(GarageData, EveryItemCanBeHadByAPathInTheShippedData) {
  // Coin items are bought with the coins every level pays; gem items need a drawable wheel
  // prize or a daily tile that pays gems; ad items a count of ads; reward items a drawable
  // wheel prize that writes their unlock flag.
  const cranked::GarageData data = cranked::LoadGarageData(cranked::DataFile("garage.json"), 6, 4);
  const cranked::PrizeTable wheel = cranked::LoadPrizeTable(cranked::DataFile("prizes.json"));
  const auto days = cranked::LoadDailyRewards(cranked::DataFile("daily-rewards.json"));
  // With adds true this looks for a prize that adds to a balance, with false for one that writes
  // the key outright. A prize with priority 0 or a value below 1 does not count as a source.
  auto wheelPays = [&](const std::string& key, bool adds) {
    for (const cranked::Vorr_Reward& p : wheel.prizes)
      if (p.prefsValue == key && p.addValue == adds && p.value >= 1 && p.priority > 0) return true;
    return false;
  };
  // One source is enough, the wheel or a daily tile, and the result holds for both tabs since gems
  // are a shared balance.
  bool gemsComeFromSomewhere = wheelPays("Crystals", true);
  for (const cranked::DayReward& d : days)
    gemsComeFromSomewhere |= d.type == cranked::DailyReward::RewardType::Gem && d.coins > 0;
  EXPECT_GT(cranked::LoadTrackDefinition(cranked::CareerLevelFile(1)).reward, 0) << "coins come from riding";
  struct Tab {
    const char* name;
    const cranked::AllWeaponsData& items;
    // Turns an item's index into the preference key of its unlock flag; bicycles and riders use
    // different keys for the same index.
    std::string (*unlockKey)(int);
  };
  for (const Tab& tab : {Tab{"bicycles", data.bicycles, &cranked::keys::uWeapon},
                         Tab{"riders", data.characters, &cranked::keys::uCharacter}}) {
    for (std::size_t i = 0; i < tab.items._weapons.size(); ++i) {
      const cranked::WeaponData& item = tab.items._weapons[i];
      SCOPED_TRACE(std::string(tab.name) + " " + item.itemName);
      switch (item._unlockType) {
        case cranked::UnlockType::coins:
          // A price of 0 is allowed: the first bicycle, the BMX, costs nothing.
          EXPECT_GE(item.cost(), 0);
          break;
        case cranked::UnlockType::gems:
          EXPECT_TRUE(gemsComeFromSomewhere);
          break;
        case cranked::UnlockType::videoAd:
          EXPECT_GE(item.videoAdcount, 1);
          break;
        case cranked::UnlockType::reward:
          // Item 0 passes without a prize; a later reward item needs one that writes its own key.
          EXPECT_TRUE(i == 0 || wheelPays(tab.unlockKey(static_cast<int>(i)), false))
              << "no wheel prize unlocks it";
          break;
      }
    }
  }
  // And the wheel's unlock prizes give items that are won, not items that are sold.
  for (const cranked::Vorr_Reward& p : wheel.prizes) {
    // Prizes that add to a balance are not unlocks and have no item to compare.
    if (p.addValue) continue;
    for (std::size_t i = 0; i < data.bicycles._weapons.size(); ++i) {
      if (p.prefsValue == cranked::keys::uWeapon(static_cast<int>(i))) {
        EXPECT_EQ(data.bicycles._weapons[i]._unlockType, cranked::UnlockType::reward) << p._name;
      }
    }
  }
}

TEST(GarageData, ABrokenFileNamesThePlaceAndTheFault) {
  // Both entries are valid and the loader is told to expect one of each, so a case fails only for
  // the one thing it changes.
  const std::string bike = R"({"name": "A", "description": "d", "unlock": "coins", "price": 5, "videoAds": 0,
      "stats": {"speed": 1, "handling": 1, "suspension": 1, "stunt": 1, "stability": 1}})";
  const std::string rider = R"({"name": "R", "unlock": "coins", "price": 0, "videoAds": 0})";
  struct Case {
    std::string text;
    std::string says;
  };
  const Case cases[] = {
      {"{\"bicycles\": [" + bike + "," + bike + "], \"characters\": [" + rider + "]}",
       "/bicycles: holds 2 entries, but there are 1 bicycles"},
      {"{\"bicycles\": [" + bike +
           "], \"characters\": [{\"name\": \"R\", \"unlock\": \"crystals\", \"price\": 0, "
           "\"videoAds\": 0}]}",
       "/characters/0/unlock"},
      {"{\"bicycles\": [" + bike +
           "], \"characters\": [{\"name\": \"R\", \"unlock\": \"videoAd\", \"price\": 0, "
           "\"videoAds\": 0}]}",
       "a videoAd item needs at least one ad"},
      {"{\"bicycles\": [" + bike +
           "], \"characters\": [{\"name\": \"R\", \"unlock\": \"coins\", \"price\": -3, "
           "\"videoAds\": 0}]}",
       "/characters/0/price: -3 is out of range (expected 0 to 1e+08)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const auto file = Write("garage.json", c.text);
    try {
      cranked::LoadGarageData(file, 1, 1);
      // Reaching the next line means the loader took the broken file, which has to count as a
      // failure of its own because the checks in the handler would not run.
      ADD_FAILURE() << "accepted";
    } catch (const cranked::DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("garage.json"), std::string::npos) << e.what();
    }
    // Placed after the handler so that the file goes whether or not the load threw.
    std::filesystem::remove(file);
  }
}

}  // namespace
