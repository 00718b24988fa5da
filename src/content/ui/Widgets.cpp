/*
 * Assembles controls and panels from the layout helpers, each function adding objects to a parent
 * or node it is given. ModalShade is the base of the modals: Dialog, CardModal and EndPanel call
 * it for the dimmed layer and the card, and Dialog and EndPanel then title the card and hide the
 * layer. CloseBtn pairs a captioned button with a corner cross that clicks it, so both close the
 * panel the same way. CardButton and CornerCloseButton come without a listener, which the caller
 * adds.
 */
#include "content/ui/Widgets.h"

#include <algorithm>
#include <utility>

#include "platform/ui/LitMark.h"
#include "platform/ui/Outline.h"
#include "platform/ui/Sprites.h"

namespace cranked::ui {

using platform::Color;
using platform::GameObject;
using platform::Vector2;

namespace {

// Every button's caption: bold white with a soft drop shadow that keeps it readable on the
// light accents (gold, grey) without muddying the dark ones.
void ButtonCaption(GameObject& node, const std::string& caption, float fontSize) {
  AddLabel(node, caption, fontSize, Color::White(), true);
  auto& o = node.AddComponent<platform::Outline>();
  o.color = Color::Hex(0x000000, 0.45f);
  o.distance = {2.0f, 2.0f};
  // Turns the outline component into a drop shadow; OutlinedLabel leaves this flag alone and gets
  // a rim.
  o.shadow = true;
}

}  // namespace

platform::Label& Text(GameObject& parent, const std::string& name, const std::string& text, float size,
                      Vector2 anchor, Vector2 pos, Vector2 box, Color color, bool bold) {
  GameObject& g = Node(name, &parent.transform(), anchor, pos, box);
  return AddLabel(g, text, size, color, bold);
}

// A button named after its operation: rounded picture, caption, optional icon; `run` is
// the whole click (operations that do not play the click sound get it from `click`).
platform::Button& Btn(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
                      Color color, const std::string& caption, std::function<void()> run, float fontSize,
                      const std::string& icon, platform::Key shortcut) {
  GameObject& g = Node(name, &parent.transform(), anchor, pos, size);
  AddImage(g, color, "rounded");
  auto& button = g.AddComponent<platform::Button>();
  button.shortcut = shortcut;
  button.AddListener(std::move(run));
  float textX = 0.0f;
  if (!icon.empty()) {
    // With an icon and a caption, a 300 x 80 button gets s = 48. The icon's centre is 24 + 18 = 42
    // from the left edge, and the caption's box is 300 - 48 = 252 wide and moved 24 to the right,
    // so it still ends at the button's right edge. An icon alone sits in the middle.
    const float s = std::min(size.x, size.y) * 0.6f;
    const bool iconOnly = caption.empty();
    GameObject& i = Node("Icon", &g.transform(), {iconOnly ? 0.5f : 0.0f, 0.5f},
                         {iconOnly ? 0.0f : s * 0.5f + 18.0f, 0}, {s, s});
    auto& img = AddImage(i, Color::White(), "icon:" + icon);
    img.raycastTarget = false;
    textX = s * 0.5f;
  }
  if (!caption.empty()) {
    GameObject& text = Node("Text", &g.transform(), {0.5f, 0.5f}, {textX, 0}, {size.x - 2 * textX, size.y});
    ButtonCaption(text, caption, fontSize);
  }
  return button;
}

// A button that closes `panel` with the click sound; Escape and the pad's B press it too.
platform::Button& CloseBtn(GameObject& parent, const std::string& name, Vector2 pos, Vector2 size,
                           Color color, const std::string& caption, const std::function<void()>& click,
                           GameObject& panel) {
  // The listener copies `click` but holds `panel` by reference, so the panel must live as long as
  // this button can be pressed.
  platform::Button& b = Btn(parent, name, {0.5f, 0.0f}, pos, size, color, caption, [click, &panel] {
    click();
    panel.SetActive(false);
  });
  b.cancel = true;
  // The cards' round cross in the corner closes it too, for the pointer: the keys and the
  // pad keep Escape, B and the focus on the caption.
  platform::Button& cross = CornerCloseButton(panel.name() + "Cross", parent);
  cross.cancel = false;
  cross.focusable = false;
  // The cross clicks the captioned button instead of hiding the panel itself, so there is one
  // closing action to maintain. The Ref is tested first in case that button is gone.
  cross.AddListener([closer = platform::Ref<platform::Button>(&b)] {
    if (closer) closer->Click();
  });
  return b;
}

GameObject& Dialog(GameObject& parent, const std::string& name, const std::string& title,
                   const std::string& body, Vector2 size) {
  GameObject* box = nullptr;
  GameObject& shade = ModalShade(name, parent.transform(), "Box", size, box);
  CardTitle(*box, title, kModalTitleY);
  // The text box is 80 narrower than the card, 40 on each side: 740 in the default card of 820. It
  // sits 10 above the middle.
  platform::Label& b = Text(*box, "Body", body, 32, {0.5f, 0.5f}, {0, 10}, {size.x - 80, 140});
  b.wrap = true;
  shade.SetActive(false);
  return shade;
}

GameObject& Window(GameObject& canvas, const std::string& name, const std::string& title) {
  GameObject& panel = Stretch(name, &canvas.transform());
  // As wide as the gap between the top bar's coin and player boxes.
  Text(panel, "Title", title, 64, {0.5f, 1.0f}, {0, -170}, {1000, 90}, Color::White(), true);
  panel.SetActive(false);
  return panel;
}

// The badge is 34 across with its centre 8 in from the right edge, so it reaches 17 above and 17
// below the owner's top edge and 9 past its right edge.
GameObject& CheckBadge(platform::Transform& owner) {
  // Centred on the top edge: clear of the words of any button at least 64 tall.
  GameObject& badge = Node("LitMark", &owner, {1.0f, 1.0f}, {-8, 0}, {34, 34});
  AddImage(badge, Color::White(), "circle").raycastTarget = false;
  AddImage(Node("Check", &badge.transform(), {0.5f, 0.5f}, {0, 0}, {24, 24}), palette::kNavySolid,
           "icon:check")
      .raycastTarget = false;
  return badge;
}

GameObject& SwatchCheckBadge(platform::Transform& swatch) {
  GameObject& badge = Node("LitMark", &swatch, {0.5f, 0.5f}, {0, 0}, {64, 64});
  AddImage(badge, palette::kNavySolid, "circle").raycastTarget = false;
  // A disc of 56 on one of 64 leaves a navy ring 4 wide.
  AddImage(Node("Disc", &badge.transform(), {0.5f, 0.5f}, {0, 0}, {56, 56}), Color::White(), "circle")
      .raycastTarget = false;
  AddImage(Node("Check", &badge.transform(), {0.5f, 0.5f}, {0, 0}, {48, 48}), palette::kNavySolid,
           "icon:check")
      .raycastTarget = false;
  return badge;
}

void MarkWhenLit(platform::Button& button, const platform::SpriteRef& lit) {
  GameObject& badge = CheckBadge(button.transform());
  auto& mark = button.gameObject().AddComponent<platform::LitMark>();
  mark.image = button.image();
  mark.lit = lit;
  mark.mark = &badge;
  // CheckBadge returns the badge shown, so its first state is set here from the current picture. A
  // button without a picture starts unmarked.
  badge.SetActive(button.image() && button.image()->sprite == lit);
}

platform::Label& OutlinedLabel(GameObject& node, const std::string& text, float size, Color color,
                               bool bold) {
  platform::Label& label = AddLabel(node, text, size, color, bold);
  auto& o = node.AddComponent<platform::Outline>();
  o.color = Color::Hex(0x000000, 0.7f);
  o.distance = {2.0f, 2.0f};
  return label;
}

platform::SpriteRef IconSprite(const std::string& icon) {
  if (icon == "coin") return platform::Sprites::Icon(icon, palette::kGold);
  if (icon == "gem") return platform::Sprites::Icon(icon, palette::kTeal);
  return platform::Sprites::Icon(icon);
}

// Sets `box` to the new card, so callers may pass a null pointer and use it after the call. The
// layer comes back shown; a caller that wants it hidden switches it off itself.
GameObject& ModalShade(const std::string& name, platform::Transform& parent, const std::string& boxName,
                       Vector2 size, GameObject*& box) {
  GameObject& shade = Stretch(name, &parent);
  // The layer covers its whole parent, so it has square corners and no shadow.
  AddPanel(shade, palette::kDim, 0.0f).shadow = false;
  // A box taller than the room between the banner strip and the screen's foot drops until
  // its top keeps the margin under the banner.
  constexpr float kHalfCanvas = 540.0f, kBanner = 90.0f, kMargin = 20.0f;
  // The room above the centre is 540 - 90 - 20 = 430, so cards up to 860 tall stay centred. A card
  // of 900 gives 430 - 450 = -20 and drops by 20, which puts its top back at 430.
  const float y = std::min(0.0f, kHalfCanvas - kBanner - kMargin - size.y * 0.5f);
  box = &Node(boxName, &shade.transform(), {0.5f, 0.5f}, {0, y}, size);
  ModalCard(*box);
  return shade;
}

void ModalCard(GameObject& node) {
  AddPanel(node, palette::kCard, kModalRadius);
  node.AddComponent<platform::Outline>().color = Color::Hex(0xFFFFFF, 0.10f);
}

GameObject& CardModal(const std::string& name, platform::Transform& parent, Vector2 cardSize,
                      GameObject*& card) {
  return ModalShade(name, parent, name + "Card", cardSize, card);
}

// The card needs a RectTransform anchored at one point, as Node makes it: on a stretched one
// sizeDelta.x is not the width. A card of 900 leaves the title 680. The corner button reaches 18 +
// 84 = 102 in from the edge, inside the 110 kept free on each side.
platform::Label& CardTitle(GameObject& card, const std::string& text, float y, Color color) {
  // Clear of the corner close button on either side.
  const float width = card.GetComponent<platform::RectTransform>()->sizeDelta.x - 2.0f * 110.0f;
  GameObject& t = Node("Title", &card.transform(), {0.5f, 1.0f}, {0, y}, {width, 80});
  platform::Label& label = AddLabel(t, text, kModalTitleSize, color, true);
  t.AddComponent<platform::Outline>().color = Color::Hex(0x000000, 0.6f);
  return label;
}

platform::Button& CardButton(const std::string& name, platform::Transform& parent, Vector2 anchor,
                             Vector2 position, Vector2 size, Color color, const std::string& caption,
                             const std::string& icon, float fontSize) {
  GameObject& g = Node(name, &parent, anchor, position, size);
  auto& image = g.AddComponent<platform::Image>();
  image.sprite = platform::Sprites::Shape("rounded");
  image.color = color;
  auto& button = g.AddComponent<platform::Button>();
  // Icon and caption scale with the height. On a button 100 tall the icon is 62 wide with its
  // centre 55 from the left edge, so it covers 24 to 86.
  const float iconSide = size.y * 0.62f;
  const bool hasIcon = !icon.empty();
  if (hasIcon) {
    GameObject& i = Node("Icon", &g.transform(), {0.0f, 0.5f}, {size.y * 0.55f, 0}, {iconSide, iconSide});
    auto& icn = i.AddComponent<platform::Image>();
    icn.sprite = IconSprite(icon);
    icn.raycastTarget = false;
  }
  if (!caption.empty()) {
    GameObject& c = Stretch("Caption", &g.transform());
    auto* rt = c.GetComponent<platform::RectTransform>();
    if (hasIcon) {
      // Narrowing the stretched caption by 0.8 of the height and moving it right by half of that
      // takes all the room from the left: 80 on a button 100 tall, while the right edge stays put.
      rt->anchoredPosition = {size.y * 0.4f, 0};
      rt->sizeDelta = {-size.y * 0.8f, 0};
    }
    ButtonCaption(c, caption, fontSize);
  }
  return button;
}

platform::Button& CornerCloseButton(const std::string& name, GameObject& card) {
  GameObject& g = Node(name, &card.transform(), {1.0f, 1.0f}, {-18, -18}, {84, 84});
  // The pivot in the button's own top-right corner makes the offset of -18 a gap between the
  // edges, not a distance to its centre.
  g.GetComponent<platform::RectTransform>()->pivot = {1.0f, 1.0f};
  auto& image = g.AddComponent<platform::Image>();
  image.sprite = platform::Sprites::Shape("circle");
  image.color = palette::kRed;
  GameObject& x = Node("Icon", &g.transform(), {0.5f, 0.5f}, {0, 0}, {44, 44});
  x.AddComponent<platform::Image>().sprite = platform::Sprites::Icon("cross");
  auto& button = g.AddComponent<platform::Button>();
  // CloseBtn clears this again, because there the captioned button answers the cancel keys.
  button.cancel = true;
  return button;
}

void CardNotice(GameObject& card, const std::string& text) {
  // The box is 1100 x 200 whatever the card's size, so it suits cards at least that wide.
  GameObject& n = Node("Notice", &card.transform(), {0.5f, 0.5f}, {0, 0}, {1100, 200});
  AddLabel(n, text, 34.0f, palette::kGrey).wrap = true;
}

GameObject& EndPanel(platform::Transform* canvas, const std::string& name, const std::string& title,
                     Color accent) {
  GameObject* box = nullptr;
  // At 700 tall the card gets y = 0 from ModalShade; the offset set next replaces that value, so a
  // change of height here needs the offset checked too.
  GameObject& shade = ModalShade(name, *canvas, "Box", {900, 700}, box);
  // A little below the centre: the ride's clock and the banners under it stay clear above.
  box->GetComponent<platform::RectTransform>()->anchoredPosition = {0, -30};
  shade.SetActive(false);
  CardTitle(*box, title, kModalTitleY, accent);
  return shade;
}

platform::Label& EndPanelRow(platform::Transform* box, const std::string& name, const std::string& caption,
                             float y, const std::string& value) {
  // The caption covers -380 to -20 from the centre and the value 20 to 380, so the two texts face
  // each other across a gap of 40. The value's node has the plain `name` and the caption's the
  // suffix.
  GameObject& c = Node(name + "Caption", box, {0.5f, 1.0f}, {-200, y}, {360, 60});
  AddLabel(c, caption, 36.0f, palette::kGrey).alignment = platform::Label::Align::Right;
  GameObject& v = Node(name, box, {0.5f, 1.0f}, {200, y}, {360, 60});
  platform::Label& l = AddLabel(v, value, 40.0f, Color::White(), true);
  l.alignment = platform::Label::Align::Left;
  // Markup in the value is interpreted, so text that must appear literally does not belong here.
  l.richText = true;
  return l;
}

}  // namespace cranked::ui
