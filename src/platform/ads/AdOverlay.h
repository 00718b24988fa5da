#pragma once
#include <vector>

#include "platform/ads/AdTypes.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"

namespace platform {

class AdNetwork;
class BannerView;
class GameObject;
class Image;
class Label;
class Panel;
class RectTransform;
struct AdCreative;

// What the network puts on screen, built from UI widgets on an object that survives scene
// loads: banner strips at their anchors and the full-screen interstitial or rewarded ad with
// its countdown and close button. Each shows its product as a store listing does: app icon,
// title, tagline, star rating, downloads and a call-to-action button, with the "Ad" mark. It
// mirrors the network's state after each frame's updates (also while the game is paused);
// the close button's press is OnCloseClicked.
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
  Label* titleLabel() const { return full_.title.get(); }
  Label* callLabel() const { return full_.call.get(); }
  // Banner strips in use, in the order of AdNetwork::VisibleBanners.
  std::vector<GameObject*> bannerStrips() const;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  // A store listing's widgets: the banner strips' and the full-screen ad's.
  struct Listing {
    Ref<Image> icon;
    Ref<Label> title;
    Ref<Label> tagline;
    Ref<Image> stars;
    Ref<Label> rating;
    Ref<Label> downloads;
    Ref<Panel> callPanel;
    Ref<Label> call;
    Ref<Label> badge;
    Ref<Panel> tag;  // behind the badge
    Ref<RectTransform> tagRect;
    Vector2 tagSize{96.0f, 26.0f};  // for "Test ad"; "Ad" takes half the width
  };
  struct Strip {
    Ref<GameObject> object;
    Ref<Panel> panel;
    Listing listing;
    AdSize laidOut{0, 0, false};  // the size the widgets are placed for
  };
  Strip MakeStrip();
  static void AddBadge(GameObject& parent, Listing& l, Vector2 anchor, Vector2 position, Vector2 size,
                       float fontSize);
  // Places a strip's widgets for a banner of `size`: a row for short banners, a card for tall.
  static void LayOut(Strip& strip, AdSize size);
  // The texts' sizes and the "Ad" tag's, the same in both layouts at scale `k`; the call
  // to action's font size is each layout's own.
  static void SizeTexts(Listing& l, float k, float callFontSize);
  // Shows `c` in the listing's widgets; allocates only when the creative's pictures change.
  static void Show(Listing& listing, const AdCreative& c);

  Ref<GameObject> bannerRoot_;
  std::vector<Strip> strips_;
  std::vector<const BannerView*> banners_;  // this frame's visible banners
  Ref<GameObject> fullScreen_;
  Ref<Panel> fullPanel_;
  Ref<Image> glow_;
  Listing full_;
  Ref<Label> countdown_;
  Ref<GameObject> closeButton_;
  Ref<Image> closeImage_;
};

}  // namespace platform
