#pragma once
#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

namespace cranked::test {

// A widget: an object with a RectTransform of `size` at `position` from its parent's
// centre (reference pixels).
inline platform::GameObject& Widget(const std::string& name, platform::Vector2 position,
                                    platform::Vector2 size, platform::Transform* parent = nullptr) {
  auto& g = platform::GameObject::Create(name, parent);
  auto& rt = g.AddComponent<platform::RectTransform>();
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return g;
}

// Window pixels of a reference point on the default 1920x1080 virtual window (y flips).
inline platform::Vector2 At(float x, float y) { return {x, 1080.0f - y}; }

}  // namespace cranked::test
