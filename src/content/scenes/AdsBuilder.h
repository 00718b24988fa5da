#pragma once
#include <string>
#include <string_view>

#include "platform/math/Types.h"

namespace platform {
class Transform;
class World;
}  // namespace platform

namespace cranked {

struct AdSettings;
struct HouseAds;
class AdsManager;
class RewardAdPanels;
class Vorr_CustomAdManager;

// Sets up the world's ad network from data/ads.json's network block, then the command
// line's --ads text on top (empty: none). Returns "" or the error text of --ads.
std::string ConfigureAdNetwork(platform::World& world, const AdSettings& settings,
                               std::string_view adsOption);

// The persistent ad service, a root object "AdsManager" (a later duplicate removes itself).
AdsManager& BuildAdsManager(const AdSettings& settings);

// A scene's rewarded ads: the "RewardedAds" object with the RewardedAdManager and the
// RewardAdPanels, whose three 2-second feedback panels are laid out under `canvas`. The
// scene builder binds the dispatcher's menu or race seams.
RewardAdPanels& BuildRewardedAds(platform::Transform* canvas, const AdSettings& settings);

// A house-ad banner widget (420 x 240 reference pixels) at `anchor` + `position` of its
// parent: banner picture with an outlined frame, icon and name strip; a tap opens the store
// page of the game on show; the next banner slides in over the current one.
Vorr_CustomAdManager& BuildHouseAdBanner(platform::Transform* parent, platform::Vector2 anchor,
                                         platform::Vector2 position, const HouseAds& ads,
                                         const AdSettings& settings);

}  // namespace cranked
