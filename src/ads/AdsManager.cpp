/*
 * Keeps one ad manager alive across scenes and routes banner and interstitial requests to the
 * world's ad network. Awake settles which component is the instance, then Start initialises the
 * network and requests the first ads. Each request replaces the held view or ad with a new one,
 * using the test unit when showTestAds is set.
 */
#include "ads/AdsManager.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace cranked {

using platform::Log;

void AdsManager::Awake() {
  if (!instance) {
    instance = this;
    platform::GameObject::DontDestroyOnLoad(gameObject());
  } else {
    platform::GameObject::Destroy(*this);  // only this component; its object stays
  }
}

void AdsManager::Start() {
  // A duplicate that still gets its Start must not request ads of its own.
  if (instance != this) return;
  // The callback is empty: the requests below do not wait for the initialisation status.
  platform::AdNetwork::Of(gameObject().world()).Initialize([](const platform::AdInitializationStatus&) {});
  if (bShowBannerAtStart) RequestBanner();
  RequestInterstitial();
}

void AdsManager::ShowBanner() { RequestBanner(); }

void AdsManager::ShowBigBanner() { RequestBanner(); }

void AdsManager::RequestBanner() {
  // When this returns early, a banner already held stays as it is.
  if (!platform::AdNetwork::Of(gameObject().world()).Reachable() || !bHasBanner) return;
  const std::string& unit = showTestAds ? testBannerAdId : BannerAdId;
  bannerView = std::make_shared<platform::BannerView>(unit, platform::AdSize::AnchoredAdaptiveFullWidth(),
                                                      platform::AdPosition::Top);
  bannerView->LoadAd(platform::AdRequest{});
}

void AdsManager::RequestBigBanner() {
  const std::string& unit = showTestAds ? testBannerAdId : BigBannerAdId;
  BigbannerView =
      std::make_shared<platform::BannerView>(unit, platform::AdSize::MediumRectangle(), BigBannerAdPosition);
  BigbannerView->LoadAd(platform::AdRequest{});
}

void AdsManager::CloseBanner() {
  if (bannerView) bannerView->Destroy();
}

void AdsManager::CloseBigBanner() {
  if (BigbannerView) BigbannerView->Destroy();
}

void AdsManager::RequestInterstitial() {
  const std::string& unit = showTestAds ? testInterstitialAdId : InterstitialAdId;
  interstitial = std::make_shared<platform::InterstitialAd>(unit);
  // The ad's close event may come after this component is gone, so the handler captures a Ref and
  // tests it.
  platform::Ref<AdsManager> self = this;
  interstitial->OnAdLoaded += [] { Log::Info("HandleAdLoaded event received"); };
  // A failed load is only logged; the next ShowInter finds no loaded ad and requests again.
  interstitial->OnAdFailedToLoad += [](const platform::AdError& e) {
    Log::Info("HandleFailedToReceiveAd event received with message: " + e.message);
  };
  interstitial->OnAdOpening += [] { Log::Info("HandleAdOpened event received"); };
  interstitial->OnAdClosed += [self] {
    Log::Info("HandleAdClosed event received");
    if (self) self->RequestInterstitial();
  };
  // Loading comes after the handlers are attached, so no event of the load can be missed.
  interstitial->LoadAd(platform::AdRequest{});
}

void AdsManager::ShowInter() {
  if (interstitial && interstitial->IsLoaded() && !iseditor) {
    const double now = platform::Time::unscaledTime();
    // The negative start value lets the first show through. With the default 90 s, after a show at
    // 100 s a call at 150 s returns here and one at 190 s shows.
    if (lastInterstitialAt_ >= 0.0 && now - lastInterstitialAt_ < interstitialMinInterval) return;
    lastInterstitialAt_ = now;
    interstitial->Show();
  } else {
    RequestInterstitial();
  }
}

}  // namespace cranked
