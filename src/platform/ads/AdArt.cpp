#include "platform/ads/AdArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr Color kWhite = Color::White();
constexpr Color kGoldStar = Color::Hex(0xFFC83D);
constexpr Color kEmptyStar = Color::Hex(0x8A93A6, 0.55f);

Color Alpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

// Corner radius of the icon's tile, in the icon's 100 units.
float TileRounding(std::string_view tile) {
  if (tile == "rect") return 8.0f;
  if (tile.starts_with("rounded:"))
    return std::clamp(std::strtof(std::string(tile.substr(8)).c_str(), nullptr) * 0.5f, 8.0f, 40.0f);
  return 22.0f;  // "rounded" and anything else a tile may be
}

// A red barn: pitched roof, a door with its cross brace.
void Farm(VectorArt& a, Color, Color d) {
  a.Polygon({{18, 46}, {50, 20}, {82, 46}}, kWhite);
  a.Rect({25, 44}, {75, 80}, kWhite);
  a.Rect({41, 56}, {59, 80}, d);
  a.Line({{41, 56}, {59, 80}}, 3, kWhite);
  a.Line({{59, 56}, {41, 80}}, 3, kWhite);
  a.Rect({45, 32}, {55, 42}, d, 2);  // hay loft
}

// A jigsaw piece: knobs out at the top and right, sockets in at the left and bottom.
void Puzzle(VectorArt& a, Color accent, Color) {
  a.Rect({27, 33}, {67, 73}, kWhite, 3);
  a.Circle({47, 28}, 10, kWhite);
  a.Circle({72, 53}, 10, kWhite);
  a.Circle({27, 53}, 7, accent);
  a.Circle({47, 73}, 7, accent);
}

// A chef's hat: three puffs over a pleated crown and a band.
void Chef(VectorArt& a, Color, Color d) {
  a.Circle({36, 42}, 14, kWhite);
  a.Circle({50, 33}, 17, kWhite);
  a.Circle({64, 42}, 14, kWhite);
  a.Rect({35, 42}, {65, 68}, kWhite);
  a.Line({{44, 50}, {44, 64}}, 2.5f, Alpha(d, 0.45f));
  a.Line({{56, 50}, {56, 64}}, 2.5f, Alpha(d, 0.45f));
  a.Rect({33, 68}, {67, 78}, kWhite, 2);
  a.Line({{33, 68}, {67, 68}}, 2, Alpha(d, 0.6f));
}

// An anchor: ring, shank, stock and the curved arms with their flukes.
void Harbor(VectorArt& a, Color, Color) {
  a.Ring({50, 24}, 6, 4, kWhite);
  a.Line({{50, 30}, {50, 78}}, 6, kWhite);
  a.Line({{37, 40}, {63, 40}}, 5, kWhite);
  std::vector<Vector2> arc;
  for (int i = 0; i <= 12; ++i) {
    const float t = kPi * static_cast<float>(i) / 12.0f;
    arc.push_back({50 - 24 * std::cos(t), 56 + 22 * std::sin(t)});
  }
  a.Line(std::move(arc), 6, kWhite);
  a.Polygon({{19, 62}, {26, 48}, {33, 60}}, kWhite);
  a.Polygon({{67, 60}, {74, 48}, {81, 62}}, kWhite);
}

// A sword, point up: blade, dark crossguard and grip, pommel.
void Quest(VectorArt& a, Color, Color d) {
  a.Polygon({{45, 22}, {50, 12}, {55, 22}, {55, 62}, {45, 62}}, kWhite);
  a.Line({{50, 22}, {50, 58}}, 2, Alpha(d, 0.35f));
  a.Rect({32, 61}, {68, 68}, d, 3);
  a.Rect({46.5f, 68}, {53.5f, 81}, d);
  a.Circle({50, 84}, 5, kWhite);
}

// A leaf on a slant with its stem and midrib.
void Garden(VectorArt& a, Color accent, Color) {
  const Vector2 from{26, 74}, to{78, 22};
  const Vector2 along = to - from;
  const Vector2 across =
      Vector2{-along.y, along.x} * (1.0f / std::sqrt(along.x * along.x + along.y * along.y));
  std::vector<Vector2> lens;
  for (int i = 0; i <= 16; ++i) {  // one side out, the other back: a convex lens
    const float t = static_cast<float>(i) / 16.0f;
    lens.push_back(from + along * t + across * (20.0f * std::sin(kPi * t)));
  }
  for (int i = 15; i >= 1; --i) {
    const float t = static_cast<float>(i) / 16.0f;
    lens.push_back(from + along * t - across * (20.0f * std::sin(kPi * t)));
  }
  a.Polygon(std::move(lens), kWhite);
  a.Line({from + along * 0.08f, from + along * 0.88f}, 3, accent);
  a.Line({{18, 82}, from + along * 0.05f}, 4, kWhite);
}

// A castle tower: battlements, a window and an arched door.
void Tower(VectorArt& a, Color, Color d) {
  a.Rect({35, 36}, {65, 82}, kWhite);
  a.Rect({30, 28}, {70, 38}, kWhite);
  for (float x : {30.0f, 46.5f, 63.0f}) a.Rect({x, 18}, {x + 7, 28}, kWhite);
  a.Rect({46, 44}, {54, 55}, d, 3);
  a.Rect({43, 64}, {57, 82}, d, 6);
  a.Rect({43, 74}, {57, 82}, d);
}

// A chequered flag on its pole.
void Racer(VectorArt& a, Color, Color d) {
  a.Line({{27, 18}, {27, 84}}, 4.5f, kWhite);
  a.Circle({27, 18}, 3.5f, kWhite);
  constexpr int kCols = 6, kRows = 4;
  constexpr float x0 = 30, y0 = 22, w = 46.0f / kCols, h = 30.0f / kRows;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const Vector2 p{x0 + w * static_cast<float>(c), y0 + h * static_cast<float>(r)};
      a.Rect(p, p + Vector2{w, h}, (r + c) % 2 == 0 ? kWhite : d);
    }
  }
}

// A crown: three points with pearls over a jewelled band.
void Kingdom(VectorArt& a, Color, Color d) {
  a.Polygon({{24, 62}, {24, 34}, {40, 62}}, kWhite);
  a.Polygon({{36, 62}, {50, 28}, {64, 62}}, kWhite);
  a.Polygon({{60, 62}, {76, 34}, {76, 62}}, kWhite);
  a.Rect({24, 60}, {76, 74}, kWhite, 2);
  for (Vector2 p : {Vector2{24, 32}, Vector2{50, 25}, Vector2{76, 32}}) a.Circle(p, 4.5f, kWhite);
  for (float x : {37.0f, 50.0f, 63.0f}) a.Circle({x, 67}, 3.2f, d);
}

// Falling blocks: an L of three and one more on its way down.
void Blocks(VectorArt& a, Color, Color d) {
  a.Rect({26, 52}, {48, 74}, kWhite, 3);
  a.Rect({50, 52}, {72, 74}, kWhite, 3);
  a.Rect({50, 28}, {72, 50}, Alpha(kWhite, 0.8f), 3);
  a.Rect({26, 18}, {48, 40}, d, 3);
  a.Rect({31, 23}, {43, 35}, Alpha(kWhite, 0.25f), 2);
}

// Each product word and its motif, drawn with the tile's accent and the detail colour.
struct Motif {
  std::string_view word;
  void (*draw)(VectorArt&, Color accent, Color detail);
};
constexpr std::array<Motif, 10> kMotifs = {{{"Farm", Farm},
                                            {"Puzzle", Puzzle},
                                            {"Chef", Chef},
                                            {"Harbor", Harbor},
                                            {"Quest", Quest},
                                            {"Garden", Garden},
                                            {"Tower", Tower},
                                            {"Racer", Racer},
                                            {"Kingdom", Kingdom},
                                            {"Blocks", Blocks}}};
constexpr auto kWords = [] {
  std::array<std::string_view, kMotifs.size()> words{};
  for (std::size_t i = 0; i < kMotifs.size(); ++i) words[i] = kMotifs[i].word;
  return words;
}();

// A five-pointed star in a box of side 100 at `x`: an inner pentagon and five tips (convex
// pieces). With `half`, only its left half.
void Star(VectorArt& a, float x, Color c, bool half) {
  const Vector2 centre{x + 50, 54};
  const float outer = 46, inner = 19;
  const auto at = [&](float degrees, float r) {
    const float t = degrees * kPi / 180.0f;
    return centre + Vector2{std::cos(t) * r, std::sin(t) * r};
  };
  std::vector<Vector2> pentagon;
  for (int k = 0; k < 5; ++k) pentagon.push_back(at(-54.0f + 72.0f * static_cast<float>(k), inner));
  // Inner corners at -54, 18, 90 (on the axis), 162 and 234 degrees; tips at -90 + 72 k.
  if (!half) {
    a.Polygon(pentagon, c);
    for (int k = 0; k < 5; ++k) {
      const float tip = -90.0f + 72.0f * static_cast<float>(k);
      a.Polygon({at(tip - 36.0f, inner), at(tip, outer), at(tip + 36.0f, inner)}, c);
    }
    return;
  }
  const Vector2 topMid{centre.x, pentagon[0].y};  // where the axis cuts the pentagon's top edge
  a.Polygon({topMid, pentagon[4], pentagon[3], pentagon[2]}, c);
  a.Polygon({at(-126.0f, inner), at(-90.0f, outer), topMid}, c);
  a.Polygon({at(90.0f, inner), at(126.0f, outer), at(162.0f, inner)}, c);
  a.Polygon({at(162.0f, inner), at(198.0f, outer), at(234.0f, inner)}, c);
}

}  // namespace

std::span<const std::string_view> AdArt::Motifs() { return kWords; }

AdArt::ArtRef AdArt::AppIcon(std::string_view motif, std::string_view tile, Color accent, Color detail) {
  auto a = std::make_shared<VectorArt>();
  a->width = a->height = 100;
  detail.a = 1.0f;
  accent.a = 1.0f;
  if (tile == "circle") {
    a->Circle({50, 50}, 50, accent);
  } else {
    const float r = TileRounding(tile);
    a->Rect({0, 0}, {100, 100}, accent, r);
    a->Rect({0, 0}, {100, 48}, Alpha(kWhite, 0.10f), r);
  }
  const auto m =
      std::find_if(kMotifs.begin(), kMotifs.end(), [&](const Motif& x) { return x.word == motif; });
  if (m != kMotifs.end()) {
    m->draw(*a, accent, detail);
  } else {
    a->Circle({50, 50}, 24, kWhite);
    a->Circle({50, 50}, 10, detail);
  }
  return a;
}

AdArt::ArtRef AdArt::Stars(float rating) {
  static std::array<ArtRef, 11> made;  // by half stars, 0 to 10
  const int halves =
      std::clamp(static_cast<int>(std::lround((rating == rating ? rating : 0.0f) * 2.0f)), 0, 10);
  ArtRef& art = made[static_cast<std::size_t>(halves)];
  if (art) return art;
  auto a = std::make_shared<VectorArt>();
  a->width = 500;
  a->height = 100;
  for (int i = 0; i < 5; ++i) {
    const float x = 100.0f * static_cast<float>(i);
    const int lit = halves - 2 * i;  // 2 whole, 1 half, 0 or less empty
    Star(*a, x, lit >= 2 ? kGoldStar : kEmptyStar, false);
    if (lit == 1) Star(*a, x, kGoldStar, true);
  }
  art = a;
  return art;
}

}  // namespace platform
