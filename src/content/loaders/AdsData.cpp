/*
 * Reads the advertising settings and the house ads from their data files and copies them into the
 * managers that use them. Loading and applying are separate steps: the Load functions return plain
 * structs, and the Apply functions then set the managers' fields from them. The ranges for
 * durations are kept in one helper shared by both files. The house ads need both structs when
 * applied, since their store prefix comes from the settings.
 */
#include "content/loaders/AdsData.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "ads/AdsManager.h"
#include "ads/RewardedAdManager.h"
#include "ads/Vorr_CustomAdManager.h"
#include "content/loaders/DataReader.h"
#include "content/ui/Art.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Sprites.h"

namespace cranked {

namespace {

// The match is exact, including case. An unknown word gives nullopt, leaving the caller to report
// it against its key.
std::optional<platform::AdPosition> ParsePosition(const std::string& s) {
  using P = platform::AdPosition;
  if (s == "top") return P::Top;
  if (s == "bottom") return P::Bottom;
  if (s == "topLeft") return P::TopLeft;
  if (s == "topRight") return P::TopRight;
  if (s == "bottomLeft") return P::BottomLeft;
  if (s == "bottomRight") return P::BottomRight;
  if (s == "center") return P::Center;
  return std::nullopt;
}

// One range for the durations of both files: 0 to 600 seconds, so ten minutes at most.
float Seconds(const DataReader& r, const std::string& key, float fallback) {
  return r.Number(key, fallback, Between(0.0, 600.0));
}

// Optional keys pass the struct's own initial value as the fallback, so the defaults are kept in
// AdSettings alone.
AdSettings ReadAdSettings(const DataReader& r) {
  AdSettings s;
  // Without a "network" section the network settings keep their defaults.
  if (r.Has("network")) {
    const DataReader network = r.At("network");
    // The network's own reader checks keys and types; the ranges are the data file's.
    network.Number("fill", 0.0f, Between(0.0, 1.0));
    // The results are dropped on purpose: these calls, like the one for "fill", only check the
    // range, and the values themselves are stored by Apply below.
    for (const char* seconds : {"latency", "interstitialCloseDelay", "rewardedDuration"})
      Seconds(network, seconds, 0.0f);
    // Apply reports a fault as text, with an empty string for success; throwing it here gives
    // callers the same DataError as for the other faults.
    if (std::string e = s.network.Apply(network.node(), r.file() + ": /network"); !e.empty())
      throw DataError(e);
  }
  s.showTestAds = r.Bool("showTestAds", s.showTestAds);
  s.iseditor = r.Bool("iseditor", s.iseditor);
  s.bHasBanner = r.Bool("bHasBanner", s.bHasBanner);
  s.bShowBannerAtStart = r.Bool("bShowBannerAtStart", s.bShowBannerAtStart);
  s.interstitialMinInterval = Seconds(r, "interstitialMinInterval", s.interstitialMinInterval);
  const std::string position = r.String("bigBannerPosition", "bottom");
  if (auto p = ParsePosition(position)) {
    s.bigBannerPosition = *p;
  } else {
    r.Fail("bigBannerPosition", "expected top, bottom, topLeft, topRight, bottomLeft, bottomRight or center");
  }
  const DataReader units = r.At("units");
  const DataReader prod = units.At("production");
  s.production.app = prod.String("app");
  s.production.banner = prod.String("banner");
  s.production.bigBanner = prod.String("bigBanner");
  s.production.interstitial = prod.String("interstitial");
  s.production.rewarded = prod.String("rewarded");
  const DataReader test = units.At("test");
  // The test units have no bigBanner or rewarded entry, so those two strings stay empty in s.test.
  s.test.app = test.String("app");
  s.test.banner = test.String("banner");
  s.test.interstitial = test.String("interstitial");
  s.storeUrlPrefix = r.String("storeUrlPrefix");
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  if (s.storeUrlPrefix.rfind("https://", 0) != 0) r.Fail("storeUrlPrefix", "expected an https:// address");
  return s;
}

HouseAds ReadHouseAds(const DataReader& r) {
  HouseAds h;
  h.waitTime = Seconds(r, "waitTime", h.waitTime);
  h.transitionTime = Seconds(r, "transitionTime", h.transitionTime);
  for (const DataReader& e : r.Items("ads", 64)) {
    AdData d;
    d._name = e.String("name");
    d._link = e.String("link");
    // The link is also part of the name under which the banner sprite is drawn below, so it must
    // be read and checked first.
    if (d._link.empty()) e.Fail("link", "expected a store identifier");
    d._color = e.Color("color");
    // The banner picture is drawn: a scene of the game, in its own colours.
    d._bannerSprite = platform::Sprites::Drawn("house-ad/" + d._link,
                                               art::HouseAd(e.Choice("art", art::HouseAdThemes()), d._color));
    // The ad is moved into the list last, once its link and colour have been used for the sprite.
    h.data->_ads.push_back(std::move(d));
  }
  return h;
}

}  // namespace

AdSettings LoadAdSettings(const std::filesystem::path& file) {
  return ReadAdSettings(DataReader::Load(file));
}

HouseAds LoadHouseAds(const std::filesystem::path& file) { return ReadHouseAds(DataReader::Load(file)); }

// Production and test ids are both copied whatever showTestAds says; the choice between them is
// left to the manager. The rewarded id and the store prefix go through the other two functions.
void ApplyAdSettings(const AdSettings& s, AdsManager& m) {
  m.appId = s.production.app;
  m.BannerAdId = s.production.banner;
  m.BigBannerAdId = s.production.bigBanner;
  m.InterstitialAdId = s.production.interstitial;
  m.BigBannerAdPosition = s.bigBannerPosition;
  m.bHasBanner = s.bHasBanner;
  m.bShowBannerAtStart = s.bShowBannerAtStart;
  m.iseditor = s.iseditor;
  m.interstitialMinInterval = s.interstitialMinInterval;
  m.showTestAds = s.showTestAds;
  m.testAppId = s.test.app;
  m.testBannerAdId = s.test.banner;
  m.testInterstitialAdId = s.test.interstitial;
}

void ApplyAdSettings(const AdSettings& s, RewardedAdManager& m) { m.rewardedAdId = s.production.rewarded; }

// Passes on the pointer to the ad list, not a copy of the ads.
void ApplyHouseAds(const HouseAds& ads, const AdSettings& s, Vorr_CustomAdManager& m) {
  m._AdsData = ads.data;
  m._waitTime = ads.waitTime;
  m._transitionTime = ads.transitionTime;
  m.storeUrlPrefix = s.storeUrlPrefix;
}

}  // namespace cranked
