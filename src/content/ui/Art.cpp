/*
 * Draws the game's logo, house ads and round portraits as lists of flat shapes in a VectorArt,
 * rather than from image files. Logo, HouseAd and Avatar each start a fresh VectorArt, set its
 * frame size and add shapes from back to front, so the order of the calls decides what covers
 * what. Coordinates are in units of that frame, x to the right and y downward, and many are fixed
 * numbers that fit only their own frame size. HouseAdThemes and PortraitHeadwear hand out the
 * names that HouseAd and Headwear compare against, so a new name needs both a list entry and a
 * drawing branch.
 */
#include "content/ui/Art.h"

#include <cmath>

#include "content/ui/UiBuilder.h"
#include "platform/math/Math.h"

namespace cranked::art {

namespace palette = ui::palette;
using platform::Color;
using platform::kPi;
using platform::Vector2;
using platform::VectorArt;

namespace {

constexpr Color kWhite = Color::White();
constexpr Color kTyre = Color::Hex(0x1B1B22);
constexpr Color kSteel = Color::Hex(0xC8CDD8);

// Since y grows downward, angles turn clockwise on screen: 0 is right, 90 is the bottom, 180 is
// left, and 270 or -90 is the top.
Vector2 OnCircle(Vector2 c, float r, float degrees) {
  const float a = degrees * kPi / 180.0f;
  return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

// Scales the colour channels and keeps alpha. A k above 1 lightens, as the 1.15 in Avatar does,
// and nothing here clamps the result, so a channel of 0.9 becomes 1.035.
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A wheel: tyre, rim, `spokes` spokes turned by `turn` degrees, hub.
void Wheel(VectorArt& a, Vector2 c, float r, Color rim, int spokes, float turn) {
  a.Ring(c, r * 0.9f, r * 0.2f, kTyre);
  a.Ring(c, r * 0.76f, r * 0.07f, rim);
  // Spokes are spread evenly from `turn`: Logo's 12 spokes and turn of 8 give 8, 38, 68 and so on.
  // With no spokes the loop is skipped, so the division by `spokes` is not reached.
  for (int i = 0; i < spokes; ++i) {
    const float d = turn + 360.0f * static_cast<float>(i) / static_cast<float>(spokes);
    // The width floor matters for small wheels only: r * 0.025 drops below 1.5 once r is under 60.
    a.Line({c, OnCircle(c, r * 0.74f, d)}, std::max(1.5f, r * 0.025f), kSteel);
  }
  // The hub comes after the spokes to hide where they meet.
  a.Circle(c, r * 0.13f, palette::kGold);
}

// A soft round cloud of three discs.
void Cloud(VectorArt& a, Vector2 c, float s, Color color) {
  // Both side discs end 0.9 s below the centre (0.2 + 0.7 and 0.25 + 0.65), level with the
  // rectangle that fills the hollows between them. Keep these sums equal when resizing a disc, or
  // the cloud's base turns uneven.
  a.Circle({c.x - s * 0.9f, c.y + s * 0.2f}, s * 0.7f, color);
  a.Circle({c.x + s * 0.9f, c.y + s * 0.25f}, s * 0.65f, color);
  a.Circle(c, s, color);
  a.Rect({c.x - s * 0.9f, c.y + s * 0.2f}, {c.x + s * 0.9f, c.y + s * 0.9f}, color);
}

void Star(VectorArt& a, Vector2 c, float r, Color color) {
  // Five kites, one per arm, 72 degrees apart with the first pointing up. Each runs from the
  // centre through two inner corners at 0.4 r and a tip at r, and is convex, while the outline of
  // a whole star is not.
  for (int i = 0; i < 5; ++i) {
    const float d = -90.0f + 72.0f * static_cast<float>(i);
    a.Polygon({OnCircle(c, r * 0.4f, d - 36.0f), OnCircle(c, r, d), OnCircle(c, r * 0.4f, d + 36.0f), c},
              color);
  }
}

// ---- house ads, 420 x 240 ---------------------------------------------------------------

void Harbor(VectorArt& a, Color accent) {
  a.Rect({0, 0}, {420, 240}, Color::Hex(0xF6B26B));  // evening sky
  a.Rect({0, 0}, {420, 90}, Color::Hex(0xF08A5D));
  // The sun spans y 78 to 162. The water is drawn later from y 150 down and hides its lowest 12
  // units, so it seems to be setting.
  a.Circle({320, 120}, 42, Color::Hex(0xFFE08A));                                 // low sun
  a.Polygon({{0, 150}, {70, 95}, {150, 120}, {190, 150}}, Color::Hex(0x3E7C4F));  // mossy hills
  a.Polygon({{120, 150}, {230, 88}, {330, 150}}, Color::Hex(0x2E8B57));
  a.Rect({0, 150}, {420, 240}, Color::Hex(0x1C6E8C));  // the harbour
  // Four wave strokes, 60 long and 100 apart, the last from x 330 to 390. The i % 2 term
  // alternates their height between y 175 and 187.
  for (int i = 0; i < 4; ++i)
    a.Line({{30.0f + 100.0f * i, 175.0f + 12.0f * (i % 2)}, {90.0f + 100.0f * i, 175.0f + 12.0f * (i % 2)}},
           4, Color::Hex(0x7FD1E0));
  a.Rect({60, 150}, {140, 160}, Color::Hex(0x6B4A2B));  // the pier
  // The posts start at y 158, two units inside the pier's underside at 160, so no gap shows
  // between them.
  for (float x : {70.0f, 100.0f, 130.0f}) a.Rect({x, 158}, {x + 6, 200}, Color::Hex(0x4A3320));
  a.Polygon({{215, 182}, {325, 182}, {305, 205}, {232, 205}}, Color::Hex(0xF4F1E8));  // boat
  a.Rect({266, 110}, {271, 183}, Color::Hex(0x4A3320));
  a.Polygon({{273, 114}, {273, 176}, {318, 176}}, accent);  // sail in the game's colour
  a.Polygon({{264, 124}, {264, 176}, {232, 176}}, kWhite);
  a.Line({{170, 60}, {180, 52}, {190, 60}}, 3, palette::kNavySolid);  // gulls
  a.Line({{200, 45}, {208, 39}, {216, 45}}, 3, palette::kNavySolid);
}

void Comets(VectorArt& a, Color accent) {
  a.Rect({0, 0}, {420, 240}, Color::Hex(0x231A4F));
  a.Rect({0, 150}, {420, 240}, Color::Hex(0x2F2366));
  const Vector2 stars[] = {{30, 30},  {90, 70},   {150, 25},  {230, 60},  {380, 30}, {350, 110},
                           {60, 140}, {200, 200}, {400, 190}, {120, 210}, {280, 20}};
  for (Vector2 s : stars) a.Circle(s, 2.5f, kWhite);
  a.Circle({330, 170}, 52, Color::Hex(0x5B3FA8));  // planet with a ring
  a.Circle({318, 158}, 40, Color::Hex(0x7B61FF));
  a.Ring({330, 170}, 74, 7, palette::WithAlpha(palette::kGold, 0.85f));
  // Heads step right and down as they shrink: (120, 80) with radius 16, (190, 120) with 13, (260,
  // 160) with 10.
  for (int i = 0; i < 3; ++i) {  // comets in the game's colour
    const Vector2 head{120.0f + 70.0f * i, 80.0f + 40.0f * i};
    const float r = 16.0f - 3.0f * i;
    // The tail's base is as wide as the head, so the head must be drawn after both translucent
    // triangles to cover their flat ends.
    a.Polygon({{head.x - 110, head.y - 40}, {head.x, head.y - r}, {head.x, head.y + r}},
              Color{accent.r, accent.g, accent.b, 0.45f});
    a.Polygon({{head.x - 70, head.y - 24}, {head.x, head.y - r * 0.6f}, {head.x, head.y + r * 0.6f}},
              Color{1, 1, 1, 0.5f});
    a.Circle(head, r, accent);
    a.Circle({head.x + r * 0.2f, head.y - r * 0.2f}, r * 0.5f, kWhite);
  }
  Star(a, {60, 190}, 14, palette::kGold);
}

void Tram(VectorArt& a, Color accent) {
  a.Rect({0, 0}, {420, 240}, Color::Hex(0x9AD4F5));
  Cloud(a, {90, 45}, 20, kWhite);
  Cloud(a, {330, 35}, 16, kWhite);
  // Neighbouring houses share an edge, each x1 being the next x0, and together they span 0 to 420.
  // Changing one width means moving its neighbour too, or sky shows through the row.
  const struct {
    float x0, x1, top;
    unsigned c;
  } houses[] = {{0, 70, 90, 0xE7A977},    {70, 150, 60, 0xD9735B},  {150, 215, 100, 0xF2D492},
                {215, 300, 70, 0x8FB9A8}, {300, 360, 95, 0xE7A977}, {360, 420, 55, 0xC7502F}};
  for (const auto& h : houses) {
    a.Rect({h.x0, h.top}, {h.x1, 200}, Color::Hex(h.c));
    // The loop limits keep windows inside the wall: x stops before x1 - 16, so a 12 wide window
    // leaves more than 4 units at the right. The first house gets columns at x 12 and 36 and rows
    // at y 104 and 134.
    for (float y = h.top + 14; y < 160; y += 30)
      for (float x = h.x0 + 12; x < h.x1 - 16; x += 24)
        a.Rect({x, y}, {x + 12, y + 14}, Color::Hex(0xFFF2C8));
  }
  a.Rect({0, 200}, {420, 240}, Color::Hex(0x6C7480));  // street and rails
  a.Rect({0, 212}, {420, 216}, kSteel);
  a.Rect({0, 226}, {420, 230}, kSteel);
  a.Line({{0, 118}, {420, 118}}, 2.5f, palette::kNavySolid);             // overhead wire
  a.Line({{220, 118}, {200, 140}, {225, 140}}, 3, palette::kNavySolid);  // pantograph
  // The body covers the lower edge of the pantograph, whose feet stand on the roof line at y 140,
  // and the parts of the houses behind it.
  a.Rect({120, 140}, {330, 212}, accent, 14);                            // the tram
  a.Rect({120, 188}, {330, 198}, kWhite);
  // Five windows, at x 136, 174, 212, 250 and 288; the last ends at 316, inside the tram's right
  // edge at 330.
  for (float x = 136; x < 310; x += 38) a.Rect({x, 152}, {x + 28, 178}, Color::Hex(0xDFF3FF), 4);
  for (float x : {160.0f, 290.0f}) {
    // The tyres reach from y 202 to 226, so they overlap the body and touch the top of the lower
    // rail.
    a.Circle({x, 214}, 12, kTyre);
    a.Circle({x, 214}, 5, kSteel);
  }
}

void Anvils(VectorArt& a, Color accent) {
  a.Rect({0, 0}, {420, 240}, Color::Hex(0x3B2418));
  // The glow reaches down to y 300, past the frame. The floor rectangle has to follow it, to cut
  // it off at y 200.
  a.Circle({210, 150}, 150, Color::Hex(0x6B3A1E));  // glow of the forge
  a.Circle({210, 160}, 95, Color::Hex(0xB8862B, 0.6f));
  a.Rect({0, 200}, {420, 240}, Color::Hex(0x2A1A12));
  a.Polygon({{110, 110}, {300, 110}, {300, 132}, {250, 140}, {160, 140}, {110, 128}},
            Color::Hex(0x4A4F5C));                                       // anvil top
  a.Polygon({{60, 110}, {110, 110}, {110, 126}}, Color::Hex(0x4A4F5C));  // horn
  a.Polygon({{170, 140}, {240, 140}, {230, 180}, {180, 180}}, Color::Hex(0x3A3E48));
  a.Polygon({{140, 180}, {270, 180}, {285, 200}, {125, 200}}, Color::Hex(0x4A4F5C));
  a.Rect({150, 100}, {250, 110}, accent, 3);            // glowing bar on the anvil
  a.Rect({270, 30}, {284, 105}, Color::Hex(0x8C5A3C));  // hammer
  a.Rect({245, 20}, {320, 50}, Color::Hex(0x5E6472), 4);
  for (int i = 0; i < 9; ++i) {  // sparks
    // Angles run from -160 to -24, so the sparks fan out above (200, 100). Distance repeats after
    // 4 sparks, size after 3 and colour after 2, so no two of the nine share the same mix.
    const Vector2 s = OnCircle({200, 100}, 40.0f + 9.0f * (i % 4), -160.0f + 17.0f * i);
    a.Circle(s, 3.5f - 0.3f * (i % 3), i % 2 ? palette::kGold : accent);
  }
}

void Kites(VectorArt& a, Color accent) {
  a.Rect({0, 0}, {420, 240}, Color::Hex(0x3C8DD6));
  a.Rect({0, 120}, {420, 240}, Color::Hex(0x5BA6E8));
  Cloud(a, {80, 170}, 30, kWhite);
  Cloud(a, {330, 190}, 36, Color::Hex(0xEAF4FF));
  Cloud(a, {300, 60}, 18, Color::Hex(0xEAF4FF));
  const struct {
    Vector2 c;
    float s;
    Color color;
  } kites[] = {{{120, 80}, 42, accent}, {{250, 120}, 32, palette::kOrange}, {{350, 70}, 24, palette::kRed}};
  for (const auto& k : kites) {
    const Vector2 top{k.c.x, k.c.y - k.s}, right{k.c.x + k.s * 0.7f, k.c.y},
        bottom{k.c.x, k.c.y + k.s * 1.3f}, left{k.c.x - k.s * 0.7f, k.c.y};
    // Four triangles meet at k.c, with opposite ones in the same tone, which makes the flat kite
    // look folded along its two spars.
    a.Polygon({top, right, k.c}, k.color);
    a.Polygon({top, k.c, left}, Shade(k.color, 0.8f));
    a.Polygon({left, k.c, bottom}, k.color);
    a.Polygon({k.c, right, bottom}, Shade(k.color, 0.8f));
    // The tail ends 3.1 s below the kite's centre, 1.3 for the lower tip plus 1.8. For the first
    // kite that is 80 + 130.2 = 210.2, still inside the 240 high frame, so check this sum before
    // enlarging or lowering a kite.
    a.Line({bottom,
            {bottom.x - k.s * 0.4f, bottom.y + k.s * 0.6f},
            {bottom.x + k.s * 0.2f, bottom.y + k.s * 1.2f},
            {bottom.x - k.s * 0.3f, bottom.y + k.s * 1.8f}},
           3, kWhite);
  }
  // The cup.
  a.Polygon({{30, 20}, {74, 20}, {66, 50}, {38, 50}}, palette::kGold);
  a.Rect({48, 50}, {56, 62}, palette::kGold);
  a.Rect({38, 62}, {66, 70}, palette::kGold, 2);
}

// ---- portraits, 100 x 100 ---------------------------------------------------------------

void Headwear(VectorArt& a, const Portrait& p, Vector2 head, float r) {
  // Sizes are multiples of the head radius r, so hats follow the head. The main outlines run over
  // the top from left (near 180) to right (near 360), and the closing edge forms a straight brim.
  // p.hair colours hats as well as hair. A name that matches no branch draws nothing, just like
  // "bare".
  const std::string& h = p.headwear;
  if (h == "cap") {
    a.Polygon({OnCircle(head, r * 1.02f, 180), OnCircle(head, r * 1.02f, 220), OnCircle(head, r * 1.02f, 270),
               OnCircle(head, r * 1.02f, 320), OnCircle(head, r * 1.02f, 360)},
              p.hair);
    a.Polygon({{head.x + r * 0.6f, head.y - r * 0.1f},
               {head.x + r * 1.7f, head.y + r * 0.05f},
               {head.x + r * 1.6f, head.y + r * 0.2f},
               {head.x + r * 0.6f, head.y + r * 0.12f}},
              Shade(p.hair, 0.75f));
  } else if (h == "helmet") {
    a.Polygon({OnCircle(head, r * 1.12f, 185), OnCircle(head, r * 1.12f, 225), OnCircle(head, r * 1.12f, 270),
               OnCircle(head, r * 1.12f, 315), OnCircle(head, r * 1.12f, 355)},
              p.hair);
    // The band ends 0.12 r above the head's centre, at y 41.96 in Avatar, just clear of the eyes,
    // which start at 42.7.
    a.Rect({head.x - r * 1.1f, head.y - r * 0.32f}, {head.x + r * 1.1f, head.y - r * 0.12f},
           Shade(p.hair, 0.7f));
    a.Rect({head.x - r * 0.2f, head.y - r * 1.05f}, {head.x + r * 0.2f, head.y - r * 0.3f}, kWhite, 2);
  } else if (h == "beanie") {
    a.Polygon({OnCircle(head, r * 1.05f, 190), OnCircle(head, r * 1.05f, 230), OnCircle(head, r * 1.05f, 270),
               OnCircle(head, r * 1.05f, 310), OnCircle(head, r * 1.05f, 350)},
              p.hair);
    a.Rect({head.x - r * 1.06f, head.y - r * 0.5f}, {head.x + r * 1.06f, head.y - r * 0.2f},
           Shade(p.hair, 0.8f), 3);
    a.Circle({head.x, head.y - r * 1.1f}, r * 0.22f, kWhite);
  } else if (h == "bun") {
    a.Circle({head.x, head.y - r * 1.15f}, r * 0.42f, p.hair);
    a.Polygon({OnCircle(head, r * 1.04f, 195), OnCircle(head, r * 1.04f, 235), OnCircle(head, r * 1.04f, 270),
               OnCircle(head, r * 1.04f, 305), OnCircle(head, r * 1.04f, 345)},
              p.hair);
  } else if (h == "curls") {
    // Seven discs from 170 to 368 degrees, so the curls reach slightly below the head's centre on
    // both sides. Neighbours are about 0.54 r apart and 0.72 r wide, so they overlap without gaps.
    for (int i = 0; i < 7; ++i) a.Circle(OnCircle(head, r * 0.95f, 170.0f + 33.0f * i), r * 0.36f, p.hair);
  } else if (h == "spiky") {
    // Five spikes from 200 to 340 degrees. Their bases lie inside the head at 0.8 r, and the
    // triangle after the loop joins them into one mass of hair.
    for (int i = 0; i < 5; ++i) {
      const float d = 200.0f + 35.0f * i;
      a.Polygon(
          {OnCircle(head, r * 0.8f, d - 20), OnCircle(head, r * 1.5f, d), OnCircle(head, r * 0.8f, d + 20)},
          p.hair);
    }
    a.Polygon({OnCircle(head, r * 1.0f, 180), OnCircle(head, r * 1.0f, 270), OnCircle(head, r * 1.0f, 360)},
              p.hair);
  } else if (h == "bob") {
    a.Polygon({OnCircle(head, r * 1.12f, 195), OnCircle(head, r * 1.12f, 235), OnCircle(head, r * 1.12f, 270),
               OnCircle(head, r * 1.12f, 305), OnCircle(head, r * 1.12f, 345)},
              p.hair);
  }
  // "bare": nothing on the head
}

}  // namespace

ArtRef Logo() {
  auto a = std::make_shared<VectorArt>();
  a->width = 1000;
  a->height = 300;
  for (int i = 0; i < 3; ++i)  // speed streaks behind the wheel
    a->Line({{20.0f + 14.0f * i, 110.0f + 40.0f * i}, {70.0f + 14.0f * i, 110.0f + 40.0f * i}}, 10,
            palette::kTeal);
  const Vector2 hub{190, 150};
  // Drawn over the streaks, whose right ends at x 70, 84 and 98 reach the wheel's left edge at x
  // 70 or pass it.
  Wheel(*a, hub, 120, palette::kOrange, 12, 8);
  a->Line({hub, {hub.x + 52, hub.y + 44}}, 16, palette::kOrange);  // the crank and its pedal
  a->Rect({hub.x + 34, hub.y + 44}, {hub.x + 74, hub.y + 56}, kSteel, 4);
  // Repeats the hub at radius 18, larger than the 15.6 that Wheel drew, to cover the inner end of
  // the crank as well.
  a->Circle(hub, 18, palette::kGold);
  a->Text({676, 158}, "CRANKED", 130, palette::kNavySolid);  // a drop shadow, then the word
  a->Text({668, 150}, "CRANKED", 130, kWhite);
  // The underline is centred on x 668, the x of the white word, so the two should move together.
  a->Rect({372, 226}, {964, 240}, palette::kOrange, 7);
  return a;
}

const std::vector<std::string>& HouseAdThemes() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference. HouseAd falls back to the kites for a name it does not know, so an entry added here
  // without a branch there shows kites.
  static const std::vector<std::string> themes = {"harbor", "comets", "tram", "anvils", "kites"};
  return themes;
}

ArtRef HouseAd(std::string_view theme, Color accent) {
  auto a = std::make_shared<VectorArt>();
  a->width = 420;
  a->height = 240;
  a->cover = true;  // the banner's slide narrows the next one's frame
  if (theme == "harbor")
    Harbor(*a, accent);
  else if (theme == "comets")
    Comets(*a, accent);
  else if (theme == "tram")
    Tram(*a, accent);
  else if (theme == "anvils")
    Anvils(*a, accent);
  else
    Kites(*a, accent);
  return a;
}

const std::vector<std::string>& PortraitHeadwear() {
  // Apart from "bare", these names are matched in Headwear, and "bob" and "curls" also in Avatar
  // for the hair behind the head. A misspelt one gives a bare head, with no error.
  static const std::vector<std::string> kinds = {"cap",   "helmet", "beanie", "bun",
                                                 "curls", "spiky",  "bob",    "bare"};
  return kinds;
}

ArtRef Avatar(const Portrait& p) {
  auto a = std::make_shared<VectorArt>();
  a->width = 100;
  a->height = 100;
  const Vector2 c{50, 50};
  a->Circle(c, 50, p.background);
  a->Circle({50, 40}, 34, Shade(p.background, 1.15f));
  // Shoulders: the frame's bottom arc closed by a rounded top (a convex outline).
  std::vector<Vector2> body = {{30, 72}, {42, 67}, {58, 67}, {70, 72}};
  // Eleven points from 40 to 140 degrees continue the outline clockwise from the right shoulder,
  // through the bottom, to the left. The radius 49.5 stays half a unit inside the background disc,
  // so the clothes do not stick out of the round portrait.
  for (float d = 40.0f; d <= 140.0f; d += 10.0f) body.push_back(OnCircle(c, 49.5f, d));
  a->Polygon(body, p.top);
  a->Polygon({{42, 67}, {58, 67}, {50, 79}}, Shade(p.top, 0.75f));  // collar
  a->Rect({44, 56}, {56, 70}, Shade(p.skin, 0.85f));                // neck
  const Vector2 head{50, 44};
  const float r = 17;
  // Must come before the head: the face then covers the middle, and a strip 2 units wide stays
  // visible on either side, x 31 to 33 and 67 to 69, partly behind the ears.
  if (p.headwear == "bob" || p.headwear == "curls") a->Rect({31, 40}, {69, 62}, p.hair, 8);  // hair behind
  a->Circle(head, r, p.skin);
  a->Circle({head.x - r, head.y + 2}, 4, Shade(p.skin, 0.9f));  // ears
  a->Circle({head.x + r, head.y + 2}, 4, Shade(p.skin, 0.9f));
  a->Circle({head.x - 6, head.y + 1}, 2.3f, palette::kNavySolid);  // eyes and smile
  a->Circle({head.x + 6, head.y + 1}, 2.3f, palette::kNavySolid);
  a->Line({{head.x - 6, head.y + 8}, {head.x, head.y + 11}, {head.x + 6, head.y + 8}}, 2,
          Shade(p.skin, 0.55f));
  // Comes last so that hats and fringes lie over the finished face.
  Headwear(*a, p, head, r);
  return a;
}

}  // namespace cranked::art
