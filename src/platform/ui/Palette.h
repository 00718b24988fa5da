#pragma once
#include "platform/math/Types.h"

// The palette every screen shares: the menus and cards built in content, the game folders'
// HUD pieces and the UI components' defaults all name these colours.
namespace platform::palette {

inline constexpr Color kNavy = Color::Hex(0x14213D, 0.85f);
inline constexpr Color kNavySolid = Color::Hex(0x0E1A33);
inline constexpr Color kOrange = Color::Hex(0xFF8A00);
inline constexpr Color kTeal = Color::Hex(0x1FB5AD);
inline constexpr Color kGold = Color::Hex(0xFFC83D);
inline constexpr Color kRed = Color::Hex(0xE5484D);
inline constexpr Color kGrey = Color::Hex(0x8A93A6);
inline constexpr Color kTrack = Color::Hex(0x2A3757);
inline constexpr Color kGreen = Color::Hex(0x2FBF71);  // done, claimed, added
inline constexpr Color kPale = Color::Hex(0xC9D1E0);   // quiet text on navy
inline constexpr Color kTile = Color::Hex(0x1B2B4F);   // a tile on a card
// The reward cards: the shade over the screen behind them and their fill.
inline constexpr Color kDim = Color::Hex(0x05080F, 0.72f);
inline constexpr Color kCard = Color::Hex(0x14213D, 0.96f);
// A split against the ghost: time gained, time lost.
inline constexpr Color kFaster = Color::Hex(0x3DDC6E);
inline constexpr Color kSlower = Color::Hex(0xFF4D4D);

// `color` with alpha `a` (a translucent palette colour).
constexpr Color WithAlpha(Color color, float a) {
  color.a = a;
  return color;
}

}  // namespace platform::palette
