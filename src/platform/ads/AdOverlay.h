#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {

class AdNetwork;
class BannerView;
class GameObject;
class Image;
class Label;
class Panel;
class RectTransform;

// What the network puts on screen, built from UI widgets on an object that survives scene
// loads: banner strips at their anchors and the full-screen interstitial or rewarded ad with
// its countdown and close button. It mirrors the network's state after each frame's updates
// (also while the game is paused); the close button's press is OnCloseClicked.
class AdOverlay final : public Behaviour {
 public:
  static constexpr float kAdaptiveBannerHeight = 90.0f;  // reference pixels
  // Over every screen of the game, and first to take the pointer.
  static constexpr int kSortingOrder = 10000;

  // The full-screen ad's close button: ends the ad when a close is offered.
  void OnCloseClicked();
  // Mirrors the network now (LateUpdate does it every frame).
  void Sync();

  GameObject* fullScreen() const { return fullScreen_.get(); }
  GameObject* closeButton() const { return closeButton_.get(); }
  Label* countdownLabel() const { return countdown_.get(); }
  Label* titleLabel() const { return title_.get(); }
  // Banner strips in use, in the order of AdNetwork::VisibleBanners.
  std::vector<GameObject*> bannerStrips() const;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  struct Strip {
    Ref<GameObject> object;
    Ref<Panel> panel;
    Ref<Image> shape;
    Ref<Label> title;
    Ref<Label> tagline;
    Ref<Label> badge;
  };
  Strip MakeStrip();

  Ref<GameObject> bannerRoot_;
  std::vector<Strip> strips_;
  std::vector<const BannerView*> banners_;  // this frame's visible banners
  Ref<GameObject> fullScreen_;
  Ref<Panel> fullPanel_;
  Ref<Image> hero_;
  Ref<Label> title_;
  Ref<Label> tagline_;
  Ref<Label> call_;
  Ref<Label> countdown_;
  Ref<Label> badge_;
  Ref<GameObject> closeButton_;
  Ref<Image> closeImage_;
};

}  // namespace platform
