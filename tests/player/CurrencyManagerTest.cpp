/*
 * Tests the wallet and the label that displays its balance, using the preference store as the
 * place where balances live. MakeWallet creates a configured wallet in the current world, so a
 * TestWorld must be alive before it is called. Changes are then followed three ways: through the
 * stored value, through the static change events, and through the label text that CurrencyUi
 * updates. Several cases damage or prefill the store before the wallet wakes, because waking is
 * when defaults are written.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "player/CurrencyManager.h"
#include "player/CurrencyUi.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

using namespace platform;
using cranked::CurrencyManager;
using cranked::CurrencyUi;

namespace {

CurrencyManager& MakeWallet(std::int32_t coinDefault = 0, const std::string& key = "coins") {
  GameObject& g = GameObject::Create("CurrencyManager");
  // Deferring holds back the wallet's start until the key and the defaults are set. Otherwise the
  // first start would run with the component's own values instead of the ones passed in.
  World::Current().BeginDefer();
  auto& wallet = g.AddComponent<CurrencyManager>();
  wallet._coinsPref = key;
  wallet.SetDefaults(coinDefault, 0);
  World::Current().EndDefer();
  return wallet;
}

// Records what the two events announce while alive.
struct Announcements {
  std::vector<std::string> coins, gems;
  int coinId, gemId;
  Announcements() {
    coinId =
        CurrencyManager::coinsChangedEvent.AddListener([this](const std::string& k) { coins.push_back(k); });
    gemId =
        CurrencyManager::gemsChangedEvent.AddListener([this](const std::string& k) { gems.push_back(k); });
  }
  // The events are static and outlive this object, while the listeners hold its address; without
  // removal a later announcement would write into a dead object.
  ~Announcements() {
    CurrencyManager::coinsChangedEvent.RemoveListener(coinId);
    CurrencyManager::gemsChangedEvent.RemoveListener(gemId);
  }
};

}  // namespace

TEST(CurrencyManager, FirstStartWritesTheDefaultOnceEvenWhenASecondWalletWakes) {
  cranked::test::TestWorld tw;
  CurrencyManager& first = MakeWallet(250);
  EXPECT_EQ(PreferenceStore::ReadInt("coins", -1), 250);
  EXPECT_EQ(PreferenceStore::ReadInt("firstTimeUpdate", 0), 1);
  first.AddCoins(5);
  // The Ref turns false once its object is destroyed, which lets the test see the duplicate
  // disappear. Destruction shows after the next frame, so the check waits for one.
  Ref<GameObject> second(MakeWallet(999).gameObject());
  EXPECT_EQ(CurrencyManager::instance.get(), &first);
  // 250 plus the 5 added; the second wallet's default of 999 must not reach the store.
  EXPECT_EQ(PreferenceStore::ReadInt("coins", -1), 255);
  tw.Frame();
  EXPECT_FALSE(second);  // the duplicate destroyed itself
  EXPECT_EQ(first.GetCoins(), 255);
}

TEST(CurrencyManager, ALostFirstStartMarkerNeverResetsAStoredBalance) {
  struct Case {
    bool coinsStored;
    std::int32_t expected;
  };
  // With coins stored, the missing marker alone must not bring back the default, so 4321 stays.
  // With neither present it is a true first start and 250 is written. The marker is set in both
  // cases.
  for (const Case c : {Case{true, 4321}, Case{false, 250}}) {
    SCOPED_TRACE(c.coinsStored);
    cranked::test::TestWorld tw;
    if (c.coinsStored) PreferenceStore::WriteInt("coins", 4321);  // "firstTimeUpdate" is gone
    MakeWallet(250);
    EXPECT_EQ(PreferenceStore::ReadInt("coins", -1), c.expected);
    EXPECT_EQ(PreferenceStore::ReadInt("firstTimeUpdate", 0), 1);
  }
}

TEST(CurrencyManager, SubtractingTheWholeBalanceWorksOneMoreIsRefusedSilently) {
  cranked::test::TestWorld tw;
  CurrencyManager& wallet = MakeWallet(100);
  Announcements heard;
  cranked::test::LogCapture logged;
  const std::vector<std::string>& lines = logged.lines();
  wallet.SubtractCoins(100);
  EXPECT_EQ(wallet.GetCoins(), 0);
  EXPECT_EQ(heard.coins, (std::vector<std::string>{"coins"}));
  wallet.SubtractCoins(1);
  logged.Stop();
  EXPECT_EQ(wallet.GetCoins(), 0);
  // Still the one announcement from the successful payment: a refusal changes nothing and raises
  // no event, it only logs.
  EXPECT_EQ(heard.coins.size(), 1u);
  // The leading apostrophe belongs to the logged text, and the comparison is for the entire line.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "'dont have enough coins"), lines.end());
}

TEST(CurrencyManager, OtherKeysUseTheGemDefaultAndTheOtherEvent) {
  cranked::test::TestWorld tw;
  CurrencyManager& wallet = MakeWallet(500);
  // Sets the gem default after the wallet has started. Crystals has no stored balance, so the
  // addition begins at 7 and stores 10.
  wallet.SetDefaults(500, 7);
  Announcements heard;
  wallet.AddCurrency("Crystals", 3);
  EXPECT_EQ(PreferenceStore::ReadInt("Crystals", 0), 10);
  EXPECT_EQ(heard.gems, (std::vector<std::string>{"Crystals"}));
  EXPECT_TRUE(heard.coins.empty());
}

TEST(CurrencyManager, AdditionsSaturateInsteadOfWrapping) {
  cranked::test::TestWorld tw;
  CurrencyManager& wallet = MakeWallet(INT32_MAX - 5);
  // The sum would pass the largest 32-bit value by 95, so the balance has to stop at the limit.
  wallet.AddCoins(100);
  EXPECT_EQ(wallet.GetCoins(), INT32_MAX);
}

TEST(CurrencyUi, ShowsTheBalanceThenOnlyChangesHeardWhileEnabled) {
  cranked::test::TestWorld tw;
  CurrencyManager& wallet = MakeWallet(40);
  GameObject& g = GameObject::Create("coins");
  auto& label = g.AddComponent<Label>();
  auto& ui = g.AddComponent<CurrencyUi>();
  ui._coinsText = &label;
  tw.Frame();
  EXPECT_EQ(label.text, "40");
  wallet.AddCoins(2);
  // No frame runs between the payment and this check, so the label must update from the event
  // itself.
  EXPECT_EQ(label.text, "42");
  ui.SetEnabled(false);
  wallet.AddCoins(8);
  ui.SetEnabled(true);
  tw.Frame();
  EXPECT_EQ(label.text, "42");  // missed while disabled
  wallet.AddCoins(1);
  // The label shows the current balance and does not add the change to its old text: 42 plus the
  // missed 8 plus 1 gives 51.
  EXPECT_EQ(label.text, "51");
}

namespace {

TEST(CurrencyManager, DamagedBalancesReadSafelyWithOneWarningEach) {
  // A negative balance counts as 0 and a balance stored as text reads as its default; each
  // says so once however often the labels read it, and nothing else in the store changes.
  struct Case {
    const char* key;
    // A callable, so that the damage is written inside the fresh world of its own case and not
    // when the table is built.
    std::function<void()> store;
    std::int32_t reads;  // what every read answers
  };
  const Case cases[] = {
      {"coins", [] { PreferenceStore::WriteInt("coins", -500); }, 0},
      {"Crystals", [] { PreferenceStore::WriteInt("Crystals", -1); }, 0},
      {"coins", [] { PreferenceStore::WriteString("coins", "lots"); }, 0},
      {"Xp", [] { PreferenceStore::WriteFloat("Xp", 12.5f); }, 0},
  };
  for (const Case& c : cases) {
    cranked::test::TestWorld tw;
    std::vector<std::string> warnings;
    const int listener = Log::AddListener([&](Log::Level level, std::string_view line) {
      if (level == Log::Level::Warning) warnings.emplace_back(line);
    });
    // The marker makes this a store that has been started before; the level key is unrelated and
    // is checked later to be untouched.
    PreferenceStore::WriteInt("firstTimeUpdate", 1);
    PreferenceStore::WriteInt("lvlunlock3", 1);
    c.store();
    // Both defaults are 0 here, so the entries of a wrong type read as 0 through the default,
    // while the negative ones are raised to 0.
    CurrencyManager& wallet = MakeWallet();
    GameObject& label = GameObject::Create("label");
    auto& ui = label.AddComponent<CurrencyUi>();
    ui._coinsText = &GameObject::Create("text", &label.transform()).AddComponent<Label>();
    ui._currencyPref = c.key;
    // The wallet is read on each of the 120 frames beside the label's own reads, so a warning
    // given per read would show up in the count.
    for (int frame = 0; frame < 120; ++frame) {
      EXPECT_EQ(wallet.GetBalance(c.key), c.reads) << c.key;
      tw.Frame();
    }
    EXPECT_EQ(ui._coinsText->text, std::to_string(c.reads)) << c.key;
    EXPECT_EQ(warnings.size(), 1u) << c.key;
    EXPECT_EQ(PreferenceStore::ReadInt("lvlunlock3", 0), 1);
    // A payment starts from the safe value and writes over the damage.
    wallet.AddCurrency(c.key, 50);
    // 0 plus 50, not -500 plus 50. The fallback of -9 would expose a value that is missing or
    // still not an integer.
    EXPECT_EQ(PreferenceStore::ReadInt(c.key, -9), 50) << c.key;
    EXPECT_EQ(ui._coinsText->text, "50") << c.key;
    // The listener refers to this iteration's warnings vector, so it has to go before that vector
    // does.
    Log::RemoveListener(listener);
  }
}

}  // namespace
