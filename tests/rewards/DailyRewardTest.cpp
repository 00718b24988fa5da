/*
 * Checks the seven-day reward cycle and the box that counts a reward up on screen. The manager
 * derives the claimable day from two stored preferences, the last claimed index and its time,
 * compared with a local clock that the tests set by hand. Claiming credits the balance, stores the
 * claim and opens the box, whose count-up then runs on world time. Tests therefore move the clock,
 * let a few frames pass so that the tiles catch up, and only then read the manager, the tiles or
 * the store. Damaged preferences are written straight into the store to see what the manager makes
 * of them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceFile.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/system/DateTime.h"
#include "platform/system/LocalClock.h"
#include "platform/ui/Outline.h"
#include "player/CurrencyManager.h"
#include "rewards/DailyReward.h"
#include "rewards/DailyRewardManager.h"
#include "rewards/RewardBox.h"
#include "support/TestWorld.h"

using namespace platform;
using namespace cranked;

namespace {

// A hand-built daily panel of seven tiles with a wallet and a reward box, all living in one test
// world. The raw pointers are owned by that world, so they are valid only as long as the fixture
// is.
struct DailyFixture {
  test::TestWorld tw{3};
  CurrencyManager* wallet = nullptr;
  DailyRewardManager* manager = nullptr;
  RewardBox* box = nullptr;
  std::vector<DailyReward*> tiles;
  Label* countdown = nullptr;
  GameObject* claim = nullptr;
  const DateTime start{2026, 12, 1, 9, 0, 0};

  DailyFixture() {
    LocalClock::Of(tw.world()).SetStart(start);
    GameObject& w = GameObject::Create("wallet");
    // All references are assigned between BeginDefer and EndDefer, and the first frame runs only
    // after that, so no component meets a half-wired panel.
    tw->BeginDefer();
    wallet = &w.AddComponent<CurrencyManager>();
    wallet->_coinsPref = "coins";
    GameObject& boxObject = GameObject::Create("RewardBox");
    box = &boxObject.AddComponent<RewardBox>();
    box->cardsFoundText = &GameObject::Create("count", &boxObject.transform()).AddComponent<Label>();
    box->TotalCashText = &GameObject::Create("total", &boxObject.transform()).AddComponent<Label>();
    box->OkBtn = &GameObject::Create("OK", &boxObject.transform());
    // The box starts closed, as the count-up begins when it is activated.
    boxObject.SetActive(false);
    GameObject& panel = GameObject::Create("DailyRewardPanel");
    manager = &panel.AddComponent<DailyRewardManager>();
    countdown = &GameObject::Create("TimeRemaining", &panel.transform()).AddComponent<Label>();
    claim = &GameObject::Create("Claim", &panel.transform());
    manager->TimeRemainingText = countdown;
    manager->reaminigTime = &countdown->gameObject();
    manager->ClaimBtn = claim;
    manager->_Rewardbox = box;
    // Tile i pays 100 * (i + 1), so the amounts run from 100 to 700 and each identifies its day.
    // Index 3 is the one gem tile and pays 400.
    for (int i = 0; i < 7; ++i) {
      GameObject& t = GameObject::Create("Day" + std::to_string(i + 1), &panel.transform());
      t.AddComponent<Outline>();
      auto& tile = t.AddComponent<DailyReward>();
      tile.id = i;
      tile.rewardCount = 100 * (i + 1);
      tile._rewardtype = i == 3 ? DailyReward::RewardType::Gem : DailyReward::RewardType::cash;
      tile.xlock = &GameObject::Create("lock", &t.transform());
      tile.hint = &GameObject::Create("hint", &t.transform());
      tile.tickmark = &GameObject::Create("tick", &t.transform());
      tiles.push_back(&tile);
      manager->_dailyRewards.emplace_back(&tile);
    }
    tw->EndDefer();
    tw.Frame();
  }
  // Sets the clock to `hoursAfterStart` and lets two physics steps run (the tiles follow
  // availability one step late); the clock then reads that time exactly again.
  void At(double hoursAfterStart) {
    auto& clock = LocalClock::Of(tw.world());
    const DateTime t = start.AddSeconds(hoursAfterStart * 3600.0);
    clock.SetStart(t);
    tw.Frames(3);
    clock.SetStart(t);
  }
  // Claim whatever is claimable, let the box count it up and pay, and press OK.
  void ClaimAndCollect() {
    // The claim time is taken here, before the four seconds of counting, so a claim right after
    // At(24) is stamped with exactly 24 hours.
    manager->Claim();
    tw.Seconds(4.0f);
    box->OK();
  }
  // One letter per tile in day order: C claimed, A available, L neither. The tick mark is tested
  // first, so a tile showing both tick and hint reads as C.
  std::string States() const {
    std::string s;
    for (auto* t : tiles) s += t->tickmark->ActiveSelf() ? 'C' : t->hint->ActiveSelf() ? 'A' : 'L';
    return s;
  }
};

}  // namespace

TEST(DailyReward, FirstLaunchClaimsDayOneThroughTheBox) {
  DailyFixture f;
  EXPECT_TRUE(f.manager->isRewardAvailable());
  EXPECT_EQ(f.manager->availableReward, 0);
  EXPECT_TRUE(f.claim->ActiveSelf());
  f.ClaimAndCollect();
  EXPECT_EQ(f.wallet->GetCoins(), 100);
  // The fallback -9 is neither a tile index nor the -1 of a broken streak, so a missing key cannot
  // pass for a stored value.
  EXPECT_EQ(PreferenceStore::ReadInt("lastReward", -9), 0);
  EXPECT_EQ(PreferenceStore::ReadString("lastRewardTime", ""), "2026/12/01 09:00:00");
}

TEST(DailyReward, TheClaimWindowOpensAfterADayAndClosesAfterTwo) {
  DailyFixture f;
  // Three days claimed in a row; the third at T = 48 h.
  f.ClaimAndCollect();
  f.At(24);
  f.ClaimAndCollect();
  f.At(48);
  f.ClaimAndCollect();
  EXPECT_EQ(PreferenceStore::ReadInt("lastReward", -9), 2);
  // A null countdown means the text is not compared for that case.
  struct Case {
    double hours;
    bool available;
    int day;
    const char* countdown;
  };
  const Case cases[] = {
      {48 + 23, false, 3, "01 H 00 m 00 s "},
      {48 + 24, true, 3, nullptr},
      {48 + 47.9, true, 3, nullptr},
      {48 + 48, true, 0, nullptr},
  };
  // The last claim was at 48 h. At 71 h one hour is left, at 72 h index 3 opens, at 95.9 h it is
  // still open, and at 96 h the streak is lost and index 0 is offered. The cases must run in
  // rising order, because the last one resets the stored day.
  for (const Case& c : cases) {
    f.At(c.hours);
    EXPECT_EQ(f.manager->isRewardAvailable(), c.available) << c.hours;
    EXPECT_EQ(f.manager->availableReward, c.day) << c.hours;
    if (c.countdown) {
      EXPECT_EQ(f.countdown->text, c.countdown) << c.hours;
    }
  }
  EXPECT_EQ(PreferenceStore::ReadInt("lastReward", -9), -1);  // the streak broke
}

TEST(DailyReward, AfterDaySevenEveryTileIsClaimedUntilDayOneComesAgain) {
  DailyFixture f;
  for (int day = 0; day < 7; ++day) {
    f.At(24.0 * day);
    f.ClaimAndCollect();
  }
  // One hour after the seventh claim the next day is index 0 again but not yet open, so all tiles
  // keep their ticks. At 24 hours the new round starts: the first tile is available and the other
  // six lock.
  f.At(24.0 * 6 + 1);
  EXPECT_EQ(f.States(), "CCCCCCC");
  EXPECT_FALSE(f.claim->ActiveSelf());
  f.At(24.0 * 7);
  EXPECT_EQ(f.States(), "ALLLLLL");
  // Every day paid its own tile in what the tile shows: the Gem tile in gems.
  EXPECT_EQ(f.wallet->GetCoins(), 100 + 200 + 300 + 500 + 600 + 700);
  EXPECT_EQ(PreferenceStore::ReadInt("Crystals", 0), 400);
}

TEST(DailyReward, TheGrantIsCreditedWithTheClaimInTheSameFlush) {
  // Claim day 1 (coins) and day 4 (a gem tile): the balance holds the grant and nothing is
  // left unflushed the moment Claim returns, before the box counts; a box closed at once
  // (the game quit during the count-up) loses nothing, and one left to finish pays no more.
  struct Case {
    int day;
    const char* key;
    std::int32_t amount;
    bool closeEarly;
  };
  for (const Case& c : {Case{0, "coins", 100, true}, Case{0, "coins", 100, false},
                        Case{3, "Crystals", 400, true}, Case{3, "Crystals", 400, false}}) {
    DailyFixture f;
    if (c.day > 0) {  // the day before was claimed 25 hours ago
      // Index 3 needs index 2 stored as the last claim. A claim 25 hours old lies inside the
      // window from 24 to 48 hours, so the streak holds.
      PreferenceStore::WriteInt("lastReward", c.day - 1);
      PreferenceStore::WriteString("lastRewardTime", LocalClock::Now().AddSeconds(-25 * 3600.0).ToString());
    }
    ASSERT_TRUE(f.manager->isRewardAvailable());
    ASSERT_EQ(f.manager->availableReward, c.day);
    // Read before the claim, so the checks compare the gain and not an assumed starting balance.
    const std::int32_t before = PreferenceStore::ReadInt(c.key, 0);
    f.manager->Claim();
    EXPECT_EQ(PreferenceStore::ReadInt(c.key, 0), before + c.amount) << c.day;
    EXPECT_EQ(PreferenceFile::Of(f.tw.world()).pendingWrites(), 0u) << c.day;
    if (c.closeEarly) {
      // 0.3 seconds is early in the count-up, so the box is closed while it is still running.
      f.tw.Seconds(0.3f);
      f.box->gameObject().SetActive(false);
    }
    f.tw.Seconds(4.0f);
    EXPECT_EQ(PreferenceStore::ReadInt(c.key, 0), before + c.amount) << c.day << " " << c.closeEarly;
    if (!c.closeEarly) {
      // The count ends on the granted amount and the total on the balance after the grant. For a
      // gem tile the total is of gems, not coins.
      EXPECT_EQ(f.box->cardsFoundText->text, std::to_string(c.amount));
      EXPECT_EQ(f.box->TotalCashText->text, std::to_string(before + c.amount));
    }
  }
}

TEST(DailyReward, StoredValuesItCannotUseAreReadSafelyWithOneWarningEach) {
  struct Case {
    const char* what;
    std::function<void(const DateTime& now)> store;
    bool available;
    int day;
    const char* warning;  // the start of the one warning line
  };
  const Case cases[] = {
      {"a claim time in the future counts as a claim now",
       [](const DateTime& now) {
         // Index 2 with a time about nine and a half years ahead: the time is replaced by the
         // present one and the day is kept, so index 3 is next but not yet claimable.
         PreferenceStore::WriteInt("lastReward", 2);
         PreferenceStore::WriteString("lastRewardTime", now.AddSeconds(3.0e8).ToString());
       },
       false, 3, "lastRewardTime"},
      {"a day beyond the table reads as no day claimed",
       [](const DateTime& now) {
         // Thirty hours is inside the claim window, so only the bad index can cause the fall back
         // to index 0. The same age is used in the two cases below for the same reason.
         PreferenceStore::WriteInt("lastReward", 2147483647);
         PreferenceStore::WriteString("lastRewardTime", now.AddSeconds(-30 * 3600.0).ToString());
       },
       true, 0, "lastReward"},
      {"a day below the table reads as no day claimed",
       [](const DateTime& now) {
         PreferenceStore::WriteInt("lastReward", -50);
         PreferenceStore::WriteString("lastRewardTime", now.AddSeconds(-30 * 3600.0).ToString());
       },
       true, 0, "lastReward"},
      {"a day of another type reads as the first day claimed",
       [](const DateTime& now) {
         // Text under a number's key counts as index 0 claimed, not as no claim, so index 1 is on
         // offer.
         PreferenceStore::WriteString("lastReward", "three");
         PreferenceStore::WriteString("lastRewardTime", now.AddSeconds(-30 * 3600.0).ToString());
       },
       true, 1, "lastReward"},
      {"a time that is not a time counts as no claim",
       [](const DateTime&) { PreferenceStore::WriteString("lastRewardTime", "yesterday-ish"); }, true, 0,
       "lastRewardTime"},
  };
  for (const Case& c : cases) {
    DailyFixture f;
    std::vector<std::string> warnings;
    // Registered after the fixture is built, so only warnings caused by the stored values are
    // collected.
    const int listener = Log::AddListener([&](Log::Level level, std::string_view line) {
      if (level == Log::Level::Warning) warnings.emplace_back(line);
    });
    // An unrelated balance that must come through untouched, showing that a bad reward value does
    // not reset other keys.
    PreferenceStore::WriteInt("coins", 777);
    c.store(LocalClock::Now());
    // Remembered after the bad values are stored, so that the cases other than the future one can
    // show the time was not rewritten.
    const std::string time = PreferenceStore::ReadString("lastRewardTime", "");
    f.tw.Seconds(2.0f);  // 100 physics steps, each checking availability
    EXPECT_EQ(f.manager->isRewardAvailable(), c.available) << c.what;
    EXPECT_EQ(f.manager->availableReward, c.day) << c.what;
    ASSERT_EQ(warnings.size(), 1u) << c.what;
    EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << warnings[0];
    EXPECT_EQ(PreferenceStore::ReadInt("coins", 0), 777) << c.what << ": nothing else is overwritten";
    if (std::string(c.what).find("future") != std::string::npos) {
      // Stored as now, so the next day comes 24 hours later rather than in ten years.
      EXPECT_EQ(PreferenceStore::ReadInt("lastReward", -9), 2);
      EXPECT_EQ(f.countdown->text.substr(0, 4), "23 H") << f.countdown->text;
      // 0.01 h is 36 seconds, which covers the short time between the fixture's start and the
      // moment the corrected claim time was stored.
      f.At(24.0 + 0.01);
      EXPECT_TRUE(f.manager->isRewardAvailable());
      EXPECT_EQ(f.manager->availableReward, 3);
    } else {
      EXPECT_EQ(PreferenceStore::ReadString("lastRewardTime", ""), time) << c.what;
    }
    Log::RemoveListener(listener);
  }
}

TEST(DailyReward, AStoredDayAtTheTopOfTheRangeDoesNotOverflow) {
  // A day outside the table reads as no day claimed: day 1 is next, then claimable.
  struct Case {
    double hours;  // after the stored claim
    bool available;
    int day;
  };
  // INT32_MAX plus one does not fit a 32-bit int, so the range has to be checked before the next
  // day is worked out. The claim's age still counts: after 1 hour index 0 is waiting, after 30
  // hours it is claimable.
  for (const Case c : {Case{1, false, 0}, Case{30, true, 0}}) {
    SCOPED_TRACE(c.hours);
    DailyFixture f;
    PreferenceStore::WriteInt("lastReward", INT32_MAX);
    PreferenceStore::WriteString("lastRewardTime", f.start.ToString());
    f.At(c.hours);
    EXPECT_EQ(f.manager->isRewardAvailable(), c.available);
    EXPECT_EQ(f.manager->availableReward, c.day);
  }
}

TEST(DailyReward, AnUnreadableStoredTimeCountsAsNoClaim) {
  DailyFixture f;
  PreferenceStore::WriteString("lastRewardTime", "yesterday-ish");
  EXPECT_TRUE(f.manager->isRewardAvailable());
  EXPECT_EQ(f.manager->availableReward, 0);
}

TEST(RewardBox, CounterStepsShrinkNearTheAmount) {
  // Collects each number the counter shows, starting at 0. The loop ends only because NextCount
  // goes past n once k equals n; a step function that stayed at n would never finish, even for an
  // amount of 0.
  auto sequence = [](int n) {
    std::vector<int> shown;
    for (int k = 0; k <= n; k = RewardBox::NextCount(k, n)) shown.push_back(k);
    return shown;
  };
  std::vector<int> hundred;
  for (int k = 0; k <= 90; k += 10) hundred.push_back(k);
  for (int k = 91; k <= 100; ++k) hundred.push_back(k);
  EXPECT_EQ(sequence(100), hundred);
  // The step follows what is left, not what is shown. With 5500 left it is 1000, with 4500 it is
  // 500, with 2000 it is 100, with 1000 it is 50, with 500 it is 20, with 100 it is 10 and with 10
  // it is 1, so the count lands exactly on 7500.
  std::vector<int> big{0, 1000, 2000, 3000};
  for (int k = 3500; k <= 5500; k += 500) big.push_back(k);
  for (int k = 5600; k <= 6500; k += 100) big.push_back(k);
  for (int k = 6550; k <= 7000; k += 50) big.push_back(k);
  for (int k = 7020; k <= 7400; k += 20) big.push_back(k);
  for (int k = 7410; k <= 7490; k += 10) big.push_back(k);
  for (int k = 7491; k <= 7500; ++k) big.push_back(k);
  EXPECT_EQ(sequence(7500), big);
  EXPECT_EQ(sequence(0), std::vector<int>{0});
}

TEST(RewardBox, ClosingBeforeTheCreditPaysNothing) {
  DailyFixture f;
  GameObject& box = f.box->gameObject();
  // Opened directly and not through Claim, so here the box itself has to credit the coins, which
  // it does only later in the count-up.
  box.SetActive(true);
  f.box->mRewardType = RewardBox::RewardType::coins;
  f.box->Cashtogive = 500;
  f.tw.Seconds(0.5f);
  box.SetActive(false);
  f.tw.Seconds(3.0f);
  EXPECT_EQ(f.wallet->GetCoins(), 0);
  // The reward type and the 500 are still set from before; only the activation is repeated.
  box.SetActive(true);  // opening again restarts and this time pays
  f.tw.Seconds(4.0f);
  EXPECT_EQ(f.wallet->GetCoins(), 500);
  EXPECT_TRUE(f.box->OkBtn->ActiveSelf());
}
