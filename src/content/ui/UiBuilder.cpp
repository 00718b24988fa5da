/*
 * Creates canvas objects and puts graphics on them, the steps from which larger widgets are built.
 * Node and Stretch make an object and place it under a parent; the Add functions then attach one
 * graphic to an object that already exists and return it, so the caller can go on setting it.
 */
#include "content/ui/UiBuilder.h"

namespace cranked::ui {

using platform::GameObject;

GameObject& Node(const std::string& name, platform::Transform* parent, platform::Vector2 anchor,
                 platform::Vector2 position, platform::Vector2 size) {
  GameObject& g = GameObject::Create(name, parent);
  auto& rt = g.AddComponent<platform::RectTransform>();
  // With both anchors at one point the parent's size adds nothing, so sizeDelta is the object's
  // own size.
  rt.anchorMin = anchor;
  rt.anchorMax = anchor;
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return g;
}

GameObject& Hidden(GameObject& object) {
  object.SetActive(false);
  return object;
}

GameObject& Stretch(const std::string& name, platform::Transform* parent) {
  GameObject& g = GameObject::Create(name, parent);
  auto& rt = g.AddComponent<platform::RectTransform>();
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  // The anchors span the parent, so sizeDelta is the difference from its size: zero means an exact
  // fit.
  rt.sizeDelta = {0, 0};
  return g;
}

platform::Label& AddLabel(GameObject& node, const std::string& text, float fontSize, platform::Color color,
                          bool bold) {
  auto& label = node.AddComponent<platform::Label>();
  label.text = text;
  label.fontSize = fontSize;
  label.color = color;
  label.bold = bold;
  return label;
}

platform::Image& AddImage(GameObject& node, platform::Color color, const std::string& shape) {
  auto& image = node.AddComponent<platform::Image>();
  image.color = color;
  // Without a shape the image keeps its default sprite; with one, each call makes a new Sprite.
  if (!shape.empty()) {
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->name = shape;
    sprite->shape = shape;
    image.sprite = sprite;
  }
  return image;
}

platform::Panel& AddPanel(GameObject& node, platform::Color color, float radius) {
  auto& panel = node.AddComponent<platform::Panel>();
  panel.color = color;
  panel.cornerRadius = radius;
  return panel;
}

}  // namespace cranked::ui
