/*
 * Draws what AdNetwork holds by polling it, not by listening for changes. Awake builds a hidden
 * full-screen page and a root for banners; after that LateUpdate calls Sync, which pairs the
 * visible banners with strips by index, makes more strips when there are too few, and fills or
 * hides the page to match the current presentation. Strips and page share the Listing structure
 * and the Show method that fills it. On a strip, LayOut has to run before Show, since it sets the
 * tag size that Show reads. A click on close goes back to the network, which decides.
 */
#include "platform/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads/AdArt.h"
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
#include "platform/ui/Sprites.h"

namespace platform {

namespace {

GameObject& Child(GameObject& parent, std::string name) {
  return parent.scene().CreateObject(std::move(name), &parent.transform());
}

RectTransform& Rect(GameObject& g, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                    Vector2 size) {
  // Reuses a transform that is already there, because Sync and LayOut place the same objects again
  // and again.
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
  // Starts with a centred pivot. Strip labels pass zero position and size here and get their real
  // place from LayOut.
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

Image& AddImage(GameObject& parent, std::string name) {
  Image& i = Child(parent, std::move(name)).AddComponent<Image>();
  // Pictures in an ad are decoration and take no pointer hits; the close button, which must,
  // creates its Image itself.
  i.raycastTarget = false;
  return i;
}

// Places `g` by one anchor (also its pivot) at `position` with `size`.
void Place(Component& c, Vector2 anchor, Vector2 position, Vector2 size) {
  // Since anchor and pivot are the same point, an anchor of {1, 0.5} with a negative x measures
  // the gap between the parent's right edge and the item's right edge.
  Rect(c.gameObject(), anchor, anchor, anchor, position, size);
}

// The listing's call-to-action: a pill of the accent colour with its text in the ad's dark
// colour, as a store's install button.
void AddCall(GameObject& parent, Ref<Panel>& panel, Ref<Label>& label, float fontSize) {
  // A picture of a button: it gets no listener and takes no pointer hits.
  GameObject& g = Child(parent, "CallButton");
  panel = &g.AddComponent<Panel>();
  panel->shadow = false;
  panel->raycastTarget = false;
  label = &AddLabel(g, "CallToAction", {0.5f, 0.5f}, {0, 0}, {0, 0}, fontSize, true);
  Fill(label->gameObject());
}

}  // namespace

// The "Ad" mark: dark text on a small tag of the accent colour.
void AdOverlay::AddBadge(GameObject& parent, Listing& l, Vector2 anchor, Vector2 position, Vector2 size,
                         float fontSize) {
  GameObject& tag = Child(parent, "AdTag");
  l.tagRect = &Rect(tag, anchor, anchor, anchor, position, size);
  // Kept apart from the transform, whose width Show changes with the wording of the mark.
  l.tagSize = size;
  l.tag = &tag.AddComponent<Panel>();
  l.tag->cornerRadius = 6.0f;
  l.tag->shadow = false;
  l.tag->raycastTarget = false;
  l.badge = &AddLabel(tag, "Badge", {0.5f, 0.5f}, {0, 0}, {0, 0}, fontSize, true);
  Fill(l.badge->gameObject());
}

namespace {

// Anchor point (and pivot) of a banner position on the canvas.
Vector2 AnchorOf(AdPosition p) {
  // As the point is also the pivot, a banner without an offset sits flush: BottomRight puts the
  // banner's own lower right corner on that of the canvas.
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
  // A value outside the enum falls back to the top.
  return {0.5f, 1.0f};
}

}  // namespace

void AdOverlay::Awake() {
  GameObject& root = gameObject();
  Fill(root);
  // The RectTransform is certain to exist here because Fill has just added or found it.
  root.GetComponent<RectTransform>()->sortingOrder = kSortingOrder;
  SetExecutionOrder(1000);  // after the game's own updates

  // Banners and the full-screen page hang under separate children, so switching the page on or off
  // leaves the banners as they are.
  bannerRoot_ = &Child(root, "Banners");
  Fill(*bannerRoot_);

  GameObject& full = Child(root, "FullScreenAd");
  Fill(full);
  fullScreen_ = &full;
  fullPanel_ = &full.AddComponent<Panel>();
  fullPanel_->cornerRadius = 0.0f;
  fullPanel_->shadow = false;

  // A soft disc of the accent colour behind the icon, as the light of a store's feature art.
  glow_ = &AddImage(full, "Glow");
  glow_->sprite = ShapeSprite("circle");
  // Shares its centre with the 300-wide icon, so a disc of 370 shows a rim of 35 around it.
  Place(*glow_, {0.5f, 0.5f}, {0, 200}, {370, 370});
  Listing& l = full_;
  l.icon = &AddImage(full, "Icon");
  Place(*l.icon, {0.5f, 0.5f}, {0, 200}, {300, 300});
  l.title = &AddLabel(full, "Title", {0.5f, 0.5f}, {0, -20}, {1400, 90}, 72, true);
  l.tagline = &AddLabel(full, "Tagline", {0.5f, 0.5f}, {0, -100}, {1400, 56}, 36, false);
  // Rating, stars and downloads read as one line: right-aligned text ending at x = -205, stars
  // from -190 to 30, left-aligned text starting at 40.
  l.rating = &AddLabel(full, "Rating", {0.5f, 0.5f}, {-250, -170}, {90, 48}, 32, true);
  l.rating->alignment = Label::Align::Right;
  l.stars = &AddImage(full, "Stars");
  Place(*l.stars, {0.5f, 0.5f}, {-80, -170}, {220, 44});
  l.downloads = &AddLabel(full, "Downloads", {0.5f, 0.5f}, {160, -170}, {240, 48}, 32, false);
  l.downloads->alignment = Label::Align::Left;
  AddCall(full, l.callPanel, l.call, 40);
  Place(*l.callPanel, {0.5f, 0.5f}, {0, -280}, {720, 96});
  // Half the height of 96, which makes the ends fully round.
  l.callPanel->cornerRadius = 48.0f;
  countdown_ = &AddLabel(full, "Countdown", {0.0f, 1.0f}, {200, -80}, {320, 60}, 32, true);
  AddBadge(full, l, {0.0f, 0.0f}, {64, 48}, {150, 44}, 26);

  GameObject& close = Child(full, "CloseButton");
  Rect(close, {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {-48, -48}, {96, 96});
  closeImage_ = &close.AddComponent<Image>();
  closeImage_->sprite = ShapeSprite("circle");
  closeImage_->color = Color::Hex(0x000000, 0.6f);
  Label& x = AddLabel(close, "X", {0.5f, 0.5f}, {0, 0}, {96, 96}, 48, true);
  x.text = "X";
  Button& button = close.AddComponent<Button>();
  button.cancel = button.primary = true;  // Escape or pad B closes the ad once it may close
  // The listener holds a Ref and tests it, so a click that comes after the overlay has gone does
  // nothing.
  Ref<AdOverlay> self = this;
  button.AddListener([self] {
    if (self) self->OnCloseClicked();
  });
  closeButton_ = &close;

  // Stays hidden until Sync finds a presentation.
  full.SetActive(false);
}

// Creates the objects of one banner with provisional places and font sizes, which LayOut replaces.
// It runs before the strip joins strips_, so the first one is named Banner0.
AdOverlay::Strip AdOverlay::MakeStrip() {
  Strip s;
  GameObject& g = Child(*bannerRoot_, "Banner" + std::to_string(strips_.size()));
  // An ad slot has the size the network sells, whatever the interface size.
  g.AddComponent<RectTransform>().keepsSize = true;
  s.object = &g;
  s.panel = &g.AddComponent<Panel>();
  s.panel->cornerRadius = 0.0f;
  Listing& l = s.listing;
  l.icon = &AddImage(g, "Icon");
  l.title = &AddLabel(g, "Title", {0.0f, 0.5f}, {0, 0}, {0, 0}, 30, true);
  l.tagline = &AddLabel(g, "Tagline", {0.0f, 0.5f}, {0, 0}, {0, 0}, 22, false);
  l.stars = &AddImage(g, "Stars");
  l.rating = &AddLabel(g, "Rating", {0.0f, 0.5f}, {0, 0}, {0, 0}, 22, true);
  l.downloads = &AddLabel(g, "Downloads", {0.0f, 0.5f}, {0, 0}, {0, 0}, 22, false);
  AddCall(g, l.callPanel, l.call, 26);
  AddBadge(g, l, {1.0f, 1.0f}, {-8, -6}, {96, 26}, 20);
  return s;
}

void AdOverlay::SizeTexts(Listing& l, float k, float callFontSize) {
  l.title->fontSize = 30 * k;
  l.tagline->fontSize = l.rating->fontSize = l.downloads->fontSize = 22 * k;
  l.call->fontSize = callFontSize;
  // Placed with a size of zero, because Show follows LayOut in Sync and sets the width that fits
  // the wording.
  Place(*l.tagRect, {1.0f, 1.0f}, {-8 * k, -6 * k}, {});
  l.tagSize = {96 * k, 26 * k};
  l.badge->fontSize = 20 * k;
}

void AdOverlay::LayOut(Strip& strip, AdSize size) {
  // Remembered so that Sync lays the strip out again when its banner's size differs, not every
  // frame.
  strip.laidOut = size;
  Listing& l = strip.listing;
  const auto left = [](Label& label) { label.alignment = Label::Align::Left; };
  // Takes the card form for a fixed size that is both tall and wide enough; a tall but narrow
  // banner is still laid out as a row.
  if (!size.adaptive && size.height >= 150 && size.width >= 250) {
    // A card (the medium rectangle): icon with its rating and downloads, the name, the
    // tagline, the button across the foot.
    const float k = static_cast<float>(size.width) / 300.0f;
    // The scale comes from the width alone: 1 at a width of 300, and 1.12 at 336, which makes the
    // 76 icon about 85.
    strip.panel->cornerRadius = 12.0f * k;
    Place(*l.icon, {0.0f, 1.0f}, {14 * k, -14 * k}, {76 * k, 76 * k});
    Place(*l.stars, {0.0f, 1.0f}, {102 * k, -38 * k}, {110 * k, 22 * k});
    Place(*l.rating, {0.0f, 1.0f}, {218 * k, -34 * k}, {56 * k, 30 * k});
    Place(*l.downloads, {0.0f, 1.0f}, {102 * k, -64 * k}, {184 * k, 28 * k});
    Place(*l.title, {0.5f, 1.0f}, {0, -102 * k}, {276 * k, 38 * k});
    Place(*l.tagline, {0.5f, 1.0f}, {0, -142 * k}, {276 * k, 30 * k});
    Place(*l.callPanel, {0.5f, 0.0f}, {0, 14 * k}, {272 * k, 54 * k});
    l.callPanel->cornerRadius = 27.0f * k;
    for (Label* t : {l.rating.get(), l.downloads.get()}) left(*t);
    l.title->alignment = l.tagline->alignment = Label::Align::Center;
    SizeTexts(l, k, 28 * k);
    // A strip is reused for other banners and may have been a short row, which hides these parts,
    // so a card turns them back on.
    for (Component* c :
         {static_cast<Component*>(l.stars.get()), static_cast<Component*>(l.rating.get()),
          static_cast<Component*>(l.downloads.get()), static_cast<Component*>(l.callPanel.get())})
      c->gameObject().SetActive(true);
    return;
  }
  // A row: icon, name over tagline, then (where there is room) the rating over the
  // downloads and the button at the right end, clear of the "Ad" mark in the corner.
  const float h = size.adaptive ? kAdaptiveBannerHeight : static_cast<float>(size.height);
  // The row's measures are meant for a height of kAdaptiveBannerHeight, so an adaptive banner has
  // k = 1 and a strip half as high has 0.5.
  const float k = h / kAdaptiveBannerHeight;
  // An adaptive banner spans the canvas: at least this wide at any aspect the game runs at.
  const float width = size.adaptive ? 1440.0f : static_cast<float>(size.width);
  // Because k follows the height, these tests judge proportions, not plain width: at k = 0.5 the
  // button needs a width of 300 and the stars need 550.
  const bool call = width >= 600 * k;
  const bool stars = width >= 1100 * k;
  strip.panel->cornerRadius = 0.0f;
  const float textLeft = 100 * k;
  // Text gets what the right-hand parts leave, up to 640 k. The rating reaches 576 k in from the
  // right edge (516 + 60) and the button 344 k (124 + 220), so reserving 620 or 370 leaves a gap.
  // An adaptive banner gets min(640, 1440 - 100 - 620) = 640.
  const float textWidth = std::min(640 * k, width - textLeft - (stars ? 620 * k : call ? 370 * k : 10 * k));
  Place(*l.icon, {0.0f, 0.5f}, {14 * k, 0}, {72 * k, 72 * k});
  Place(*l.title, {0.0f, 0.5f}, {textLeft, 17 * k}, {textWidth, 36 * k});
  Place(*l.tagline, {0.0f, 0.5f}, {textLeft, -19 * k}, {textWidth, 28 * k});
  // Ends 124 k short of the right edge, as the widest tag reaches 104 k in from it (8 + 96).
  Place(*l.callPanel, {1.0f, 0.5f}, {-124 * k, 0}, {220 * k, 54 * k});
  l.callPanel->cornerRadius = 27.0f * k;
  Place(*l.stars, {1.0f, 0.5f}, {-380 * k, 14 * k}, {130 * k, 26 * k});
  Place(*l.rating, {1.0f, 0.5f}, {-516 * k, 14 * k}, {60 * k, 30 * k});
  Place(*l.downloads, {1.0f, 0.5f}, {-380 * k, -18 * k}, {200 * k, 28 * k});
  for (Label* t : {l.title.get(), l.tagline.get()}) left(*t);
  l.rating->alignment = l.downloads->alignment = Label::Align::Right;
  SizeTexts(l, k, 26 * k);
  // The parts were placed whether or not they fit; here the ones without room are hidden, and
  // shown again when the strip passes to a wider banner.
  l.callPanel->gameObject().SetActive(call);
  for (Component* c : {static_cast<Component*>(l.stars.get()), static_cast<Component*>(l.rating.get()),
                       static_cast<Component*>(l.downloads.get())})
    c->gameObject().SetActive(stars);
}

// Runs each frame for each listing on screen, so it replaces a sprite only when its picture or
// shape differs from the one in place.
void AdOverlay::Show(Listing& l, const AdCreative& c) {
  if (c.icon) {
    if (!l.icon->sprite || l.icon->sprite->art != c.icon) l.icon->sprite = Sprites::Drawn("ad-icon", c.icon);
    l.icon->color = Color::White();
  } else {
    // A sprite that has art was left by an earlier creative with an icon; it gives way to a plain
    // shape tinted with the accent colour.
    if (!l.icon->sprite || l.icon->sprite->art || l.icon->sprite->shape != c.shape)
      l.icon->sprite = ShapeSprite(c.shape);
    l.icon->color = c.accent;
  }
  // One picture exists per half-star step, so comparing pointers works across ads: 4.4 and 4.6
  // both round to 4.5 and keep the same sprite.
  const auto& stars = AdArt::Stars(c.rating);
  if (!l.stars->sprite || l.stars->sprite->art != stars) l.stars->sprite = Sprites::Drawn("ad-stars", stars);
  // One decimal, without a stream or a heap string: "4.6".
  const int tenths = static_cast<int>(std::lround(c.rating * 10.0f));
  // 46 tenths split into '4' and '6'. The clamp keeps the whole part to a single digit.
  char rating[8] = {static_cast<char>('0' + std::clamp(tenths / 10, 0, 9)), '.',
                    static_cast<char>('0' + tenths % 10), '\0'};
  l.rating->text = rating;
  l.title->text = c.title;
  l.tagline->text = c.tagline;
  l.downloads->text = c.downloads;
  l.call->text = c.callToAction;
  l.call->color = c.background;
  l.callPanel->color = c.accent;
  l.badge->text = c.test ? "Test ad" : "Ad";
  l.badge->color = c.background;
  l.tag->color = c.accent;
  // tagSize has room for "Test ad"; the shorter "Ad" gets half the width, for example 48 instead
  // of 96.
  l.tagRect->sizeDelta = {c.test ? l.tagSize.x : l.tagSize.x * 0.5f, l.tagSize.y};
}

std::vector<GameObject*> AdOverlay::bannerStrips() const {
  std::vector<GameObject*> out;
  for (const Strip& s : strips_) {
    // Strips beyond the number of visible banners stay in strips_ as inactive objects, so they are
    // filtered out here.
    if (s.object && s.object->ActiveSelf()) out.push_back(s.object.get());
  }
  return out;
}

// UserClose checks for itself whether closing is allowed. The page disappears at the next Sync,
// which then finds no presentation.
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
    // Surplus strips are hidden and kept for reuse. Matching goes by index: when the first of two
    // banners leaves, the second moves into strip 0, which takes on its size and content below.
    if (i >= banners.size()) {
      s.object->SetActive(false);
      continue;
    }
    const BannerView& b = *banners[i];
    // Used for a visible banner that has no creative; being static, it is built once and the
    // reference to it stays valid.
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
    if (!(s.laidOut == size)) LayOut(s, size);
    s.panel->color = c.background;
    Show(s.listing, c);
    s.object->SetActive(true);
  }

  const auto& p = net.presentation();
  if (!p) {
    if (fullScreen_->ActiveSelf()) fullScreen_->SetActive(false);
    return;
  }
  const AdCreative& c = p->creative;
  fullPanel_->color = Color{c.background.r, c.background.g, c.background.b, 1.0f};  // as opaque as a real one
  glow_->color = Color{c.accent.r, c.accent.g, c.accent.b, 0.16f};
  // Has to come before the countdown code, because it writes the creative's own call text, which
  // an earned reward then replaces.
  Show(full_, c);
  if (p->kind == AdKind::Rewarded) {
    const double left = net.RewardSecondsLeft();
    // Rounded up, so 9.2 seconds left reads 10 and the last second reads 1 until the time is out.
    countdown_->text = left > 0.0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s"
                                  : "Reward earned";
    // Once earned, the call that asked the player to watch on says they may go.
    if (left <= 0.0) full_.call->text = "You can close the ad now";
  } else {
    // Matches the test in CloseAvailable, so the text goes blank in the frame where the close
    // button appears. With a delay of 3.0 and 0.8 seconds shown, 2.2 are left and it reads "Close
    // in 3 s".
    const double left = net.settings().interstitialCloseDelay - net.PresentedSeconds();
    countdown_->text =
        left > 0.0 ? "Close in " + std::to_string(static_cast<int>(std::ceil(left))) + " s" : "";
  }
  closeButton_->SetActive(net.CloseAvailable());
  // Switched on last, when the page's texts, colours and close button already belong to this ad
  // and not to the previous one.
  if (!fullScreen_->ActiveSelf()) fullScreen_->SetActive(true);
}

}  // namespace platform
