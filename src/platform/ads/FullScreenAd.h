#pragma once
#include <string>

#include "platform/ads/AdObject.h"

namespace platform {

// An ad that covers the screen when shown: interstitials and rewarded ads. Showing uses up
// the load (IsLoaded is false afterwards); a show without a loaded ad, or while another ad
// covers the screen, raises failed-to-show.
class FullScreenAd : public AdObject {
 public:
  void Show();

  AdEvent<> OnAdLoaded;
  AdEvent<AdError> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;
  AdEvent<AdError> OnAdFailedToShow;

 protected:
  using AdObject::AdObject;

 private:
  void RaiseLoaded() override { OnAdLoaded.Raise(); }
  void RaiseFailedToLoad(const AdError& e) override { OnAdFailedToLoad.Raise(e); }
};

// A full-screen ad with a close button after a few seconds.
class InterstitialAd final : public FullScreenAd {
 public:
  explicit InterstitialAd(std::string unitId) : FullScreenAd(AdKind::Interstitial, std::move(unitId)) {}
};

// A full-screen video with a countdown: watching to the end raises user-earned-reward
// (before closed); closing early skips it and earns nothing.
class RewardedAd final : public FullScreenAd {
 public:
  explicit RewardedAd(std::string unitId) : FullScreenAd(AdKind::Rewarded, std::move(unitId)) {}
  AdEvent<AdReward> OnUserEarnedReward;
};

}  // namespace platform
