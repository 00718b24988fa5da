#pragma once
#include <memory>
#include <string>

#include "platform/ads/AdObject.h"

namespace platform {

// A banner at a screen anchor. It appears when its load fills and stays until hidden or
// destroyed (dropping the view destroys it).
class BannerView final : public AdObject {
 public:
  BannerView(std::string unitId, AdSize size, AdPosition position);
  ~BannerView() override = default;

  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  // Shown on screen: loaded, not hidden, not destroyed.
  bool visible() const { return IsLoaded() && !hidden_; }
  void Show() { hidden_ = false; }
  void Hide() { hidden_ = true; }

  AdEvent<> OnBannerAdLoaded;
  AdEvent<AdError> OnBannerAdLoadFailed;

 private:
  void RaiseLoaded() override { OnBannerAdLoaded.Raise(); }
  void RaiseFailedToLoad(const AdError& e) override { OnBannerAdLoadFailed.Raise(e); }
  AdSize size_;
  AdPosition position_;
  bool hidden_ = false;
};

}  // namespace platform
