#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "ads/Vorr_CustomAdData.h"
#include "platform/ads/AdNetworkSettings.h"
#include "platform/ads/AdTypes.h"

namespace cranked {

class AdsManager;
class RewardedAdManager;
class Vorr_CustomAdManager;

// The per-build advertising settings of data/ads.json.
struct AdSettings {
  struct Units {
    std::string app;
    std::string banner;
    std::string bigBanner;  // production only: the test banner unit serves both banners
    std::string interstitial;
    std::string rewarded;  // production only: the network publishes its test unit
  };
  platform::AdNetworkSettings network;
  bool showTestAds = true;
  bool iseditor = false;
  bool bHasBanner = true;
  bool bShowBannerAtStart = true;
  float interstitialMinInterval = 90.0f;  // seconds of real time between two interstitials
  platform::AdPosition bigBannerPosition = platform::AdPosition::Bottom;
  Units production;
  Units test;
  std::string storeUrlPrefix;
};

// The promoted games of data/house-ads.json and the rotation timing.
struct HouseAds {
  float waitTime = 2.0f;
  float transitionTime = 1.0f;
  std::shared_ptr<Vorr_CustomAdData> data = std::make_shared<Vorr_CustomAdData>();
};

// Each throws DataError naming the file, the JSON path and the fault.
AdSettings LoadAdSettings(const std::filesystem::path& file);
HouseAds LoadHouseAds(const std::filesystem::path& file);

// Sets the designer fields the settings carry.
void ApplyAdSettings(const AdSettings& settings, AdsManager& manager);
void ApplyAdSettings(const AdSettings& settings, RewardedAdManager& manager);
void ApplyHouseAds(const HouseAds& ads, const AdSettings& settings, Vorr_CustomAdManager& manager);

}  // namespace cranked
