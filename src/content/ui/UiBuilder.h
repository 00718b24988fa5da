#pragma once
#include <string>

#include "platform/core/GameObject.h"
#include "platform/math/Types.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Palette.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"

namespace cranked::ui {

// Small helpers for laying out screens in the 1920x1080 reference canvas.

// An object with a RectTransform, anchored at one point of its parent.
platform::GameObject& Node(const std::string& name, platform::Transform* parent, platform::Vector2 anchor,
                           platform::Vector2 position, platform::Vector2 size);
// An object stretched over its parent's whole rectangle.
platform::GameObject& Stretch(const std::string& name, platform::Transform* parent);
// Switches `object` off and returns it: for what is built hidden and shown later.
platform::GameObject& Hidden(platform::GameObject& object);
platform::Label& AddLabel(platform::GameObject& node, const std::string& text, float fontSize,
                          platform::Color color = platform::Color::White(), bool bold = false);
platform::Image& AddImage(platform::GameObject& node, platform::Color color, const std::string& shape = "");
platform::Panel& AddPanel(platform::GameObject& node, platform::Color color, float radius = 16.0f);

// The palette every screen shares (platform/ui/Palette.h).
namespace palette = platform::palette;

}  // namespace cranked::ui
