/*
 * Runs the simulated ad network through whole worlds, frame by frame, and checks which events ad
 * objects raise and in what order. The usual path is to configure the network, attach a recorder,
 * load, advance time past the latency, show, and advance again; events arrive during frames, not
 * inside the calls. In the headless worlds the watch policy ends a shown ad, while the windowed
 * fixture leaves that to the overlay's close button. Banner tests read the overlay's laid-out
 * strips instead of events. Reachability is shared by the whole process, so a test that changes it
 * must restore it.
 */
#include "platform/ads/AdNetwork.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/AdOverlay.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/system/Reachability.h"
#include "platform/ui/FontContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace {

using cranked::test::TestWorld;
using platform::AdNetwork;
using platform::AdWatchPolicy;
using platform::InterstitialAd;
using platform::RewardedAd;

// Everything an ad object raised, in order.
struct Recorder {
  std::vector<std::string> events;
  // The handlers keep a pointer to this recorder, so it must stay at the same address, neither
  // copied nor moved away, for as long as the ad can raise events.
  void Attach(platform::FullScreenAd& ad) {
    ad.OnAdLoaded += [this] { events.push_back("loaded"); };
    ad.OnAdFailedToLoad += [this](const platform::AdError& e) { events.push_back("failed:" + e.message); };
    ad.OnAdOpening += [this] { events.push_back("opening"); };
    ad.OnAdClosed += [this] { events.push_back("closed"); };
    ad.OnAdFailedToShow += [this](const platform::AdError&) { events.push_back("failedToShow"); };
  }
  void Attach(RewardedAd& ad) {
    // The cast selects the base overload. Passing the rewarded ad as it is would pick this same
    // function again and recurse without end.
    Attach(static_cast<platform::FullScreenAd&>(ad));
    ad.OnUserEarnedReward += [this](const platform::AdReward&) { events.push_back("earned"); };
  }
};

// Reachability is process-wide: every test starts online.
class Online : public ::testing::Environment {
  void SetUp() override { platform::Reachability::SetOverride(true); }
};
// The initializer registers the environment before the tests run, and GoogleTest takes ownership
// of it. Its SetUp runs once for the whole run, not before each test.
const auto* const kOnline = ::testing::AddGlobalTestEnvironment(new Online);

AdNetwork& Network(TestWorld& w, const std::string& settings) {
  AdNetwork& n = AdNetwork::Of(w.world());
  // Configure returns an error text, empty on success. A bad settings string is recorded as a
  // failure here, but the test carries on.
  EXPECT_EQ(n.Configure(settings), "");
  return n;
}

TEST(AdNetwork, NoEventIsRaisedInsideTheCallThatCausedIt) {
  TestWorld w;
  AdNetwork& net = Network(w, "latency=0");
  bool initDone = false;
  net.Initialize([&](const platform::AdInitializationStatus&) { initDone = true; });
  RewardedAd ad(std::string(AdNetwork::kTestRewardedUnit));
  Recorder r;
  r.Attach(ad);

  ad.LoadAd();  // latency 0: due at once, still only delivered between frames
  EXPECT_TRUE(r.events.empty());
  EXPECT_FALSE(initDone);
  w.Frame();
  EXPECT_TRUE(initDone);
  EXPECT_EQ(r.events, (std::vector<std::string>{"loaded"}));

  ad.Show();
  // Show has only queued its opening event: the recorder still holds the single "loaded", and one
  // event is pending.
  EXPECT_EQ(r.events.size(), 1u);
  EXPECT_EQ(net.pendingEvents(), 1u);
  // A handler's own calls wait for the next delivery too.
  ad.OnAdOpening += [&] { ad.LoadAd(); };
  w.Frame();  // opening, then (latency 0) the watch policy resolves the ad in the next frame
  EXPECT_EQ(r.events, (std::vector<std::string>{"loaded", "opening"}));
  w.Frame();
  // The second "loaded" answers the LoadAd made inside the opening handler. It waited for the next
  // delivery, where it precedes the outcome of the ad on screen.
  EXPECT_EQ(r.events, (std::vector<std::string>{"loaded", "opening", "loaded", "earned", "closed"}));
}

TEST(AdNetwork, LoadsFillAfterTheLatencyUnlessOfflineOrUnfilled) {
  struct Case {
    const char* settings;
    bool online;
    std::string unit;
    std::string expect;
  };
  const std::vector<Case> cases = {
      {"fill=1,latency=0.5", true, "unit/a", "loaded"},
      {"fill=0,latency=0.5", true, "unit/a", "failed:No fill: no ad to show for this request"},
      {"fill=1,latency=0.5", false, "unit/a", "failed:Network error: the device is offline"},
      {"fill=1,latency=0.5", true, "", "failed:Invalid ad unit identifier: empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.settings) + " unit=" + c.unit);
    TestWorld w;
    Network(w, c.settings);
    platform::Reachability::SetOverride(c.online);
    InterstitialAd ad(c.unit);
    Recorder r;
    r.Attach(ad);
    ad.LoadAd();
    // 0.45 s falls short of the 0.5 s latency and the further 0.1 s passes it. Failures wait just
    // as long as fills, so even an empty unit or an offline device is not reported early.
    w.Seconds(0.45f);
    EXPECT_TRUE(r.events.empty());
    EXPECT_TRUE(ad.loading());
    w.Seconds(0.1f);
    EXPECT_EQ(r.events, (std::vector<std::string>{c.expect}));
    EXPECT_EQ(ad.IsLoaded(), c.expect == "loaded");
  }
  // Puts the process-wide override back after the offline case; otherwise later tests in this
  // process would inherit whatever the last case set.
  platform::Reachability::SetOverride(true);
}

TEST(AdNetwork, FillRateDrawsFromTheSeededRandom) {
  // Each run builds a new world from the seed and writes one character per load, '1' for filled
  // and '0' for not. With no latency, one frame settles each load before the next ad is made.
  auto run = [](std::uint64_t seed) {
    TestWorld w(seed);
    Network(w, "fill=0.5,latency=0");
    std::string outcome;
    for (int i = 0; i < 24; ++i) {
      InterstitialAd ad("unit/a");
      ad.LoadAd();
      w.Frame();
      outcome += ad.IsLoaded() ? '1' : '0';
    }
    return outcome;
  };
  EXPECT_EQ(run(7), run(7));
  // Equal strings would also come from a network that always fills or never does, so both outcomes
  // must appear among the 24 loads.
  EXPECT_NE(run(7).find('1'), std::string::npos);
  EXPECT_NE(run(7).find('0'), std::string::npos);
}

TEST(AdNetwork, HeadlessShowResolvesByTheWatchPolicyAfterTheLatency) {
  struct Case {
    const char* watch;
    std::vector<std::string> rewarded;
  };
  const std::vector<Case> cases = {
      {"complete", {"loaded", "opening", "earned", "closed"}},
      {"skip", {"loaded", "opening", "closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.watch);
    TestWorld w;
    AdNetwork& net = Network(w, std::string("latency=1,watch=") + c.watch);
    RewardedAd ad(std::string(AdNetwork::kTestRewardedUnit));
    Recorder r;
    r.Attach(ad);
    ad.LoadAd();
    w.Seconds(1.1f);
    ad.Show();
    EXPECT_FALSE(ad.IsLoaded()) << "a shown ad is used up";
    // The latency setting also times the headless showing: at 0.9 s the one-second presentation is
    // still up, and at 1.1 s it has been resolved and cleared.
    w.Seconds(0.9f);
    EXPECT_TRUE(net.presentation().has_value());
    w.Seconds(0.2f);
    EXPECT_FALSE(net.presentation().has_value());
    EXPECT_EQ(r.events, c.rewarded);
  }
}

TEST(AdNetwork, TheRandomWatchPolicyRepeatsWithTheSeed) {
  auto run = [](std::uint64_t seed) {
    TestWorld w(seed);
    Network(w, "latency=0,watch=random");
    std::string earned;
    for (int i = 0; i < 16; ++i) {
      RewardedAd ad("unit/r");
      bool got = false;
      ad.OnUserEarnedReward += [&](const platform::AdReward&) { got = true; };
      ad.LoadAd();
      w.Frame();
      ad.Show();
      // The opening takes one frame and the outcome the next, so three frames finish the showing
      // with one to spare before the ad and its flag go out of scope.
      w.Frames(3);
      earned += got ? 'E' : '-';
    }
    return earned;
  };
  const std::string first = run(11);
  EXPECT_EQ(first, run(11));
  EXPECT_NE(first.find('E'), std::string::npos);
  EXPECT_NE(first.find('-'), std::string::npos);
}

TEST(AdNetwork, ShowWithoutALoadedAdOrOverAnotherAdFailsToShow) {
  TestWorld w;
  Network(w, "latency=0");
  InterstitialAd first("unit/a");
  InterstitialAd second("unit/b");
  Recorder r1, r2;
  r1.Attach(first);
  r2.Attach(second);
  // Nothing is loaded yet, so the show fails, and that failure too is delivered in the following
  // frame.
  first.Show();
  w.Frame();
  EXPECT_EQ(r1.events, (std::vector<std::string>{"failedToShow"}));
  first.LoadAd();
  second.LoadAd();
  w.Frame();
  first.Show();
  // The second ad is loaded, but the first was shown just before and holds the screen. The refusal
  // goes to the newcomer and leaves the first ad's events untouched.
  second.Show();
  w.Frame();
  EXPECT_EQ(r1.events, (std::vector<std::string>{"failedToShow", "loaded", "opening"}));
  EXPECT_EQ(r2.events, (std::vector<std::string>{"loaded", "failedToShow"}));
}

TEST(AdNetwork, SettingsTextIsValidatedAndLeftUnchangedOnError) {
  struct Case {
    const char* text;
    bool ok;
  };
  // Spaces around names and values are accepted and an empty text changes nothing. The rejected
  // texts cover a value out of range, one that is no number, an unknown policy, an unknown name
  // and a name without a value.
  const std::vector<Case> cases = {
      {"fill=0.9,latency=1.5,watch=random", true},
      {" watch = skip ", true},
      {"", true},
      {"fill=1.5", false},
      {"fill=abc", false},
      {"latency=-1", false},
      {"watch=never", false},
      {"speed=2", false},
      {"fill", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    platform::AdNetworkSettings s;
    const std::string error = s.Apply(c.text);
    EXPECT_EQ(error.empty(), c.ok) << error;
    if (!c.ok) {
      // Searching backwards from position 0 can match only at the start, so this tests that the
      // error begins with the option's name.
      EXPECT_EQ(error.rfind("--ads: ", 0), 0u);
      EXPECT_EQ(s.fillRate, platform::AdNetworkSettings{}.fillRate);
    }
  }
  platform::AdNetworkSettings s;
  ASSERT_EQ(s.Apply("fill=0.9,latency=1.5,watch=random"), "");
  EXPECT_FLOAT_EQ(s.fillRate, 0.9f);
  EXPECT_FLOAT_EQ(s.loadLatency, 1.5f);
  EXPECT_EQ(s.watch, AdWatchPolicy::Random);
}

TEST(AdNetwork, BannersAppearAtTheirAnchorUntilHiddenDestroyedOrDropped) {
  TestWorld w;
  AdNetwork& net = Network(w, "latency=0");
  platform::BannerView top("unit/top", platform::AdSize::AnchoredAdaptiveFullWidth(),
                           platform::AdPosition::Top);
  // Held by pointer so that the test can destroy this banner midway while the other lives on.
  auto big = std::make_unique<platform::BannerView>("unit/big", platform::AdSize::MediumRectangle(),
                                                    platform::AdPosition::BottomRight);
  top.LoadAd();
  big->LoadAd();
  EXPECT_TRUE(net.VisibleBanners().empty());
  w.Frames(2);
  ASSERT_EQ(net.VisibleBanners().size(), 2u);
  auto* overlay = w->FindObjectOfType<platform::AdOverlay>();
  ASSERT_NE(overlay, nullptr);
  ASSERT_EQ(overlay->bannerStrips().size(), 2u);
  {
    auto& ui = platform::UiSystem::Of(w.world());
    const auto strips = overlay->bannerStrips();
    // Inside this block the names mean rectangles and hide the banner views. The strips are
    // expected in the order the banners were made. Canvas y grows upwards, so the top edge is the
    // canvas height and the bottom edge is 0.
    const platform::UiRect top = ui.ReferenceRect(*strips[0]->GetComponent<platform::RectTransform>());
    const platform::UiRect big = ui.ReferenceRect(*strips[1]->GetComponent<platform::RectTransform>());
    EXPECT_FLOAT_EQ(top.width(), ui.canvasSize().x) << "adaptive: the full width";
    EXPECT_FLOAT_EQ(top.max.y, ui.canvasSize().y) << "anchored at the top";
    EXPECT_FLOAT_EQ(big.width(), 300.0f);
    EXPECT_FLOAT_EQ(big.height(), 250.0f);
    EXPECT_FLOAT_EQ(big.max.x, ui.canvasSize().x) << "bottom right corner";
    EXPECT_FLOAT_EQ(big.min.y, 0.0f);
  }

  // Hiding keeps the loaded ad: the Show below brings the banner back without another LoadAd.
  top.Hide();
  w.Frame();
  EXPECT_EQ(net.VisibleBanners(), (std::vector<const platform::BannerView*>{big.get()}));
  top.Show();
  // Destroying the view is enough to take its banner down; no Hide or Destroy call comes first.
  big.reset();
  w.Frame();
  EXPECT_EQ(net.VisibleBanners(), (std::vector<const platform::BannerView*>{&top}));
  EXPECT_EQ(overlay->bannerStrips().size(), 1u);
  top.Destroy();
  w.Frame();
  EXPECT_TRUE(net.VisibleBanners().empty());
  EXPECT_TRUE(overlay->bannerStrips().empty());
}

// Where a label's text sits in its box, as the painter aligns it (window pixels).
platform::UiRect TextRect(const platform::Label& label, const platform::UiRect& box, platform::Vector2 size) {
  // Text larger than its box is treated as filling it, since cut text is tested separately. In a
  // box from x = 100 to 200, a text 40 wide spans 100 to 140 when left aligned, 160 to 200 when
  // right aligned and 130 to 170 when centred.
  size = glm::min(size, box.size());
  platform::UiRect r;
  r.min.x = label.alignment == platform::Label::Align::Left    ? box.min.x
            : label.alignment == platform::Label::Align::Right ? box.max.x - size.x
                                                               : box.center().x - size.x * 0.5f;
  r.min.y = box.center().y - size.y * 0.5f;
  r.max = r.min + size;
  return r;
}

bool Overlap(const platform::UiRect& a, const platform::UiRect& b) {
  // One pixel of shared edge is tolerated. With one box ending at 50, a neighbour starting at 49
  // does not overlap it, but one starting at 48 does.
  return a.min.x < b.max.x - 1 && b.min.x < a.max.x - 1 && a.min.y < b.max.y - 1 && b.min.y < a.max.y - 1;
}

// Each banner size reads as a store listing: its icon, name and tagline always, its rating,
// downloads and button where there is room; no text cut, none over another or the icon, all
// inside the banner. The longest texts the word lists make are tried.
TEST(AdOverlay, EveryBannerSizeShowsItsListingWithNoTextCutOrOverlapping) {
  // Not named again, but held for the whole test. Being declared before the world, it is destroyed
  // after it.
  platform::FontContext fonts;
  TestWorld w;
  Network(w, "latency=0");
  const struct {
    platform::AdSize size;
    platform::AdPosition at;
    bool button, rating;  // room for them
  } cases[] = {
      {platform::AdSize::AnchoredAdaptiveFullWidth(), platform::AdPosition::Top, true, true},
      {platform::AdSize::MediumRectangle(), platform::AdPosition::BottomRight, true, true},
      {{728, 90, false}, platform::AdPosition::Bottom, true, false},
      {{320, 50, false}, platform::AdPosition::BottomLeft, false, false},
  };
  std::vector<std::unique_ptr<platform::BannerView>> banners;
  for (const auto& c : cases) {
    banners.push_back(std::make_unique<platform::BannerView>("unit/b", c.size, c.at));
    banners.back()->LoadAd();
  }
  w.Frames(2);
  auto* overlay = w->FindObjectOfType<platform::AdOverlay>();
  ASSERT_EQ(overlay->bannerStrips().size(), std::size(cases));
  auto& ui = platform::UiSystem::Of(w.world());
  platform::TextLayout text;
  for (const std::string& title : {std::string("Pocket Kingdom"), std::string("Cosmo Harbor")}) {
    for (const std::string& downloads : {std::string("Free"), std::string("500K+ installs")}) {
      for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The creative as the longest words make it.
        auto& creative = const_cast<platform::AdCreative&>(*banners[i]->creative());
        creative.title = title;
        creative.tagline = "Challenge your friends";
        creative.callToAction = "Learn more";
        creative.downloads = downloads;
        creative.rating = 4.9f;
      }
      // The creatives were edited in place, so a frame has to pass before the strips and the
      // layout below are read with the new texts.
      w.Frame();
      const auto strips = overlay->bannerStrips();
      for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::to_string(cases[i].size.width) + "x" + std::to_string(cases[i].size.height) + " " +
                     title + ", " + downloads);
        const platform::UiRect strip = ui.WindowRect(*strips[i]->GetComponent<platform::RectTransform>());
        std::vector<std::pair<std::string, platform::UiRect>> texts;
        // Stays empty when the strip has no active icon node; the width check after the loop then
        // fails.
        platform::UiRect icon{};
        for (const platform::UiSystem::Node& n : ui.Layout()) {
          if (n.object->transform().parent() == nullptr) continue;
          bool under = false;
          // Climbs from the node's parent to the root, so nodes at any depth below this strip
          // count, while the strip itself and other banners' nodes do not.
          for (const platform::Transform* t = n.object->transform().parent(); t; t = t->parent())
            under = under || &t->gameObject() == strips[i];
          if (!under || !n.object->ActiveInHierarchy()) continue;
          if (n.object->name() == "Icon") icon = n.window;
          const auto* label = n.object->GetComponent<platform::Label>();
          if (!label || label->text.empty()) continue;
          // The size the label asks for in window pixels: its font size times the interface scale
          // and the node's own growth.
          const float px = label->fontSize * ui.scale() * n.grow;
          // Fitting may shrink the text, but not below four fifths: a label asking for 20 px must
          // still fit at 16 px. The call must come before the text's size is read for its
          // rectangle below.
          EXPECT_TRUE(text.Fit(*label, px, n.window.size()) && text.pixels() >= px * 0.8f)
              << n.object->name() << " \"" << label->text << "\" is cut off";
          texts.emplace_back(n.object->name(), TextRect(*label, n.window, text.size()));
        }
        std::set<std::string> shown;
        for (std::size_t a = 0; a < texts.size(); ++a) {
          shown.insert(texts[a].first);
          const platform::UiRect& r = texts[a].second;
          EXPECT_TRUE(r.min.x >= strip.min.x && r.min.y >= strip.min.y && r.max.x <= strip.max.x &&
                      r.max.y <= strip.max.y)
              << texts[a].first << " leaves the banner";
          EXPECT_FALSE(Overlap(r, icon)) << texts[a].first << " lies over the icon";
          for (std::size_t b = a + 1; b < texts.size(); ++b)
            EXPECT_FALSE(Overlap(r, texts[b].second)) << texts[a].first << " overlaps " << texts[b].first;
        }
        std::set<std::string> expected = {"Title", "Tagline", "Badge"};
        if (cases[i].button) expected.insert("CallToAction");
        if (cases[i].rating) expected.insert({"Rating", "Downloads"});
        // The sets must match exactly, so a rating or button squeezed into a banner without room
        // for it fails just as a missing one does.
        EXPECT_EQ(shown, expected);
        EXPECT_GT(icon.width(), 0.0f);
      }
    }
  }
}

// A window: nobody resolves the ad but the user, through the overlay's close button.
class WindowedAds : public ::testing::Test {
 protected:
  platform::World world{platform::WorldOptions{3, false}};
  // Initialised from the world, so it must stay declared after it: members are set up in
  // declaration order.
  AdNetwork& net = AdNetwork::Of(world);
  void Run(float seconds) {
    // Adding a half rounds to the nearest frame. 0.05 s is 3 frames, and a product a hair under 3
    // would otherwise be cut to 2.
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) world.Frame(1.0f / 60.0f);
  }
  // Dereferences the search result unchecked, so call it only once the world has an overlay; the
  // tests do so after an ad has been shown.
  platform::AdOverlay& Overlay() { return *world.FindObjectOfType<platform::AdOverlay>(); }
};

TEST_F(WindowedAds, InterstitialOffersItsCloseButtonAfterTheDelay) {
  ASSERT_EQ(net.Configure("latency=0"), "");
  InterstitialAd ad("unit/a");
  Recorder r;
  r.Attach(ad);
  ad.LoadAd();
  Run(0.1f);
  ad.Show();
  // Stops half a second before the button is due; the one-second run below then ends half a second
  // after it.
  Run(net.settings().interstitialCloseDelay - 0.5f);
  EXPECT_TRUE(Overlay().fullScreen()->ActiveSelf());
  EXPECT_FALSE(Overlay().closeButton()->ActiveSelf());
  Overlay().OnCloseClicked();  // no button yet: nothing happens
  Run(1.0f);
  EXPECT_TRUE(Overlay().closeButton()->ActiveSelf());
  Overlay().OnCloseClicked();
  // The click has ended the ad, but its closed event is still queued and arrives only with the
  // frames run next.
  EXPECT_EQ(r.events, (std::vector<std::string>{"loaded", "opening"}));
  Run(0.05f);
  EXPECT_EQ(r.events, (std::vector<std::string>{"loaded", "opening", "closed"}));
  EXPECT_FALSE(Overlay().fullScreen()->ActiveSelf());
}

TEST_F(WindowedAds, APointerClickOnTheCloseButtonClosesTheAd) {
  ASSERT_EQ(net.Configure("latency=0"), "");
  InterstitialAd ad("unit/a");
  Recorder r;
  r.Attach(ad);
  ad.LoadAd();
  Run(0.1f);
  ad.Show();
  Run(net.settings().interstitialCloseDelay + 0.1f);
  auto& ui = platform::UiSystem::Of(world);
  const platform::Vector2 at =
      ui.WindowRect(*Overlay().closeButton()->GetComponent<platform::RectTransform>()).center();
  auto& input = platform::InputSystem::Of(world);
  // Press and release go to the same point, the button's centre in window pixels, with three
  // frames between them so that the interface sees each one separately.
  input.PointerDown(0, at);
  Run(0.05f);
  input.PointerUp(0, at);
  Run(0.05f);
  EXPECT_FALSE(net.presentation().has_value());
  EXPECT_EQ(r.events, (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST_F(WindowedAds, RewardedClosedEarlyEarnsNothingWatchedToTheEndEarns) {
  ASSERT_EQ(net.Configure("latency=0"), "");
  // Both rounds use the same network, so the second also shows that an ad closed early does not
  // block the next one.
  for (bool watchToEnd : {false, true}) {
    SCOPED_TRACE(watchToEnd);
    RewardedAd ad("unit/r");
    Recorder r;
    r.Attach(ad);
    ad.LoadAd();
    Run(0.1f);
    ad.Show();
    Run(2.0f);
    EXPECT_TRUE(Overlay().closeButton()->ActiveSelf()) << "closing early is always possible";
    EXPECT_NE(Overlay().countdownLabel()->text.find("Reward in"), std::string::npos);
    const std::string asking = Overlay().callLabel()->text;
    if (watchToEnd) {
      // Two seconds have already passed, so a further full duration is certain to go beyond the
      // end of the ad.
      Run(net.settings().rewardedDuration);
      // Earned: neither line asks the player to keep watching.
      EXPECT_EQ(Overlay().countdownLabel()->text, "Reward earned");
      EXPECT_NE(Overlay().callLabel()->text, asking);
      EXPECT_EQ(Overlay().callLabel()->text.find("Watch"), std::string::npos);
    }
    // Even a fully watched ad stays up until its button is used. The reward must reach the
    // recorder before the close.
    Overlay().OnCloseClicked();
    Run(0.05f);
    const std::vector<std::string> expect =
        watchToEnd ? std::vector<std::string>{"loaded", "opening", "earned", "closed"}
                   : std::vector<std::string>{"loaded", "opening", "closed"};
    EXPECT_EQ(r.events, expect);
  }
}

}  // namespace

namespace {

TEST(AdNetworkLifetime, DroppingAnAdCancelsItsEventsUnlessItIsOnScreen) {
  TestWorld w;
  Network(w, "latency=0.5,watch=complete");
  std::vector<std::string> events;
  auto make = [&](const char* name) {
    // Shared ownership lets the test drop its own reference while the network can still keep the
    // ad. The handlers hold the event list by reference and not the ad itself, which would
    // otherwise keep itself alive.
    auto ad = std::make_shared<RewardedAd>("unit/r");
    ad->OnAdLoaded += [&events, name] { events.push_back(std::string(name) + ":loaded"); };
    ad->OnUserEarnedReward +=
        [&events, name](const platform::AdReward&) { events.push_back(std::string(name) + ":earned"); };
    ad->OnAdClosed += [&events, name] { events.push_back(std::string(name) + ":closed"); };
    ad->LoadAd();
    return ad;
  };
  auto loading = make("loading");
  auto shown = make("shown");
  loading.reset();  // dropped while loading: nothing more from it
  w.Seconds(0.6f);
  shown->Show();
  // A weak pointer observes the ad without prolonging its life, so it can tell when the last owner
  // lets go.
  std::weak_ptr<RewardedAd> watch = shown;
  shown.reset();  // its owner moves on while the user is watching
  w.Seconds(0.7f);
  // The 0.7 s run passes the half-second showing. The dropped loading ad leaves no trace, while
  // the shown one delivers its reward and close although the test no longer owns it.
  EXPECT_EQ(events, (std::vector<std::string>{"shown:loaded", "shown:earned", "shown:closed"}));
  EXPECT_TRUE(watch.expired()) << "released once its events were delivered";
}

}  // namespace
