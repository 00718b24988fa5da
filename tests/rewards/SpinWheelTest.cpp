/*
 * Drives the prize wheel and the manager that offers free and paid spins, checking results through
 * the wallet, the preference store and the label texts. WheelFixture sets the world's clock,
 * builds wallet and wheel, then runs one frame so the wheel can derive its sectors; ManagerFixture
 * extends it with a manager and its buttons and labels. World time advances through Frame, Frames
 * and Seconds, while the local clock can also be moved on its own, which lets a day's wait be
 * tested in a few frames.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "platform/core/World.h"
#include "platform/math/Curve.h"
#include "platform/math/Math.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/system/DateTime.h"
#include "platform/system/LocalClock.h"
#include "player/CurrencyManager.h"
#include "rewards/SpinManager.h"
#include "rewards/SpinWheel.h"
#include "support/TestWorld.h"

using namespace platform;
using namespace cranked;

namespace {

// The key serves as display name and as preference key, so it is copied into _name before being
// moved into prefsValue. With add false the payout writes the value instead of adding it to what
// is stored.
Vorr_Reward Prize(std::string key, std::int32_t value, std::int32_t priority, bool add = true) {
  Vorr_Reward p;
  p._name = key;
  p.prefsValue = std::move(key);
  p.value = value;
  p.priority = priority;
  p.addValue = add;
  return p;
}

// A wallet on "coins", a clock at a known time, and a wheel with the given prizes.
struct WheelFixture {
  test::TestWorld tw{7};
  CurrencyManager* wallet = nullptr;
  SpinWheel* wheel = nullptr;

  explicit WheelFixture(std::vector<Vorr_Reward> prizes) {
    LocalClock::Of(tw.world()).SetStart(DateTime(2026, 12, 24, 12, 0, 0));
    GameObject& w = GameObject::Create("wallet");
    tw->BeginDefer();
    wallet = &w.AddComponent<CurrencyManager>();
    wallet->_coinsPref = "coins";
    tw->EndDefer();
    wheel = &GameObject::Create("wheel").AddComponent<SpinWheel>();
    // Prizes and curves must be in place before the frame below, because the sector angle and draw
    // table are worked out from them there.
    wheel->prize = std::move(prizes);
    wheel->animationCurves = {Curve::Linear(0, 0, 1, 1), Curve::EaseInOut(0, 0, 1, 1)};
    tw.Frame();  // Start: sectors, angle, draw table
  }
};

}  // namespace

TEST(SpinWheel, DrawFollowsPrioritiesAndZeroNeverWins) {
  WheelFixture f({Prize("a", 1, 100), Prize("b", 1, 300), Prize("c", 1, 0)});
  std::map<int, int> count;
  // The priorities sum to 400, so the expected shares are 100/400 = 0.25 and 300/400 = 0.75. Over
  // 20000 draws the standard deviation of a share is about 0.003, which leaves the 0.02 tolerance
  // more than six deviations wide.
  const int draws = 20000;
  for (int i = 0; i < draws; ++i) ++count[f.wheel->GetRewardNumber()];
  EXPECT_NEAR(count[0] / double(draws), 0.25, 0.02);
  EXPECT_NEAR(count[1] / double(draws), 0.75, 0.02);
  EXPECT_EQ(count[2], 0);
  // A prize that cannot win still takes up a sector: 360 / 3 = 120.
  EXPECT_FLOAT_EQ(f.wheel->anglePerItem, 120.0f);
}

TEST(SpinWheel, AlwaysStopsOnTheDrawnSectorAfterThreeToEightTurnsAndPaysOnce) {
  WheelFixture f({Prize("coins", 50, 100), Prize("Crystals", 5, 100), Prize("Xp", 7, 100),
                  Prize("coins", 200, 100), Prize("Crystals", 1, 100), Prize("Xp", 2, 100),
                  Prize("coins", 10, 100), Prize("uWeapon3", 1, 100, false)});
  EXPECT_FLOAT_EQ(f.wheel->anglePerItem, 45.0f);
  for (int spin = 0; spin < 6; ++spin) {
    // Balances are read before the spin, so the exact comparisons below would also catch a charge
    // for Spin(0) or a second payout.
    const std::int32_t coinsBefore = f.wallet->GetCoins();
    const std::int32_t gemsBefore = PreferenceStore::ReadInt("Crystals", 0);
    f.wheel->Spin(0);
    ASSERT_TRUE(f.wheel->spinning);
    EXPECT_GE(f.wheel->randomTime, 3);
    EXPECT_LE(f.wheel->randomTime, 8);
    // The wait scales with the drawn turns, from 3 * 1.5 + 0.2 = 4.7 s up to 12.2 s for eight.
    f.tw.Seconds(f.wheel->randomTime * 1.5f + 0.2f);
    ASSERT_FALSE(f.wheel->spinning);
    const float z = eul(f.wheel->transform().localRotation()).z;
    // Comparing through DeltaAngle ignores whole turns and the wrap at 360: for item 0, a reading
    // of 359.98 is 0.02 off, not 359.98.
    EXPECT_NEAR(DeltaAngle(z, f.wheel->itemNumber * 45.0f), 0.0f, 0.05f);
    const Vorr_Reward& won = f.wheel->prize[static_cast<std::size_t>(f.wheel->itemNumber)];
    if (won.prefsValue == "coins") {
      EXPECT_EQ(f.wallet->GetCoins(), coinsBefore + won.value);
    }
    if (won.prefsValue == "Crystals") {
      EXPECT_EQ(PreferenceStore::ReadInt("Crystals", 0), gemsBefore + won.value);
    }
  }
}

TEST(SpinWheel, AnUnlockPrizeSetsTheKeyAndAPaidSpinCharges) {
  // With a single prize the draw has one possible result.
  WheelFixture f({Prize("uWeapon3", 1, 100, false)});
  f.wallet->AddCoins(150);
  f.wheel->Spin(1);
  // No frame has run since Spin(1), so the 100 coins are taken at the press, not when the wheel
  // stops.
  EXPECT_EQ(f.wallet->GetCoins(), 50);
  // Longer than the 12.2 s that an eight-turn spin is given above.
  f.tw.Seconds(13.0f);
  EXPECT_EQ(PreferenceStore::ReadInt("uWeapon3", 0), 1);
  f.wheel->GiveReward();  // again: set, not added
  EXPECT_EQ(PreferenceStore::ReadInt("uWeapon3", 0), 1);
}

namespace {
struct ManagerFixture : WheelFixture {
  SpinManager* manager = nullptr;
  Label* timeText = nullptr;
  Label* mainText = nullptr;
  GameObject* freeBtn = nullptr;
  GameObject* paidBtn = nullptr;
  GameObject* adBtn = nullptr;
  GameObject* refusal = nullptr;

  ManagerFixture() : WheelFixture({Prize("coins", 10, 100)}) {
    GameObject& g = GameObject::Create("SpinManager");
    tw->BeginDefer();
    manager = &g.AddComponent<SpinManager>();
    // Milliseconds: 86,400,000 for a day, a value a float holds exactly.
    manager->TimeToOpen = 24.0f * 3600.0f * 1000.0f;
    timeText = &GameObject::Create("timeText").AddComponent<Label>();
    mainText = &GameObject::Create("MainTimeTxt").AddComponent<Label>();
    freeBtn = &GameObject::Create("UseFreeSpin");
    paidBtn = &GameObject::Create("UsePaidSpin");
    adBtn = &GameObject::Create("AdSpin");
    refusal = &GameObject::Create("NotEnoughCoins");
    // Hidden from the start, so a test that finds it active knows the manager showed it.
    refusal->SetActive(false);
    manager->timeText = timeText;
    manager->MainTimeTxt = mainText;
    manager->FreeSpinBtn = freeBtn;
    manager->SpinBtn = paidBtn;
    manager->AdSpinBtn = adBtn;
    manager->_spinWheel = wheel;
    manager->_notEnoughCoins = refusal;
    tw->EndDefer();
  }
};
}  // namespace

TEST(SpinManager, FirstLaunchOffersAFreeSpinThenCountsDownTheDay) {
  ManagerFixture f;
  f.tw.Frame();
  EXPECT_EQ(PreferenceStore::ReadInt("hasFreeSpin", 0), 1);
  EXPECT_EQ(f.mainText->text, "SPIN NOW !");
  EXPECT_EQ(f.mainText->color, (Color{0, 1, 0, 1}));
  // Read just before the spin is used, so the clock can be set 3600 s past it: 86400 - 3600 =
  // 82800 s left, shown as 23h 00m 00s.
  const DateTime used = LocalClock::Now();
  f.manager->UseFreeSpin();
  // The fallback is 1 here and 0 above, so a missing key fails either check.
  EXPECT_EQ(PreferenceStore::ReadInt("hasFreeSpin", 1), 0);
  EXPECT_FALSE(f.freeBtn->ActiveSelf());
  EXPECT_TRUE(f.paidBtn->ActiveSelf());
  LocalClock::Of(f.tw.world()).SetStart(used.AddSeconds(3600.0));  // exactly an hour later
  f.manager->UpdateText();
  EXPECT_EQ(f.timeText->text, "23h 00m 00s");
  EXPECT_EQ(f.mainText->text, "23h 00m 00s");
  f.tw.Frames(3);  // the physics steps keep counting down
  // A few frames take the remainder just under 82800 s, and the text drops the fraction instead of
  // rounding it up.
  EXPECT_EQ(f.mainText->text, "22h 59m 59s");
  LocalClock::Of(f.tw.world()).Advance(23.0 * 3600.0);
  f.tw.Frames(2);
  EXPECT_EQ(f.timeText->text, "00:00:00");
  EXPECT_EQ(f.mainText->text, "SPIN NOW !");
  EXPECT_TRUE(f.freeBtn->ActiveSelf());
}

TEST(SpinManager, AClockSetBackMakesTheFreeSpinAvailable) {
  ManagerFixture f;
  f.tw.Frame();
  f.manager->UseFreeSpin();
  f.tw.Seconds(10.0f);
  EXPECT_FALSE(f.manager->HasFreeSpin());
  // Ten seconds on and two hours back puts the clock 7190 s before the recorded use. A negative
  // elapsed time has to count as available, or the player would wait longer than a day.
  LocalClock::Of(f.tw.world()).Advance(-7200.0);
  EXPECT_TRUE(f.manager->HasFreeSpin());
}

TEST(SpinManager, APaidSpinWithoutTheCoinsIsRefusedAndAFreeSpinPressDuringASpinChangesNothing) {
  ManagerFixture f;
  f.tw.Frame();
  // One coin short of the price of 100; the single coin added later makes the same press succeed.
  f.wallet->AddCoins(99);
  f.manager->UsePaidSpin();
  EXPECT_FALSE(f.wheel->spinning);
  EXPECT_TRUE(f.refusal->ActiveSelf());
  EXPECT_EQ(f.wallet->GetCoins(), 99);
  f.tw.Seconds(2.1f);
  EXPECT_FALSE(f.refusal->ActiveSelf());

  f.wallet->AddCoins(1);
  f.manager->UsePaidSpin();
  EXPECT_TRUE(f.wheel->spinning);
  EXPECT_EQ(f.wallet->GetCoins(), 0);
  // The free spin is still unused at this point. A press while the wheel turns must neither clear
  // the flag nor write a new time, or the player would lose the free spin for nothing.
  const std::string stamp = PreferenceStore::ReadString("lastFreeSpinUsed", "");
  f.manager->UseFreeSpin();
  EXPECT_EQ(PreferenceStore::ReadInt("hasFreeSpin", 0), 1);
  EXPECT_EQ(PreferenceStore::ReadString("lastFreeSpinUsed", ""), stamp);
}
