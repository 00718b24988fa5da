#include "content/ui/Widgets.h"

#include <algorithm>
#include <utility>

#include "platform/ui/LitMark.h"

namespace cranked::ui {

using platform::Color;
using platform::GameObject;
using platform::Vector2;

platform::Label& Text(GameObject& parent, const std::string& name, const std::string& text, float size,
                      Vector2 anchor, Vector2 pos, Vector2 box, Color color, bool bold) {
  GameObject& g = Node(name, &parent.transform(), anchor, pos, box);
  return AddLabel(g, text, size, color, bold);
}

// A button named after its operation: rounded picture, caption, optional icon; `run` is
// the whole click (operations that do not play the click sound get it from `click`).
platform::Button& Btn(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
                      Color color, const std::string& caption, std::function<void()> run, float fontSize,
                      const std::string& icon) {
  GameObject& g = Node(name, &parent.transform(), anchor, pos, size);
  AddImage(g, color, "rounded");
  auto& button = g.AddComponent<platform::Button>();
  button.AddListener(std::move(run));
  float textX = 0.0f;
  if (!icon.empty()) {
    const float s = std::min(size.x, size.y) * 0.6f;
    const bool iconOnly = caption.empty();
    GameObject& i = Node("Icon", &g.transform(), {iconOnly ? 0.5f : 0.0f, 0.5f},
                         {iconOnly ? 0.0f : s * 0.5f + 18.0f, 0}, {s, s});
    auto& img = AddImage(i, Color::White(), "icon:" + icon);
    img.raycastTarget = false;
    textX = s * 0.5f;
  }
  if (!caption.empty()) {
    auto& label = Text(g, "Text", caption, fontSize, {0.5f, 0.5f}, {textX, 0}, {size.x - 2 * textX, size.y},
                       Color::White(), true);
    (void)label;
  }
  return button;
}

// A button that closes `panel` with the click sound; Escape and the pad's B press it too.
platform::Button& CloseBtn(GameObject& parent, const std::string& name, Vector2 pos, Vector2 size,
                           Color color, const std::string& caption, const std::function<void()>& click,
                           GameObject& panel) {
  platform::Button& b = Btn(parent, name, {0.5f, 0.0f}, pos, size, color, caption, [click, &panel] {
    click();
    panel.SetActive(false);
  });
  b.cancel = true;
  return b;
}

GameObject& Dialog(GameObject& parent, const std::string& name, const std::string& title,
                   const std::string& body, Vector2 size) {
  GameObject& shade = Stretch(name, &parent.transform());
  AddImage(shade, Color::Hex(0x000000, 0.55f));
  GameObject& box = Node("Box", &shade.transform(), {0.5f, 0.5f}, {0, 0}, size);
  AddPanel(box, palette::kNavySolid);
  Text(box, "Title", title, 52, {0.5f, 1.0f}, {0, -60}, {size.x - 60, 70}, palette::kGold, true);
  platform::Label& b = Text(box, "Body", body, 32, {0.5f, 0.5f}, {0, 10}, {size.x - 80, 140});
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

void MarkWhenLit(platform::Button& button, const platform::SpriteRef& lit) {
  GameObject& badge = Node("LitMark", &button.transform(), {1.0f, 1.0f}, {-8, -8}, {34, 34});
  AddImage(badge, Color::White(), "circle").raycastTarget = false;
  AddImage(Node("Check", &badge.transform(), {0.5f, 0.5f}, {0, 0}, {24, 24}), palette::kNavySolid,
           "icon:check")
      .raycastTarget = false;
  auto& mark = button.gameObject().AddComponent<platform::LitMark>();
  mark.image = button.image();
  mark.lit = lit;
  mark.mark = &badge;
  badge.SetActive(button.image() && button.image()->sprite == lit);
}

}  // namespace cranked::ui
