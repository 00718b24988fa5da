/*
 * Checks when AdsManager requests, shows, keeps and replaces its ads, against the ad network of a
 * test world. A short configuration text sets how that network behaves, such as its latency, and
 * the tests then advance the world's clock to reach the moment before or after a load finishes.
 * Whether an ad was kept or replaced is judged by comparing object addresses. Tests that run
 * through a table build a fresh world for each row, so no ad or timer carries over from the row
 * before.
 */
#include "ads/AdsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/AdNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/system/Reachability.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace cranked {
namespace {

using platform::AdNetwork;
using test::LogCapture;
using test::TestWorld;

// The reachability override is static and outlives a world, so it is put back to online on both
// sides of each test. A test that goes offline then cannot affect the next one.
class AdsManagerTest : public ::testing::Test {
 protected:
  TestWorld w;
  AdNetwork& net = AdNetwork::Of(w.world());
  void SetOnline(bool on) { platform::Reachability::SetOverride(on); }
  void SetUp() override { SetOnline(true); }
  void TearDown() override { SetOnline(true); }

  // Fills in the fields before any frame has run, so a test has to advance the world before it
  // looks for the first ads. The minimum interval is zero here, which lets a test show
  // interstitials in quick succession.
  AdsManager& Make(bool iseditor = false, bool showTestAds = false) {
    EXPECT_EQ(net.Configure("latency=0.5,watch=complete"), "");
    auto& m = platform::GameObject::Create("AdsManager").AddComponent<AdsManager>();
    m.BannerAdId = "prod/banner";
    m.BigBannerAdId = "prod/big-banner";
    m.InterstitialAdId = "prod/interstitial";
    m.bShowBannerAtStart = false;
    m.iseditor = iseditor;
    m.showTestAds = showTestAds;
    m.interstitialMinInterval = 0.0f;
    return m;
  }
};

TEST_F(AdsManagerTest, ShowInterShowsALoadedAdElseReloadsAndShowsNothing) {
  struct Case {
    bool iseditor;
    float waitBeforeShow;  // seconds after start; the load takes 0.5
    bool shown;
  };
  // With a load of 0.5 s, a wait of 0.6 s finds the ad ready and 0.2 s finds it still loading. The
  // third row has a ready ad too, but the editor switch keeps it from being shown.
  const Case cases[] = {{false, 0.6f, true}, {false, 0.2f, false}, {true, 0.6f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "iseditor=" << c.iseditor << " wait=" << c.waitBeforeShow);
    TestWorld fresh;
    AdNetwork& n = AdNetwork::Of(fresh.world());
    ASSERT_EQ(n.Configure("latency=0.5"), "");
    auto& m = platform::GameObject::Create("AdsManager").AddComponent<AdsManager>();
    m.iseditor = c.iseditor;
    fresh.Seconds(c.waitBeforeShow);
    // Kept only for its address. It is not dereferenced after ShowInter, which may have replaced
    // the ad it points to.
    const platform::InterstitialAd* before = m.interstitial.get();
    ASSERT_NE(before, nullptr);
    m.ShowInter();
    EXPECT_EQ(n.presentation().has_value(), c.shown);
    if (!c.shown) {
      EXPECT_NE(m.interstitial.get(), before) << "a show without a loaded ad starts a new load";
      EXPECT_TRUE(m.interstitial->loading());
    }
  }
}

// Follows one ad through load, show and close, then asks again too early. The early request
// replaces the ad that was still loading, so another 0.6 s must pass before the last request can
// show one.
TEST_F(AdsManagerTest, ClosingAnInterstitialRequestsTheNextAndAnEarlyHomeShowsNothing) {
  LogCapture log;
  AdsManager& m = Make();
  w.Seconds(0.6f);
  EXPECT_TRUE(log.Has("HandleAdLoaded event received"));
  m.ShowInter();
  w.Frames(2);
  EXPECT_TRUE(log.Has("HandleAdOpened event received"));
  w.Seconds(0.6f);  // headless: closed after the latency
  EXPECT_FALSE(net.presentation().has_value());
  EXPECT_EQ(log.Count("HandleAdClosed event received"), 1);
  platform::InterstitialAd* next = m.interstitial.get();
  EXPECT_TRUE(next->loading()) << "the next interstitial is requested on close";

  m.ShowInter();  // Home pressed before the next one has filled
  EXPECT_FALSE(net.presentation().has_value());
  EXPECT_NE(m.interstitial.get(), next);
  w.Seconds(0.6f);
  m.ShowInter();
  EXPECT_TRUE(net.presentation().has_value());
}

TEST_F(AdsManagerTest, InterstitialsAreNeverShownLessThanTheMinimumIntervalApart) {
  // A show request every 10 s of real time for 200 s, an ad always loaded by then: with a
  // 90 s interval one shows at 0, 90 and 180 s and every other request shows nothing and
  // keeps its loaded ad; with no interval each request shows one.
  struct Case {
    float interval;
    std::vector<int> shownAt;  // seconds of the requests that showed an ad
  };
  // The loop makes 21 requests, from 0 to 200 s. With a 90 s interval the one at 80 s is refused
  // and the one at 90 s passes, so exactly the interval is enough; the count then restarts and 180
  // s is next.
  const Case cases[] = {{90.0f, {0, 90, 180}}, {0.0f, {0,   10,  20,  30,  40,  50,  60,  70,  80,  90, 100,
                                                       110, 120, 130, 140, 150, 160, 170, 180, 190, 200}}};
  for (const Case& c : cases) {
    TestWorld fresh;
    AdNetwork& n = AdNetwork::Of(fresh.world());
    ASSERT_EQ(n.Configure("latency=0.5,watch=complete"), "");
    auto& m = platform::GameObject::Create("AdsManager").AddComponent<AdsManager>();
    m.bShowBannerAtStart = false;
    m.interstitialMinInterval = c.interval;
    fresh.Seconds(1.0f);
    std::vector<int> shownAt;
    for (int t = 0; t <= 200; t += 10) {
      const platform::InterstitialAd* loaded = m.interstitial.get();
      // Makes sure a refusal can only come from the interval and not from an ad that is still
      // loading.
      ASSERT_TRUE(loaded->IsLoaded()) << t;
      m.ShowInter();
      if (n.presentation().has_value()) {
        shownAt.push_back(t);
      } else {
        EXPECT_EQ(m.interstitial.get(), loaded) << t << ": the loaded ad is kept";
      }
      // Long enough for a shown ad to close after its latency and for the next one to load, about
      // 1 s together, before the next request.
      fresh.Seconds(10.0f);
    }
    EXPECT_EQ(shownAt, c.shownAt) << c.interval;
  }
}

// With a fill of zero the load fails. The reason reaches the log, and a later show request
// presents nothing.
TEST_F(AdsManagerTest, FailedLoadsAreOnlyLogged) {
  LogCapture log;
  ASSERT_EQ(net.Configure("fill=0"), "");
  auto& m = platform::GameObject::Create("AdsManager").AddComponent<AdsManager>();
  m.bShowBannerAtStart = false;
  w.Seconds(1.2f);
  EXPECT_TRUE(log.Has(
      "HandleFailedToReceiveAd event received with message: No fill: no ad to show for this request"));
  m.ShowInter();
  EXPECT_FALSE(net.presentation().has_value());
}

TEST_F(AdsManagerTest, TheTestSwitchMovesEveryKindToTheTestUnits) {
  for (bool test : {false, true}) {
    SCOPED_TRACE(test);
    TestWorld fresh;
    auto& m = platform::GameObject::Create("AdsManager").AddComponent<AdsManager>();
    m.BannerAdId = "prod/banner";
    m.BigBannerAdId = "prod/big-banner";
    m.InterstitialAdId = "prod/interstitial";
    m.showTestAds = test;
    // The first frame requests the top banner and the interstitial, as the banner-at-start switch
    // is left at its default here. The large banner has to be asked for separately.
    fresh.Frame();
    m.RequestBigBanner();
    // Both banner kinds share one test unit, while the interstitial has its own.
    EXPECT_EQ(m.bannerView->unitId(), test ? m.testBannerAdId : "prod/banner");
    EXPECT_EQ(m.BigbannerView->unitId(), test ? m.testBannerAdId : "prod/big-banner");
    EXPECT_EQ(m.interstitial->unitId(), test ? m.testInterstitialAdId : "prod/interstitial");
  }
}

// Walks one manager through its states in sequence: no banner at start, offline, online with the
// banner switch off, then online with it on. Each step relies on the views left by the one before,
// so the large banner requested while offline is still there at the end.
TEST_F(AdsManagerTest, BannerRequestsFollowReachabilityAndTheBannerSwitch) {
  AdsManager& m = Make();
  w.Frame();
  EXPECT_EQ(m.bannerView, nullptr);

  SetOnline(false);
  m.ShowBanner();
  EXPECT_EQ(m.bannerView, nullptr) << "offline: not requested at all";
  m.RequestBigBanner();
  ASSERT_NE(m.BigbannerView, nullptr) << "the large banner has no reachability test";
  EXPECT_EQ(m.BigbannerView->size(), platform::AdSize::MediumRectangle());

  SetOnline(true);
  m.bHasBanner = false;
  m.ShowBanner();
  EXPECT_EQ(m.bannerView, nullptr);

  m.bHasBanner = true;
  m.ShowBanner();
  const platform::BannerView* first = m.bannerView.get();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->size().adaptive);
  EXPECT_EQ(first->position(), platform::AdPosition::Top);
  m.ShowBigBanner();  // the same as ShowBanner: a new top banner on every call
  EXPECT_NE(m.bannerView.get(), first);
  w.Seconds(0.6f);
  // The comparison is ordered: the large banner comes first because it was requested earlier than
  // the top banner now in place.
  EXPECT_EQ(net.VisibleBanners(),
            (std::vector<const platform::BannerView*>{m.BigbannerView.get(), m.bannerView.get()}))
      << "the replaced top banner left the screen";

  m.CloseBanner();
  m.CloseBigBanner();
  w.Frame();
  EXPECT_TRUE(net.VisibleBanners().empty());
}

TEST_F(AdsManagerTest, TheFirstManagerSurvivesSceneLoadsAndALaterDuplicateRemovesItself) {
  AdsManager& first = Make();
  w.Frame();
  EXPECT_EQ(AdsManager::instance.get(), &first);
  auto& other = platform::GameObject::Create("AdsManager2");
  other.AddComponent<AdsManager>();
  w.Frame();
  EXPECT_EQ(AdsManager::instance.get(), &first);
  EXPECT_EQ(other.GetComponent<AdsManager>(), nullptr) << "only the duplicate component goes";
  EXPECT_NE(w->Find("AdsManager2"), nullptr);

  // The scene change tells the two objects apart: the first manager is still the instance
  // afterwards, while the object that held the duplicate goes with its scene.
  w->ActivateScene(w->NewScene("Next", 1));
  w.Frame();
  EXPECT_EQ(AdsManager::instance.get(), &first);
  EXPECT_EQ(w->Find("AdsManager2"), nullptr);
}

}  // namespace
}  // namespace cranked
