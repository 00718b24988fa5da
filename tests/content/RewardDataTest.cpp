/*
 * Checks the reward loaders from both sides: the shipped prize and daily reward files must load
 * with the contents asserted here, and malformed files must be refused with a DataError. The
 * malformed JSON goes through a real file in a temporary folder, because the loaders take a path
 * and the error has to contain the file's name as well as the field and the reason.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/loaders/DataPaths.h"
#include "content/loaders/DataReader.h"
#include "content/loaders/RewardData.h"
#include "support/TempDir.h"

using namespace cranked;

TEST(RewardData, TheShippedWheelAndStreakLoad) {
  const PrizeTable wheel = LoadPrizeTable(DataFile("prizes.json"));
  EXPECT_EQ(wheel.prizes.size(), 8u);
  EXPECT_GE(wheel.curves.size(), 3u);
  EXPECT_FLOAT_EQ(wheel.freeSpinPeriodMs, 86'400'000.0f);
  bool unlocksABicycle = false;
  // rfind with position 0 can match only at the start, so this is a prefix test; one matching
  // prize with addValue false is enough.
  for (const auto& p : wheel.prizes) unlocksABicycle |= p.prefsValue.rfind("uWeapon", 0) == 0 && !p.addValue;
  EXPECT_TRUE(unlocksABicycle);
  const auto days = LoadDailyRewards(DataFile("daily-rewards.json"));
  ASSERT_EQ(days.size(), 7u);
  for (std::size_t i = 1; i < days.size(); ++i) EXPECT_GT(days[i].coins, days[i - 1].coins);
}

TEST(RewardData, BrokenFilesSayWhereAndWhy) {
  const cranked::test::TempDir dir;
  struct Case {
    const char* json;
    const char* message;
    bool prizes;
  };
  // The last two rows both hold a single day, yet the second expects the complaint about coins, so
  // a bad entry must be reported ahead of the wrong count.
  const Case cases[] = {
      {R"({"freeSpinPeriodHours":24,"prizes":[{"name":"a","value":1,"prefsValue":"coins","priority":0}],
           "curves":[{"keys":[[0,0],[1,1]]}]})",
       "/prizes: no prize has a positive priority", true},
      {R"({"freeSpinPeriodHours":24,"prizes":[{"name":"a","value":1,"prefsValue":"coins"}],
           "curves":[{"keys":[[0,0],[1,0.5]]}]})",
       "/curves/0/keys: must run from 0 at time 0 to 1 at time 1", true},
      {R"({"freeSpinPeriodHours":0,"prizes":[],"curves":[]})",
       "/freeSpinPeriodHours: 0 is out of range (expected 0.01 to 8760)", true},
      {R"({"days":[{"coins":1}]})", "/days: must hold seven days, found 1", false},
      {R"({"days":[{"coins":"lots"}]})", "/days/0/coins: expected a whole number", false},
  };
  for (const Case& c : cases) {
    const auto file = dir / "broken.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // loader opens the file; each case overwrites the previous one.
    std::ofstream(file) << c.json;
    try {
      if (c.prizes) {
        LoadPrizeTable(file);
      } else {
        LoadDailyRewards(file);
      }
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos) << e.what();
    }
  }
}
