/*
 * Checks the way from a rewarded-ad request to its grant: RewardedAdManager takes a request with
 * an identifier, the network plays the ad, and RewardAdPanels turns the identifier into coins, a
 * stored flag or a call to another part of the game. RewardScene builds these pieces together and
 * replaces the calls to the menu and race with entries in a list. Tests advance the clock in steps
 * slightly longer than the 0.5 s load and the 0.5 s showing, and then look at the panels, the
 * wallet, the preferences and the log. Some tests call the panels directly and need no ad.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/RewardAdPanels.h"
#include "ads/RewardedAdManager.h"
#include "platform/ads/AdNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/system/Reachability.h"
#include "platform/ui/Label.h"
#include "player/CurrencyManager.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace cranked {
namespace {

using platform::AdNetwork;
using platform::GameObject;
using platform::PreferenceStore;
using test::LogCapture;
using test::TestWorld;

constexpr int kMenuScene = 1;
constexpr int kGameplayScene = 2;

// A scene that offers rewards: the wallet, the dispatcher with its three panels and the
// menu's watch-ad-for-coins offer, and the rewarded-ad manager. Loads take 0.5 s and a
// shown ad resolves 0.5 s later by the watch policy.
struct RewardScene {
  TestWorld w;
  // Has to be declared after the world, because members are initialised in declaration order and
  // this one reads the world.
  AdNetwork& net = AdNetwork::Of(w.world());
  RewardAdPanels* panels = nullptr;
  RewardedAdManager* manager = nullptr;
  GameObject* coinsOffer = nullptr;
  std::vector<std::string> granted;  // what the menu and race seams were asked to do

  // Ends after a single frame, when the first ad has been requested but its 0.5 s load is not
  // over. A test that needs a ready ad must wait first, and one that needs a missing ad can ask at
  // once.
  explicit RewardScene(int sceneIndex, const char* watch = "complete") {
    platform::Reachability::SetOverride(true);
    EXPECT_EQ(net.Configure(std::string("latency=0.5,watch=") + watch), "");
    w->ActivateScene(w->NewScene("Scene", sceneIndex));
    auto& wallet = GameObject::Create("CurrencyManager").AddComponent<CurrencyManager>();
    wallet._coinsPref = "Coins";
    GameObject& holder = GameObject::Create("RewardAdPanels");
    panels = &holder.AddComponent<RewardAdPanels>();
    // Pairs the address of each panel field with an object name, so one loop can create the three
    // panels, hide them and store them.
    for (auto [field, name] :
         {std::pair{&panels->reward, "RewardPanel"}, std::pair{&panels->skipped, "SkippedPanel"},
          std::pair{&panels->failed, "NoAdPanel"}}) {
      GameObject& p = GameObject::Create(name);
      p.SetActive(false);
      *field = &p;
    }
    coinsOffer = &GameObject::Create("WatchAdToGetCoins");
    // Unlike the seams below, this one returns an object and does not record anything. The coin
    // reward hides that object, so tests look at its active state.
    panels->watchAdToGetCoins = [this] { return coinsOffer; };
    panels->unlockLevelWithAd = [this] { granted.push_back("level"); };
    panels->cycleWatchedAd = [this] { granted.push_back("cycle"); };
    panels->characterWatchedAd = [this] { granted.push_back("character"); };
    panels->reward2xCo = [this] { granted.push_back("2x"); };
    panels->reward3xCo = [this] { granted.push_back("3x"); };
    panels->giveExtraRespawnChance = [this] { granted.push_back("respawn"); };
    manager = &GameObject::Create("RewardedAdManager").AddComponent<RewardedAdManager>();
    manager->rewardedAdId = "prod/rewarded";
    w.Frame();  // first frame: both publish themselves and the first ad loads
  }
  int Coins() const { return CurrencyManager::instance->GetCoins(); }
  // Reads the stored preference itself, which is where the grant leaves the free spin.
  bool FreeSpin() const { return PreferenceStore::ReadInt("hasFreeSpin", 0) == 1; }
  bool Shown(const platform::Ref<GameObject>& panel) const { return panel->ActiveSelf(); }
};

// A request made without an ad is dropped and not queued: the reload it starts finishes well
// within the 2 s, yet nothing plays and no free spin is stored.
TEST(RewardedAds, ARequestWithNoAdLoadedGrantsNothingEvenWhenTheReloadFillsSoonAfter) {
  LogCapture log;
  RewardScene s(kMenuScene);
  ASSERT_FALSE(s.manager->rewardedAd->IsLoaded());
  s.manager->ShowRewardedAd(6);
  EXPECT_TRUE(log.Has("NotLoaded"));
  EXPECT_TRUE(s.Shown(s.panels->failed)) << "the menu says so, as the ride does";
  EXPECT_TRUE(s.manager->rewardedAd->loading()) << "a reload starts";
  s.w.Seconds(2.0f);
  EXPECT_TRUE(s.manager->rewardedAd->IsLoaded());
  EXPECT_FALSE(s.net.presentation().has_value());
  EXPECT_FALSE(s.FreeSpin());
}

TEST(RewardedAds, EveryRequestThatPlaysNothingSaysWhy) {
  // Offline, no ad loaded yet, or the ad closed before its end: each shows its note at
  // once, in the menu as in the ride.
  struct Case {
    int scene;
    bool online;
    const char* watch;
    bool waitForLoad;
    const char* panel;  // "failed" or "skipped"
    const char* text;   // the failed panel's line: "offline" or "no ad"
  };
  // Offline rows wait for the load as well, so that a missing connection is the reason given and
  // not an ad still on its way. The one row that does not wait gives the no-ad text.
  const Case cases[] = {
      {kMenuScene, false, "complete", true, "failed", "offline"},
      {kGameplayScene, false, "complete", true, "failed", "offline"},
      {kMenuScene, true, "complete", false, "failed", "no ad"},
      {kMenuScene, true, "skip", true, "skipped", ""},
      {kGameplayScene, true, "skip", true, "skipped", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scene << " online=" << c.online << " " << c.watch);
    RewardScene s(c.scene, c.watch);
    // The failed panel serves two reasons with different texts, so it needs a label beneath it
    // where the chosen line can be read.
    GameObject& line = GameObject::Create("Text", &s.panels->failed->transform());
    auto& label = line.AddComponent<platform::Label>();
    // Changed only after the scene is built, so the first load starts online and the connection is
    // judged as it stands at the request.
    platform::Reachability::SetOverride(c.online);
    if (c.waitForLoad) s.w.Seconds(0.6f);
    s.manager->ShowRewardedAd(5);
    // A skipped ad is known only when its 0.5 s showing ends, hence 0.7 s. The failed notes appear
    // at once, and 0.1 s is enough for them.
    s.w.Seconds(std::string(c.panel) == "skipped" ? 0.7f : 0.1f);
    EXPECT_EQ(s.Shown(s.panels->failed), std::string(c.panel) == "failed");
    EXPECT_EQ(s.Shown(s.panels->skipped), std::string(c.panel) == "skipped");
    EXPECT_FALSE(s.Shown(s.panels->reward));
    if (std::string(c.text) == "offline") {
      EXPECT_EQ(label.text, s.panels->offlineText);
    } else if (std::string(c.text) == "no ad") {
      EXPECT_EQ(label.text, s.panels->noAdText);
    }
    EXPECT_TRUE(s.granted.empty());
    // The override is static, so it is restored after each row.
    platform::Reachability::SetOverride(true);
  }
}

// Brackets the 2 s showing: the panel is still up at 1.9 s and gone at 2.1 s. No reward is
// recorded at any point.
TEST(RewardedAds, InTheGameplaySceneAMissingAdShowsTheNoAdPanelForTwoSeconds) {
  RewardScene s(kGameplayScene);
  s.manager->ShowRewardedAd(7);
  EXPECT_TRUE(s.Shown(s.panels->failed));
  s.w.Seconds(1.9f);
  EXPECT_TRUE(s.Shown(s.panels->failed));
  s.w.Seconds(0.2f);
  EXPECT_FALSE(s.Shown(s.panels->failed));
  EXPECT_TRUE(s.granted.empty());
}

// Identifier 6 would store a free spin and 5 adds 1000 coins. Both are requested before the ad
// ends, and the single reward follows the later one: the coins arrive and the spin does not.
TEST(RewardedAds, AnEarnedRewardGrantsTheLatestRequestThenShowsThePanelAndLoadsTheNextAd) {
  LogCapture log;
  RewardScene s(kMenuScene);
  const int before = s.Coins();
  s.w.Seconds(0.6f);
  EXPECT_TRUE(log.Has("HandleRewardedAdLoaded"));
  s.manager->ShowRewardedAd(6);  // shown
  EXPECT_TRUE(log.Has("AdLoaded"));
  s.manager->ShowRewardedAd(5);  // a second request before the reward: it wins
  // Read after both requests and used only as an address, to show that the reward replaces the ad
  // with a new one.
  const platform::RewardedAd* shown = s.manager->rewardedAd.get();
  s.w.Seconds(0.6f);
  EXPECT_EQ(s.Coins(), before + 1000);
  EXPECT_FALSE(s.FreeSpin());
  EXPECT_TRUE(s.Shown(s.panels->reward));
  EXPECT_EQ(log.Count("RewardGiven"), 1);
  EXPECT_EQ(log.Count("HandleUserEarnedReward"), 1);
  EXPECT_NE(s.manager->rewardedAd.get(), shown) << "the next ad is requested at once";
  EXPECT_TRUE(s.manager->rewardedAd->loading());

  // The replacement needs its own 0.5 s load before it can be shown. The request that follows
  // carries 6, and this time the free spin is stored.
  s.w.Seconds(0.6f);
  s.manager->ShowRewardedAd(6);  // a second reward follows as soon as the network fills
  s.w.Seconds(0.6f);
  EXPECT_TRUE(s.FreeSpin());
  EXPECT_EQ(log.Count("RewardGiven"), 2);
}

// After a skip the same ad object stays in place, neither loaded nor loading. A new load starts
// with a later request that finds no ad ready.
TEST(RewardedAds, ASkippedAdGrantsNothingAndDoesNotReload) {
  RewardScene s(kMenuScene, "skip");
  const int before = s.Coins();
  s.w.Seconds(0.6f);
  s.manager->ShowRewardedAd(5);
  const platform::RewardedAd* shown = s.manager->rewardedAd.get();
  s.w.Seconds(1.0f);
  EXPECT_FALSE(s.net.presentation().has_value());
  EXPECT_EQ(s.Coins(), before);
  EXPECT_EQ(s.manager->rewardedAd.get(), shown);
  EXPECT_FALSE(s.manager->rewardedAd->IsLoaded() || s.manager->rewardedAd->loading());
  EXPECT_FALSE(s.Shown(s.panels->reward));
}

// The switch is read when an ad is created, so changing it affects the next CreateRewardedAd and
// not the ad already held. Without an AdsManager the production unit is used.
TEST(RewardedAds, TheTestSwitchOfTheAdsManagerPicksTheTestRewardedUnit) {
  RewardScene s(kMenuScene);
  EXPECT_EQ(s.manager->rewardedAd->unitId(), "prod/rewarded") << "no AdsManager: production units";
  auto& ads = GameObject::Create("AdsManager").AddComponent<AdsManager>();
  for (bool test : {true, false}) {
    ads.showTestAds = test;
    s.manager->CreateRewardedAd();
    EXPECT_EQ(s.manager->rewardedAd->unitId(),
              test ? std::string(AdNetwork::kTestRewardedUnit) : "prod/rewarded");
  }
}

TEST(RewardedAds, EachIdentifierGrantsItsRowAndNothingElse) {
  struct Case {
    int id;
    std::vector<std::string> seams;
    int coins;
    bool freeSpin;
    bool offerHidden;
  };
  // Identifiers 0 to 4 and 7 call one seam each, 5 adds 1000 coins and hides the offer, and 6
  // stores the free spin. The values 8 and -1 lie just outside that range and must change nothing.
  const std::vector<Case> cases = {
      {0, {"level"}, 0, false, false}, {1, {"cycle"}, 0, false, false},   {2, {"character"}, 0, false, false},
      {3, {"2x"}, 0, false, false},    {4, {"3x"}, 0, false, false},      {5, {}, 1000, false, true},
      {6, {}, 0, true, false},         {7, {"respawn"}, 0, false, false}, {8, {}, 0, false, false},
      {-1, {}, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    RewardScene s(kMenuScene);
    const int before = s.Coins();
    // Called directly, without an ad, so a row tests only how the identifier is mapped to its
    // grant.
    s.panels->CheckAndGiveReward(c.id);
    EXPECT_EQ(s.granted, c.seams);
    EXPECT_EQ(s.Coins() - before, c.coins);
    EXPECT_EQ(s.FreeSpin(), c.freeSpin);
    EXPECT_EQ(s.coinsOffer->ActiveSelf(), !c.offerHidden);
  }
}

// Each row holds a member function of the manager and the panel field it should lead to, so the
// test covers the link between the two objects as well as the log line.
TEST(RewardedAds, TheSceneCanShowTheSkippedAndNoAdPanels) {
  struct Case {
    void (RewardedAdManager::*call)();
    platform::Ref<GameObject> RewardAdPanels::*panel;
    const char* line;
  };
  const Case cases[] = {{&RewardedAdManager::AdSkipped, &RewardAdPanels::skipped, "Ad Skipped"},
                        {&RewardedAdManager::NoAdAvailablee, &RewardAdPanels::failed, "No Ad"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    LogCapture log;
    RewardScene s(kMenuScene);
    (s.manager->*c.call)();
    EXPECT_TRUE(s.Shown(s.panels->*c.panel));
    EXPECT_TRUE(log.Has(c.line));
  }
}

TEST(RewardAdPanels, FreeSpinIsAFlagAndGameplayCoinsTouchNoPanel) {
  RewardScene s(kGameplayScene);
  PreferenceStore::WriteInt("hasFreeSpin", 1);
  // The flag is already 1 and must stay 1: a grant sets it and does not count up.
  s.panels->_1FreeSpin();
  EXPECT_EQ(PreferenceStore::ReadInt("hasFreeSpin", 0), 1) << "a pending free spin is not doubled";
  const int before = s.Coins();
  // Adds the same 1000 coins as identifier 5 but leaves the menu's offer visible.
  s.panels->FreeCoinsAddGamePLay();
  EXPECT_EQ(s.Coins(), before + 1000);
  EXPECT_TRUE(s.coinsOffer->ActiveSelf());
}

// Takes away the targets of identifiers 0 and 5 and requests both. Each grant then writes a line
// naming what was not assigned.
TEST(RewardAdPanels, AGrantWithNothingToActOnIsOnlyLogged) {
  LogCapture log;
  RewardScene s(kGameplayScene);
  s.panels->unlockLevelWithAd = nullptr;  // no level list in the gameplay scene
  s.panels->watchAdToGetCoins = nullptr;
  s.panels->CheckAndGiveReward(0);
  s.panels->CheckAndGiveReward(5);
  EXPECT_TRUE(log.Has("LevelSelManager is not assigned"));
  EXPECT_TRUE(log.Has("WatchAdToGetCoins is not assigned"));
}

// Calls at 0 s and 1 s start two separate 2 s routines. The first hides the panel at 2 s, so it is
// gone at 2.1 s although the second call is only 1.1 s old. The second routine ends at 3 s and
// finds it hidden already.
TEST(RewardAdPanels, EachPanelShowsForTwoSecondsAndOverlappingCallsEachHideAtTheirOwnMark) {
  RewardScene s(kMenuScene);
  struct Case {
    void (RewardAdPanels::*show)();
    platform::Ref<GameObject> RewardAdPanels::*panel;
  };
  const Case cases[] = {{&RewardAdPanels::RewardSuccess, &RewardAdPanels::reward},
                        {&RewardAdPanels::SkippedAd, &RewardAdPanels::skipped},
                        {&RewardAdPanels::NoAdAvailable, &RewardAdPanels::failed}};
  for (const Case& c : cases) {
    const platform::Ref<GameObject>& panel = s.panels->*c.panel;
    SCOPED_TRACE(panel->name());
    (s.panels->*c.show)();
    EXPECT_TRUE(panel->ActiveSelf());
    s.w.Seconds(1.0f);
    (s.panels->*c.show)();  // a second call does not extend the first
    s.w.Seconds(1.1f);
    EXPECT_FALSE(panel->ActiveSelf()) << "the first routine hid it at its 2-second mark";
    // Runs past the second routine's mark, to 3.1 s, so nothing is pending when the next panel is
    // tested.
    s.w.Seconds(1.0f);
    EXPECT_FALSE(panel->ActiveSelf());
  }
}

// The 2 s are counted in game time: 1 s before the pause, none during the 5 s at scale zero, then
// 0.9 s makes 1.9 and the panel is still up. Another 0.2 s passes the mark and hides it.
TEST(RewardAdPanels, APausedGameHoldsAPanelUntilTimeRunsAgain) {
  RewardScene s(kGameplayScene);
  s.panels->RewardSuccess();
  s.w.Seconds(1.0f);
  platform::Time::SetTimeScale(0.0f);
  s.w.Seconds(5.0f);
  EXPECT_TRUE(s.Shown(s.panels->reward));
  platform::Time::SetTimeScale(1.0f);
  s.w.Seconds(0.9f);
  EXPECT_TRUE(s.Shown(s.panels->reward));
  s.w.Seconds(0.2f);
  EXPECT_FALSE(s.Shown(s.panels->reward));
}

}  // namespace
}  // namespace cranked
