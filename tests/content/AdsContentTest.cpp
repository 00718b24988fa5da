/*
 * Checks the ad data from the JSON files through to the objects in the scene. The loaders are run
 * on the shipped files, which must be complete and free of duplicates, and on small broken files,
 * whose errors must point at the faulty place. The loaded settings then go to the builders, and
 * the tests read the results back from the ad network, the managers and the panels. The banner
 * tests also run frames and taps in a test world, since the banner shows its entry and opens its
 * link only there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/RewardAdPanels.h"
#include "ads/RewardedAdManager.h"
#include "ads/Vorr_CustomAdManager.h"
#include "content/loaders/AdsData.h"
#include "content/loaders/DataPaths.h"
#include "content/loaders/DataReader.h"
#include "content/scenes/AdsBuilder.h"
#include "platform/ads/AdNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/system/UrlOpener.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/VectorArt.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace cranked {
namespace {

using platform::GameObject;
using test::TestWorld;

// The folder is static, so it is made on the first call and shared by later ones. The case names
// differ, so no case overwrites the file of another.
std::filesystem::path WriteTemp(const std::string& name, const std::string& text) {
  static const test::TempDir dir("ads");  // one folder for the whole program
  return dir.Write(name, text);
}

// The DataError text `load` throws; "" when it throws nothing.
template <typename F>
std::string ErrorOf(F load) {
  // Only DataError is caught. A loader that throws something else fails the test instead of
  // passing as a reported error.
  try {
    load();
  } catch (const DataError& e) {
    return e.what();
  }
  // An empty result also fails the callers' checks, because searching it for the expected text
  // finds nothing; a bad file that loads is therefore noticed.
  return "";
}

TEST(AdsData, TheShippedFilesLoad) {
  const AdSettings settings = LoadAdSettings(DataFile("ads.json"));
  EXPECT_FALSE(settings.production.interstitial.empty());
  EXPECT_EQ(settings.test.banner, platform::AdNetwork::kTestBannerUnit);
  const HouseAds house = LoadHouseAds(DataFile("house-ads.json"));
  ASSERT_GE(house.data->_ads.size(), 4u);
  // Duplicates collapse in a set, so a set as large as the list proves that no two entries share a
  // name, a link or a picture.
  std::set<std::string> names, links;
  // Each game's banner is a drawn scene of its own: told apart by its shapes and colours.
  std::set<std::vector<std::pair<int, float>>> pictures;
  for (const AdData& d : house.data->_ads) {
    names.insert(d._name);
    links.insert(d._link);
    ASSERT_NE(d._bannerSprite, nullptr);
    ASSERT_TRUE(d._bannerSprite->art) << d._name;
    // Reduces a picture to a list of shape kinds, each with its colour folded into one number.
    // Pure red gives 1, green 2 and blue 4, so swapping those colours between shapes changes the
    // list even if the shapes stay the same.
    std::vector<std::pair<int, float>> look;
    for (const auto& shape : d._bannerSprite->art->shapes)
      look.emplace_back(static_cast<int>(shape.kind), shape.color.r + 2 * shape.color.g + 4 * shape.color.b);
    EXPECT_GT(look.size(), 10u) << d._name;
    pictures.insert(look);
  }
  EXPECT_EQ(pictures.size(), house.data->_ads.size());
  EXPECT_EQ(names.size(), house.data->_ads.size());
  EXPECT_EQ(links.size(), house.data->_ads.size());
}

TEST(AdsData, BadFilesAreNamedWithTheFaultyPlace) {
  // A units block that loads, spliced into the rows whose fault lies elsewhere. Without it they
  // would stop at the missing units and never reach the field they are about.
  const std::string units =
      R"("units": {"production": {"app": "a", "banner": "b", "bigBanner": "c", "interstitial": "d", "rewarded": "e"},
                   "test": {"app": "a", "banner": "b", "interstitial": "d"}})";
  struct Case {
    const char* name;
    std::string text;
    std::string expect;  // part of the error
  };
  // Each row expects the JSON path of its fault, and most expect the reason too, such as a fill of
  // 2 where only 0 to 1 is allowed, or a store prefix that does not start with https.
  const std::vector<Case> ads = {
      {"not-json", "{ nope", "not valid JSON"},
      {"no-units", R"({"storeUrlPrefix": "https://s.example/?id="})", "/units: missing"},
      {"unit-number",
       R"({"units": {"production": {"app": "a", "banner": 3}, "test": {}}, "storeUrlPrefix": "https://x/"})",
       "/units/production/banner: expected a string"},
      {"fill", R"({"network": {"fill": 2}, )" + units + R"(, "storeUrlPrefix": "https://x/"})",
       "/network/fill: 2 is out of range (expected 0 to 1)"},
      {"prefix", "{" + units + R"(, "storeUrlPrefix": "javascript:void"})",
       "/storeUrlPrefix: expected an https://"},
      {"position", "{" + units + R"(, "bigBannerPosition": "middle", "storeUrlPrefix": "https://x/"})",
       "/bigBannerPosition"},
  };
  for (const Case& c : ads) {
    SCOPED_TRACE(c.name);
    const auto path = WriteTemp(std::string(c.name) + ".json", c.text);
    const std::string error = ErrorOf([&] { LoadAdSettings(path); });
    // The message must hold the file's path as well as the place inside it, so that whoever edits
    // the data knows which file to open.
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
  // The other fields of each entry are filled in, so that the error can come only from the one
  // under test, for instance a colour of two digits where the neighbouring rows use six.
  const std::vector<Case> house = {
      {"colour", R"({"ads": [{"name": "X", "link": "x", "color": "#12", "banner": "#000000"}]})",
       "/ads/0/color"},
      {"no-link", R"({"ads": [{"name": "X", "link": "", "color": "#123456", "banner": "#000000"}]})",
       "/ads/0/link"},
      {"not-list", R"({"ads": 4})", "/ads: expected an array"},
      {"unknown-art", R"({"ads": [{"name": "X", "link": "x", "color": "#123456", "art": "castle"}]})",
       "/ads/0/art"},
  };
  for (const Case& c : house) {
    SCOPED_TRACE(c.name);
    const auto path = WriteTemp(std::string(c.name) + ".json", c.text);
    const std::string error = ErrorOf([&] { LoadHouseAds(path); });
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
  // A file that cannot be opened must come out as a DataError too, since ErrorOf catches nothing
  // else.
  EXPECT_NE(ErrorOf([] { LoadAdSettings("/nonexistent/ads.json"); }).find("cannot be read"),
            std::string::npos);
}

TEST(AdsBuilder, TheCommandLineOptionGoesOverTheDataFile) {
  TestWorld w;
  AdSettings settings = LoadAdSettings(DataFile("ads.json"));
  // The option below names only the latency. This fill rate must therefore survive from the
  // settings, while the 3 s from the option replaces the latency of the file.
  settings.network.fillRate = 0.25f;
  // The return value is the error text, so an empty string means that the option was accepted.
  ASSERT_EQ(ConfigureAdNetwork(w.world(), settings, "latency=3"), "");
  const auto& n = platform::AdNetwork::Of(w.world()).settings();
  EXPECT_FLOAT_EQ(n.fillRate, 0.25f);
  EXPECT_FLOAT_EQ(n.loadLatency, 3.0f);
  // A known-looking key with a value that makes no sense must give a message rather than be
  // skipped.
  EXPECT_NE(ConfigureAdNetwork(w.world(), settings, "watch=maybe"), "");
}

TEST(AdsBuilder, BuiltObjectsCarryTheDataFileSettings) {
  TestWorld w;
  AdSettings settings = LoadAdSettings(DataFile("ads.json"));
  // With test ads off, the production unit ids must reach the interstitial and the rewarded ad,
  // which is what the checks below compare.
  settings.showTestAds = false;
  AdsManager& ads = BuildAdsManager(settings);
  GameObject& canvas = GameObject::Create("Canvas");
  RewardAdPanels& panels = BuildRewardedAds(&canvas.transform(), settings);
  // One frame runs before the shared instances and the ads they hold are read, so the new objects
  // can finish setting themselves up.
  w.Frame();
  EXPECT_EQ(AdsManager::instance.get(), &ads);
  EXPECT_EQ(ads.interstitial->unitId(), settings.production.interstitial);
  EXPECT_EQ(RewardedAdManager::instance->rewardedAd->unitId(), settings.production.rewarded);
  EXPECT_EQ(RewardAdPanels::instance.get(), &panels);
  // The three result panels must exist from the start but stay hidden until an ad has an outcome
  // to show.
  for (auto* p : {&panels.reward, &panels.skipped, &panels.failed}) {
    ASSERT_TRUE(*p);
    EXPECT_FALSE((*p)->ActiveSelf());
  }
}

TEST(AdsBuilder, TappingTheHouseAdBannerOpensTheGameOnShow) {
  TestWorld w;
  const AdSettings settings = LoadAdSettings(DataFile("ads.json"));
  const HouseAds house = LoadHouseAds(DataFile("house-ads.json"));
  std::vector<std::string> opened;
  // Replaces the real opener, so no browser starts during the test. The address is the last
  // argument of the command, hence back().
  platform::UrlOpener::SetHandlerForTests(
      [&](const std::vector<std::string>& argv) { opened.push_back(argv.back()); });
  Vorr_CustomAdManager& banner = BuildHouseAdBanner(nullptr, {0.5f, 0.5f}, {0, 0}, house, settings);
  w.Frame();
  EXPECT_EQ(banner.NameText->text, house.data->_ads[0]._name);
  // The tap point comes from the banner's laid-out rectangle, which keeps the test valid when the
  // banner's size or anchor changes. It needs the frame run above.
  const auto at = platform::UiSystem::Of(w.world())
                      .WindowRect(*banner.gameObject().GetComponent<platform::RectTransform>())
                      .center();
  auto& input = platform::InputSystem::Of(w.world());
  // Press and release fall in separate frames, as with a real finger, so that the UI sees both
  // halves of the tap.
  input.PointerDown(0, at);
  w.Frame();
  input.PointerUp(0, at);
  w.Frame();
  // The handler refers to the local list above and has to be removed before the test returns, or a
  // later test opening a link would write to a dead vector.
  platform::UrlOpener::SetHandlerForTests({});
  // Comparing whole lists also checks that one tap opens exactly one address.
  EXPECT_EQ(opened, (std::vector<std::string>{settings.storeUrlPrefix + house.data->_ads[0]._link}));
}

// The name bar and the icon on it both take each entry's colour: the icon must lie on
// something of another colour, or it vanishes into the bar.
TEST(AdsBuilder, TheHouseAdIconStaysInSightInEveryEntrysColor) {
  TestWorld w;
  const AdSettings settings = LoadAdSettings(DataFile("ads.json"));
  const HouseAds house = LoadHouseAds(DataFile("house-ads.json"));
  Vorr_CustomAdManager& banner = BuildHouseAdBanner(nullptr, {0.5f, 0.5f}, {0, 0}, house, settings);
  w.Frame();
  ASSERT_TRUE(banner.AdIcon && banner.NameBG);
  // The icon's parent must be the object that carries the backing image. If another object is put
  // between them, this lookup no longer finds what lies behind the icon.
  const platform::Transform* under = banner.AdIcon->gameObject().transform().parent();
  ASSERT_NE(under, nullptr);
  const auto* backing = under->gameObject().GetComponent<platform::Image>();
  ASSERT_NE(backing, nullptr);
  // Weighted brightness, where white is 1, black 0 and pure blue only about 0.07. Blue on black
  // would thus fail the 0.3 limit, although the two colours differ.
  const auto luma = [](const platform::Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
  for (std::size_t i = 0; i < house.data->_ads.size(); ++i) {
    SCOPED_TRACE(house.data->_ads[i]._name);
    EXPECT_EQ(banner.NameText->text, house.data->_ads[i]._name);
    EXPECT_GT(std::abs(luma(banner.AdIcon->color) - luma(backing->color)), 0.3f)
        << "the icon has the colour of what it lies on";
    // Moves the banner on to the next entry. The name check at the top of the loop proves that
    // banner and index are still in step.
    banner.ChangeAd();
  }
}

}  // namespace
}  // namespace cranked
