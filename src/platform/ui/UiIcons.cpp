/*
 * Draws named icons from filled shapes and strokes into an ImGui draw list. Draw sets up a Pen
 * that maps icon space onto the requested square, then the branch for the name adds its shapes
 * from back to front, since later ones cover earlier ones. Arrow, Star and Speaker hold the shapes
 * that several names share. The name list and the branches are separate, so a new icon needs an
 * entry in both.
 */
#include "platform/ui/UiIcons.h"
#include "platform/math/Math.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {
namespace {

// The count must match the list: a larger one would leave empty names at the end, which Has would
// then accept.
constexpr std::array<std::string_view, 22> kNames = {
    "play",  "pause", "home", "restart", "arrow_left", "arrow_right", "arrow_up", "arrow_down",
    "lock",  "coin",  "gem",  "gear",    "star",       "check",       "cross",    "plus",
    "minus", "sound", "mute", "heart",   "flag",       "wheel"};

// Icon space: x right, y down, [-1, 1] on both axes; `rot` turns it (radians).
struct Pen {
  // Borrowed, so a pen must not outlive the list; copies of a pen draw into the same one.
  ImDrawList& l;
  ImVec2 c;
  float s;  // half the icon's side, pixels
  ImU32 col;
  float rot = 0.0f;

  // Rotates, then scales and shifts to pixels. With c = (100, 100), s = 20 and no rotation, P(0.5,
  // -1) is (110, 80).
  ImVec2 P(float x, float y) const {
    const float cs = std::cos(rot), sn = std::sin(rot);
    return {c.x + (x * cs - y * sn) * s, c.y + (x * sn + y * cs) * s};
  }
  // Multiplies the colour channels by k and the opacity by alpha, so Shade(0.8f) is darker but no
  // more transparent.
  ImU32 Shade(float k, float alpha = 1.0f) const {
    ImVec4 v = ImGui::ColorConvertU32ToFloat4(col);
    return ImGui::ColorConvertFloat4ToU32({v.x * k, v.y * k, v.z * k, v.w * alpha});
  }
  // The points must go round a convex outline in order; concave icons are put together from
  // several convex pieces.
  void Poly(std::initializer_list<ImVec2> pts, ImU32 color) const {
    l.AddConvexPolyFilled(pts.begin(), static_cast<int>(pts.size()), color);
  }
  void Box(float x0, float y0, float x1, float y1, float round = 0.0f) const {
    // AddRectFilled draws only upright rectangles, so a turned box becomes a polygon, and `round`
    // has no effect on it.
    if (rot == 0.0f) {
      l.AddRectFilled(P(x0, y0), P(x1, y1), col, round * s);
    } else {
      Poly({P(x0, y0), P(x1, y0), P(x1, y1), P(x0, y1)}, col);
    }
  }
  void Line(float x0, float y0, float x1, float y1, float w) const {
    l.AddLine(P(x0, y0), P(x1, y1), col, w * s);
  }
  void Disc(float x, float y, float r, ImU32 color) const { l.AddCircleFilled(P(x, y), r * s, color, 40); }
};

void Arrow(const Pen& p) {  // pointing right before rotation
  p.Box(-0.75f, -0.16f, 0.15f, 0.16f);
  p.Poly({p.P(0.05f, -0.6f), p.P(0.8f, 0.0f), p.P(0.05f, 0.6f)}, p.col);
}

// A star is concave, so it is drawn as an inner pentagon plus five tips. Tips start at the top and
// lie 72 degrees apart, with the inner corners 36 degrees after them. At outer = 0.95 the tips
// reach from y -0.95 to about 0.77, so the 0.08 shift roughly centres the star.
void Star(const Pen& p, float outer, float inner) {
  ImVec2 o[5], in[5];
  for (int i = 0; i < 5; ++i) {
    const float a = -kPi / 2 + static_cast<float>(i) * 2 * kPi / 5;
    o[i] = p.P(outer * std::cos(a), outer * std::sin(a) + 0.08f);
    const float b = a + kPi / 5;
    in[i] = p.P(inner * std::cos(b), inner * std::sin(b) + 0.08f);
  }
  p.l.AddConvexPolyFilled(in, 5, p.col);
  for (int i = 0; i < 5; ++i) {
    // Tip i stands between inner corners i - 1 and i; adding 4 instead of subtracting 1 keeps the
    // index from going negative at i = 0.
    const ImVec2 tri[3] = {in[(i + 4) % 5], o[i], in[i]};
    p.l.AddConvexPolyFilled(tri, 3, p.col);
  }
}

void Speaker(const Pen& p) {
  p.Box(-0.8f, -0.3f, -0.4f, 0.3f);
  p.Poly({p.P(-0.45f, -0.3f), p.P(0.05f, -0.75f), p.P(0.05f, 0.75f), p.P(-0.45f, 0.3f)}, p.col);
}

}  // namespace

std::span<const std::string_view> UiIcons::Names() { return kNames; }

bool UiIcons::Has(std::string_view name) {
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

bool UiIcons::Draw(ImDrawList& l, std::string_view n, Vector2 center, float size, unsigned color) {
  Pen p{l, {center.x, center.y}, size * 0.5f, color};
  if (n == "play") {
    p.Poly({p.P(-0.5f, -0.75f), p.P(0.8f, 0.0f), p.P(-0.5f, 0.75f)}, p.col);
  } else if (n == "pause") {
    p.Box(-0.6f, -0.72f, -0.16f, 0.72f, 0.08f);
    p.Box(0.16f, -0.72f, 0.6f, 0.72f, 0.08f);
  } else if (n == "home") {
    p.Poly({p.P(-0.95f, -0.02f), p.P(0.0f, -0.88f), p.P(0.95f, -0.02f)}, p.col);
    // The two walls leave a door between x -0.16 and 0.16, and the strip drawn after them closes
    // it above y 0.28.
    p.Box(-0.62f, -0.1f, -0.16f, 0.82f);
    p.Box(0.16f, -0.1f, 0.62f, 0.82f);
    p.Box(-0.62f, -0.1f, 0.62f, 0.28f);
  } else if (n == "restart") {
    // Runs from -63 to 243 degrees, which leaves a 54-degree gap at the top. The arrowhead below
    // sits on the arc's starting point.
    l.PathArcTo(p.P(0, 0.05f), 0.62f * p.s, -kPi * 0.35f, kPi * 1.35f, 40);
    l.PathStroke(p.col, 0, 0.24f * p.s);
    const float a = -kPi * 0.35f;
    const float cx = 0.62f * std::cos(a), cy = 0.62f * std::sin(a) + 0.05f;
    p.Poly({p.P(cx - 0.38f, cy - 0.2f), p.P(cx + 0.25f, cy - 0.38f), p.P(cx + 0.12f, cy + 0.3f)}, p.col);
  } else if (n == "arrow_right") {
    Arrow(p);
  } else if (n == "arrow_left") {
    p.rot = kPi;
    Arrow(p);
  } else if (n == "arrow_up") {
    // With y pointing down, a negative angle turns counterclockwise on screen, so the
    // right-pointing arrow points up.
    p.rot = -kPi / 2;
    Arrow(p);
  } else if (n == "arrow_down") {
    p.rot = kPi / 2;
    Arrow(p);
  } else if (n == "lock") {
    // With y down, pi to 2 pi is the upper half circle. The two lines below start just above its
    // ends and run into the body, so no gap shows.
    l.PathArcTo(p.P(0, -0.3f), 0.4f * p.s, kPi, 2 * kPi, 24);
    l.PathStroke(p.col, 0, 0.18f * p.s);
    p.Line(-0.4f, -0.31f, -0.4f, 0.0f, 0.18f);
    p.Line(0.4f, -0.31f, 0.4f, 0.0f, 0.18f);
    p.Box(-0.7f, -0.05f, 0.7f, 0.85f, 0.14f);
    p.Disc(0, 0.3f, 0.14f, IM_COL32(0, 0, 0, 110));
    l.AddRectFilled(p.P(-0.05f, 0.3f), p.P(0.05f, 0.6f), IM_COL32(0, 0, 0, 110));
  } else if (n == "coin") {
    p.Disc(0, 0, 0.9f, p.Shade(0.8f));
    p.Disc(0, 0, 0.72f, p.col);
    Pen star = p;
    star.col = p.Shade(0.8f);
    // Halving the copy's scale brings the star's tips to radius 0.475, inside the 0.72 face, and
    // leaves p unchanged.
    star.s *= 0.5f;
    Star(star, 0.95f, 0.42f);
  } else if (n == "gem") {
    p.Poly({p.P(-0.5f, -0.62f), p.P(0.5f, -0.62f), p.P(0.9f, -0.18f), p.P(0.0f, 0.85f), p.P(-0.9f, -0.18f)},
           p.col);
    const ImU32 light = IM_COL32(255, 255, 255, 120);
    l.AddLine(p.P(-0.9f, -0.18f), p.P(0.9f, -0.18f), light, 0.05f * p.s);
    l.AddLine(p.P(-0.3f, -0.18f), p.P(0.0f, 0.85f), light, 0.05f * p.s);
    l.AddLine(p.P(0.3f, -0.18f), p.P(0.0f, 0.85f), light, 0.05f * p.s);
    l.AddLine(p.P(-0.3f, -0.18f), p.P(0.0f, -0.62f), light, 0.05f * p.s);
    l.AddLine(p.P(0.3f, -0.18f), p.P(0.0f, -0.62f), light, 0.05f * p.s);
  } else if (n == "gear") {
    for (int i = 0; i < 8; ++i) {
      // Each tooth turns its own copy, so p stays upright. The teeth reach inwards to y -0.5,
      // where the 0.64 disc covers their inner edges.
      Pen t = p;
      t.rot = static_cast<float>(i) * kPi / 4;
      t.Poly({t.P(-0.17f, -0.92f), t.P(0.17f, -0.92f), t.P(0.22f, -0.5f), t.P(-0.22f, -0.5f)}, t.col);
    }
    p.Disc(0, 0, 0.64f, p.col);
    p.Disc(0, 0, 0.26f, IM_COL32(0, 0, 0, 120));
  } else if (n == "star") {
    Star(p, 0.95f, 0.42f);
  } else if (n == "check") {
    // The three points are stroked as one path, so the two arms join at the corner.
    l.PathLineTo(p.P(-0.7f, 0.02f));
    l.PathLineTo(p.P(-0.22f, 0.5f));
    l.PathLineTo(p.P(0.72f, -0.52f));
    l.PathStroke(p.col, 0, 0.26f * p.s);
  } else if (n == "cross") {
    p.Line(-0.6f, -0.6f, 0.6f, 0.6f, 0.26f);
    p.Line(0.6f, -0.6f, -0.6f, 0.6f, 0.26f);
  } else if (n == "plus") {
    p.Box(-0.7f, -0.13f, 0.7f, 0.13f, 0.05f);
    p.Box(-0.13f, -0.7f, 0.13f, 0.7f, 0.05f);
  } else if (n == "minus") {
    p.Box(-0.7f, -0.13f, 0.7f, 0.13f, 0.05f);
  } else if (n == "sound") {
    Speaker(p);
    // Angle 0 points right, so -45 to 45 degrees opens both sound waves away from the speaker.
    l.PathArcTo(p.P(0.05f, 0), 0.42f * p.s, -kPi / 4, kPi / 4, 12);
    l.PathStroke(p.col, 0, 0.11f * p.s);
    l.PathArcTo(p.P(0.05f, 0), 0.72f * p.s, -kPi / 4, kPi / 4, 16);
    l.PathStroke(p.col, 0, 0.11f * p.s);
  } else if (n == "mute") {
    Speaker(p);
    p.Line(0.3f, -0.3f, 0.85f, 0.3f, 0.13f);
    p.Line(0.85f, -0.3f, 0.3f, 0.3f, 0.13f);
  } else if (n == "heart") {
    p.Disc(-0.42f, -0.3f, 0.46f, p.col);
    p.Disc(0.42f, -0.3f, 0.46f, p.col);
    p.Poly({p.P(-0.86f, -0.16f), p.P(0.86f, -0.16f), p.P(0.0f, 0.82f)}, p.col);
  } else if (n == "flag") {
    p.Box(-0.72f, -0.85f, -0.56f, 0.9f);
    p.Poly({p.P(-0.56f, -0.85f), p.P(0.75f, -0.55f), p.P(-0.56f, -0.1f)}, p.col);
  } else if (n == "wheel") {
    // A prize wheel: eight sectors shaded in turn inside a rim, a hub, the pointer on top.
    constexpr float kCy = 0.12f, kR = 0.74f;
    for (int i = 0; i < 8; ++i) {
      // Starts half a sector before the top: sector 0 runs from -112.5 to -67.5 degrees and so
      // lies centred under the pointer.
      const float a0 = -kPi / 2 - kPi / 8 + static_cast<float>(i) * kPi / 4;
      ImVec2 fan[6];
      fan[0] = p.P(0, kCy);
      // Five points 11.25 degrees apart span the 45-degree sector and, with the hub point, form a
      // convex fan.
      for (int k = 0; k < 5; ++k) {
        const float a = a0 + static_cast<float>(k) * kPi / 16;
        fan[k + 1] = p.P(kR * std::cos(a), kCy + kR * std::sin(a));
      }
      l.AddConvexPolyFilled(fan, 6, i % 2 == 0 ? p.col : p.Shade(0.62f));
    }
    // A 0.12 stroke at radius 0.8 covers 0.74 to 0.86, so the rim begins where the sectors end.
    l.AddCircle(p.P(0, kCy), 0.8f * p.s, p.col, 40, 0.12f * p.s);
    p.Disc(0, kCy, 0.18f, p.Shade(0.62f));
    p.Poly({p.P(-0.22f, -0.98f), p.P(0.22f, -0.98f), p.P(0.0f, -0.6f)}, p.col);
  } else {
    return false;
  }
  return true;
}

}  // namespace platform
