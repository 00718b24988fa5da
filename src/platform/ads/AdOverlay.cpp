#include "platform/ads/AdOverlay.h"

#include <cmath>
#include <string>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/BannerView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

namespace platform {

namespace {

GameObject& Child(GameObject& parent, std::string name) {
  return parent.scene().CreateObject(std::move(name), &parent.transform());
}

RectTransform& Rect(GameObject& g, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                    Vector2 size) {
  auto* r = g.GetComponent<RectTransform>();
  if (!r) r = &g.AddComponent<RectTransform>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->pivot = pivot;
  r->anchoredPosition = position;
  r->sizeDelta = size;
  return *r;
}

// Stretches over the whole parent.
void Fill(GameObject& g) { Rect(g, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}); }

Label& AddLabel(GameObject& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size,
                float fontSize, bool bold) {
  GameObject& g = Child(parent, std::move(name));
  Rect(g, anchor, anchor, {0.5f, 0.5f}, position, size);
  Label& l = g.AddComponent<Label>();
  l.fontSize = fontSize;
  l.bold = bold;
  return l;
}

SpriteRef ShapeSprite(const std::string& shape) {
  auto s = std::make_shared<Sprite>();
  s->name = "ad-" + shape;
  s->shape = shape;
  return s;
}

// Anchor point (and pivot) of a banner position on the canvas.
Vector2 AnchorOf(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
      return {0.5f, 1.0f};
    case AdPosition::Bottom:
      return {0.5f, 0.0f};
    case AdPosition::TopLeft:
      return {0.0f, 1.0f};
    case AdPosition::TopRight:
      return {1.0f, 1.0f};
    case AdPosition::BottomLeft:
      return {0.0f, 0.0f};
    case AdPosition::BottomRight:
      return {1.0f, 0.0f};
    case AdPosition::Center:
      return {0.5f, 0.5f};
  }
  return {0.5f, 1.0f};
}

}  // namespace

void AdOverlay::Awake() {
  GameObject& root = gameObject();
  Fill(root);
  root.GetComponent<RectTransform>()->sortingOrder = kSortingOrder;
  SetExecutionOrder(1000);  // after the game's own updates

  bannerRoot_ = &Child(root, "Banners");
  Fill(*bannerRoot_);

  GameObject& full = Child(root, "FullScreenAd");
  Fill(full);
  fullScreen_ = &full;
  fullPanel_ = &full.AddComponent<Panel>();
  fullPanel_->cornerRadius = 0.0f;
  fullPanel_->shadow = false;

  GameObject& hero = Child(full, "Hero");
  Rect(hero, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 140}, {360, 360});
  hero_ = &hero.AddComponent<Image>();

  title_ = &AddLabel(full, "Title", {0.5f, 0.5f}, {0, -120}, {1400, 90}, 72, true);
  tagline_ = &AddLabel(full, "Tagline", {0.5f, 0.5f}, {0, -210}, {1400, 60}, 36, false);
  call_ = &AddLabel(full, "CallToAction", {0.5f, 0.5f}, {0, -300}, {900, 70}, 40, true);
  countdown_ = &AddLabel(full, "Countdown", {0.0f, 1.0f}, {200, -80}, {320, 60}, 32, true);
  badge_ = &AddLabel(full, "Badge", {0.0f, 0.0f}, {150, 60}, {220, 44}, 22, true);

  GameObject& close = Child(full, "CloseButton");
  Rect(close, {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {-48, -48}, {96, 96});
  closeImage_ = &close.AddComponent<Image>();
  closeImage_->sprite = ShapeSprite("circle");
  closeImage_->color = Color::Hex(0x000000, 0.6f);
  Label& x = AddLabel(close, "X", {0.5f, 0.5f}, {0, 0}, {96, 96}, 48, true);
  x.text = "X";
  Button& button = close.AddComponent<Button>();
  button.cancel = button.primary = true;  // Escape or pad B closes the ad once it may close
  Ref<AdOverlay> self = this;
  button.AddListener([self] {
    if (self) self->OnCloseClicked();
  });
  closeButton_ = &close;

  full.SetActive(false);
}

AdOverlay::Strip AdOverlay::MakeStrip() {
  Strip s;
  GameObject& g = Child(*bannerRoot_, "Banner" + std::to_string(strips_.size()));
  // An ad slot has the size the network sells, whatever the interface size.
  g.AddComponent<RectTransform>().keepsSize = true;
  s.object = &g;
  s.panel = &g.AddComponent<Panel>();
  s.panel->cornerRadius = 0.0f;
  GameObject& shape = Child(g, "Shape");
  Rect(shape, {0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}, {16, 0}, {64, 64});
  s.shape = &shape.AddComponent<Image>();
  s.title = &AddLabel(g, "Title", {0.5f, 0.5f}, {0, 12}, {900, 40}, 32, true);
  s.tagline = &AddLabel(g, "Tagline", {0.5f, 0.5f}, {0, -22}, {900, 30}, 22, false);
  s.badge = &AddLabel(g, "Badge", {1.0f, 1.0f}, {-60, -16}, {110, 26}, 22, true);
  return s;
}

std::vector<GameObject*> AdOverlay::bannerStrips() const {
  std::vector<GameObject*> out;
  for (const Strip& s : strips_) {
    if (s.object && s.object->ActiveSelf()) out.push_back(s.object.get());
  }
  return out;
}

void AdOverlay::OnCloseClicked() { AdNetwork::Of(gameObject().world()).UserClose(); }

void AdOverlay::LateUpdate() { Sync(); }

void AdOverlay::Sync() {
  AdNetwork& net = AdNetwork::Of(gameObject().world());

  // Every frame: kept buffers, the creative read in place, a shape's sprite made only when
  // the shape changes, so a steady frame allocates nothing.
  net.VisibleBanners(banners_);
  const std::vector<const BannerView*>& banners = banners_;
  while (strips_.size() < banners.size()) strips_.push_back(MakeStrip());
  for (std::size_t i = 0; i < strips_.size(); ++i) {
    Strip& s = strips_[i];
    if (!s.object) continue;
    if (i >= banners.size()) {
      s.object->SetActive(false);
      continue;
    }
    const BannerView& b = *banners[i];
    static const AdCreative kNone{};
    const AdCreative& c = b.creative() ? *b.creative() : kNone;
    const Vector2 anchor = AnchorOf(b.position());
    const AdSize size = b.size();
    if (size.adaptive) {
      // The full width of the canvas, whatever the window's aspect.
      Rect(*s.object, {0.0f, anchor.y}, {1.0f, anchor.y}, anchor, {0, 0}, {0.0f, kAdaptiveBannerHeight});
    } else {
      Rect(*s.object, anchor, anchor, anchor, {0, 0},
           {static_cast<float>(size.width), static_cast<float>(size.height)});
    }
    s.panel->color = c.background;
    if (!s.shape->sprite || s.shape->sprite->shape != c.shape) s.shape->sprite = ShapeSprite(c.shape);
    s.shape->color = c.accent;
    s.title->text = c.title;
    s.tagline->text = c.tagline;
    s.badge->text = c.test ? "Test ad" : "Ad";
    s.badge->color = c.accent;
    s.object->SetActive(true);
  }

  const auto& p = net.presentation();
  if (!p) {
    if (fullScreen_->ActiveSelf()) fullScreen_->SetActive(false);
    return;
  }
  const AdCreative& c = p->creative;
  fullPanel_->color = Color{c.background.r, c.background.g, c.background.b, 0.97f};
  if (!hero_->sprite || hero_->sprite->shape != c.shape) hero_->sprite = ShapeSprite(c.shape);
  hero_->color = c.accent;
  title_->text = c.title;
  tagline_->text = c.tagline;
  call_->text = c.callToAction;
  call_->color = c.accent;
  badge_->text = c.test ? "Test ad" : "Ad";
  if (p->kind == AdKind::Rewarded) {
    const double left = net.RewardSecondsLeft();
    countdown_->text = left > 0.0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s"
                                  : "Reward earned";
  } else {
    const double left = net.settings().interstitialCloseDelay - net.PresentedSeconds();
    countdown_->text =
        left > 0.0 ? "Close in " + std::to_string(static_cast<int>(std::ceil(left))) + " s" : "";
  }
  closeButton_->SetActive(net.CloseAvailable());
  if (!fullScreen_->ActiveSelf()) fullScreen_->SetActive(true);
}

}  // namespace platform
