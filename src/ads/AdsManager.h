#pragma once
#include <memory>
#include <string>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace cranked {

// The persistent advertising service: initialises the ad network, puts up banners and shows
// an interstitial at the navigation points of the menus and the race, preloading the next
// one each time one closes. Its test switch also steers the rewarded ads.
class AdsManager : public platform::Behaviour {
 public:
  // The current interstitial; replaced (and the old one dropped) by each request.
  std::shared_ptr<platform::InterstitialAd> interstitial;
  std::string appId;  // the network takes it from the build settings; not read here
  std::string BannerAdId{platform::AdNetwork::kTestBannerUnit};
  std::string BigBannerAdId{platform::AdNetwork::kTestBannerUnit};
  std::string InterstitialAdId{platform::AdNetwork::kTestInterstitialUnit};
  // The last top and large banners created. Replacing a view drops (and so removes) the
  // banner it held; the race controller destroys bannerView when a ride starts.
  std::shared_ptr<platform::BannerView> bannerView;
  std::shared_ptr<platform::BannerView> BigbannerView;
  platform::AdPosition BannerAdPosition = platform::AdPosition::Top;  // the top banner always sits at the top
  platform::AdPosition BigBannerAdPosition = platform::AdPosition::Bottom;
  bool bHasBanner = true;
  bool bShowBannerAtStart = true;
  static inline platform::Ref<AdsManager> instance;
  bool iseditor = false;     // never show interstitials (show requests only reload)
  bool showTestAds = false;  // every load uses the test units, rewarded ads included
  // Two interstitials are never shown less than this many seconds of real time apart: a
  // show request inside the interval shows nothing and keeps the loaded ad for later.
  float interstitialMinInterval = 90.0f;
  std::string testAppId{platform::AdNetwork::kTestAppId};
  std::string testBannerAdId{platform::AdNetwork::kTestBannerUnit};
  std::string testInterstitialAdId{platform::AdNetwork::kTestInterstitialUnit};

  void ShowInter();
  void ShowBanner();
  void ShowBigBanner();
  void RequestBigBanner();
  void CloseBanner();
  void CloseBigBanner();
  void RequestBanner();
  void RequestInterstitial();

 protected:
  void Awake() override;
  void Start() override;

 private:
  double lastInterstitialAt_ = -1.0;  // unscaled seconds of the last show; < 0: none yet
};

}  // namespace cranked
