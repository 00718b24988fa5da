#pragma once
#include <string>

#include "platform/core/GameObject.h"
#include "platform/math/Types.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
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

// The palette every screen shares.
namespace palette {
inline constexpr platform::Color kNavy = platform::Color::Hex(0x14213D, 0.85f);
inline constexpr platform::Color kNavySolid = platform::Color::Hex(0x0E1A33);
inline constexpr platform::Color kOrange = platform::Color::Hex(0xFF8A00);
inline constexpr platform::Color kTeal = platform::Color::Hex(0x1FB5AD);
inline constexpr platform::Color kGold = platform::Color::Hex(0xFFC83D);
inline constexpr platform::Color kRed = platform::Color::Hex(0xE5484D);
inline constexpr platform::Color kGrey = platform::Color::Hex(0x8A93A6);
inline constexpr platform::Color kTrack = platform::Color::Hex(0x2A3757);
inline constexpr platform::Color kGreen = platform::Color::Hex(0x2FBF71);  // done, claimed, added
inline constexpr platform::Color kPale = platform::Color::Hex(0xC9D1E0);   // quiet text on navy
inline constexpr platform::Color kTile = platform::Color::Hex(0x1B2B4F);   // a tile on a card
// The reward cards: the shade over the screen behind them and their fill.
inline constexpr platform::Color kDim = platform::Color::Hex(0x05080F, 0.72f);
inline constexpr platform::Color kCard = platform::Color::Hex(0x14213D, 0.96f);
// A split against the ghost: time gained, time lost.
inline constexpr platform::Color kFaster = platform::Color::Hex(0x3DDC6E);
inline constexpr platform::Color kSlower = platform::Color::Hex(0xFF4D4D);

// `color` with alpha `a` (a translucent palette colour).
constexpr platform::Color WithAlpha(platform::Color color, float a) {
  color.a = a;
  return color;
}
}  // namespace palette

}  // namespace cranked::ui
