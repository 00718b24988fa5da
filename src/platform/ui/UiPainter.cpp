/*
 * Turns laid-out widget nodes into ImGui draw-list primitives in window pixels, where y grows
 * down. UiSystem::Draw makes one painter per frame and calls DrawNode in layout order, so later
 * nodes cover earlier ones, then DrawFocusRing at most once on top. DrawNode sets the scale and
 * turn state that the private draw methods read, sends each live component to the method for its
 * type, and finally maps the new vertices through the node's turn. Images go through DrawShape,
 * which picks a pie, vector art, a texture, an icon or a plain shape. Panels also report the area
 * they cover to the RenderRegistry.
 */
#include "platform/ui/UiPainter.h"
#include "platform/ui/Palette.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "platform/render/RenderRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Outline.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiFonts.h"
#include "platform/ui/UiIcons.h"
#include "platform/ui/VectorArt.h"

namespace platform {
namespace {

// Channels are limited to 0..1 here, so callers may pass products or tints that run over: a red of
// 1.4 packs as 255.
ImU32 ToU32(Color c) {
  return ImGui::ColorConvertFloat4ToU32({std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                         std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)});
}
// Multiplies alpha as well, so a half-transparent tint over a half-transparent colour gives 0.25.
// The result is not clamped; ToU32 does that.
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
ImVec2 V(Vector2 v) { return {v.x, v.y}; }

// Scratch kept between frames so a steady frame does not allocate.
TextLayout gText;
// Shared by the polygon and line cases of DrawArt. Each clears it before filling it, so its
// contents last for one shape only while its capacity stays.
std::vector<ImVec2> gArtPoints;

// Draws the outline copies first and the text last, so the glyphs stay on top. The text is passed
// as a begin and end pointer because a string_view need not end in a null.
void AddTextOutlined(ImDrawList& l, ImFont* font, float px, ImVec2 pos, ImU32 col, std::string_view t,
                     const Outline* outline, float scale, float alpha) {
  if (outline && outline->isActiveAndEnabled()) {
    Color oc = outline->color;
    // The outline fades with its text: at text alpha 0.5 an outline alpha of 0.8 becomes 0.4.
    oc.a *= alpha;
    const ImU32 o = ToU32(oc);
    const float dx = outline->distance.x * scale, dy = outline->distance.y * scale;
    // Offsets for eight copies around the text. The diagonals use 0.7 so they land about as far
    // out as the straight ones: with dx and dy of 3 a diagonal copy moves 2.1 on each axis, about
    // 2.97 in all.
    static constexpr float kDirs[8][2] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                                          {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
    if (outline->shadow) {
      l.AddText(font, px, {pos.x + dx, pos.y + dy}, o, t.data(), t.data() + t.size());  // y grows down
    } else {
      for (const auto& d : kDirs) {
        l.AddText(font, px, {pos.x + d[0] * dx, pos.y + d[1] * dy}, o, t.data(), t.data() + t.size());
      }
    }
  }
  l.AddText(font, px, pos, col, t.data(), t.data() + t.size());
}

}  // namespace

// The list and world are held by reference, so both must outlive the painter. scale_ starts at
// base_ and is replaced for each node.
UiPainter::UiPainter(ImDrawList& list, float scale, World& world)
    : list_(list), scale_(scale), base_(scale), world_(world) {}

void UiPainter::DrawFocusRing(const UiRect& r) {
  // DrawNode leaves the last node's grown scale behind; the ring is sized by the canvas alone.
  scale_ = base_;
  // AddRect centres its stroke on the path, so the dark edges sit half a band plus half an edge
  // from the white one. At scale 1 the white band reaches 2.5 to each side and the edges run from
  // 2.5 to 4.5. With a gap of 6 the inner edge stays about 1.5 pixels clear of the widget.
  const float gap = 6.0f * scale_, band = std::max(2.0f, 5.0f * scale_), edge = std::max(1.0f, 2.0f * scale_);
  const float radius = 20.0f * scale_;
  const ImVec2 a{r.min.x - gap, r.min.y - gap}, b{r.max.x + gap, r.max.y + gap};
  const ImU32 dark = ToU32(palette::WithAlpha(palette::kDim, 0.9f));
  list_.AddRect({a.x - band * 0.5f - edge * 0.5f, a.y - band * 0.5f - edge * 0.5f},
                {b.x + band * 0.5f + edge * 0.5f, b.y + band * 0.5f + edge * 0.5f}, dark, radius + band, 0,
                edge);
  // The inner edge has a tighter corner to stay concentric. At very small scales the band's
  // two-pixel minimum can exceed the radius, hence the floor at zero.
  list_.AddRect({a.x + band * 0.5f + edge * 0.5f, a.y + band * 0.5f + edge * 0.5f},
                {b.x - band * 0.5f - edge * 0.5f, b.y - band * 0.5f - edge * 0.5f}, dark,
                std::max(0.0f, radius - band), 0, edge);
  list_.AddRect(a, b, ToU32(Color::White()), radius, 0, band);
}

void UiPainter::DrawNode(const UiSystem::Node& node) {
  scale_ = base_ * node.grow;  // a grown group's text, corners and lines grow with it
  turned_ = !node.turn.identity();
  const GameObject& g = *node.object;
  // Handed on even when disabled; the methods that use it check isActiveAndEnabled themselves.
  const Outline* outline = g.GetComponent<Outline>();
  const Button* button = g.GetComponent<Button>();
  // Dropping a disabled button here keeps its tint off the image below.
  if (button && !button->isActiveAndEnabled()) button = nullptr;
  // Other pressable widgets (touch controls) darken their image while held, as buttons do.
  const PointerTarget* pressable = button ? nullptr : g.GetComponent<PointerTarget>();
  const bool heldDark = pressable && pressable->isActiveAndEnabled() && pressable->held();
  // Marks where this node's vertices begin, so that the turn at the end moves these and none of
  // the earlier nodes'.
  const int firstVertex = list_.VtxBuffer.Size;
  // Component order is drawing order within a node: a label listed after an image appears over it.
  for (const auto& c : g.components()) {
    if (c->destroyRequested() || !c->isActiveAndEnabled()) continue;
    if (auto* p = dynamic_cast<const Panel*>(c.get())) {
      DrawPanel(*p, node.window, outline);
    } else if (auto* i = dynamic_cast<const Image*>(c.get())) {
      Color tint = Color::White();
      // Only the image the button names takes its tint; other images on the same object stay
      // untinted.
      if (button && button->image() == i) tint = button->currentTint();
      // Cannot override a button's tint, since heldDark needs a pressable and that is looked up
      // only when there is no enabled button.
      if (heldDark) tint = {0.72f, 0.72f, 0.72f, 1.0f};
      DrawImage(*i, node.window, outline, tint);
    } else if (auto* lab = dynamic_cast<const Label*>(c.get())) {
      DrawLabel(*lab, node.window, outline);
    } else if (auto* s = dynamic_cast<const Slider*>(c.get())) {
      DrawSlider(*s, node.window);
    } else if (auto* f = dynamic_cast<const InputField*>(c.get())) {
      DrawInputField(*f, node.window);
    }
  }
  // A turned widget: its vertices are drawn unturned, then mapped.
  if (!node.turn.identity()) {
    // Vertices hold window pixels, the same space the turn maps, so shapes, shadow and glyphs all
    // turn together without the draw methods knowing.
    for (int v = firstVertex; v < list_.VtxBuffer.Size; ++v) {
      ImVec2& pos = list_.VtxBuffer[v].pos;
      const Vector2 q = node.turn.Apply({pos.x, pos.y});
      pos = {q.x, q.y};
    }
  }
}

// A soft drop shadow below and behind a panel, in one layer: the shadow's core once, then a
// band around it that fades to nothing. (Stacking five widening rectangles looked the same
// but blended five panels' worth of pixels, a full screen each under a full-screen modal.)
void UiPainter::DrawShadow(const UiRect& r, float radius, float alpha) {
  const float spread = 7.0f * scale_, core = 1.4f * scale_, drop = 6.0f * scale_;
  // As dark as the five stacked layers were where they all overlapped.
  const float a = alpha * (1.0f - 0.9f * 0.92f * 0.94f * 0.96f * 0.98f);
  // The core is slightly larger than the panel and shifted down. At scale 1 a panel spanning y 100
  // to 200 gets a core from 104.6 to 207.4.
  const ImVec2 lo{r.min.x - core, r.min.y - core + drop}, hi{r.max.x + core, r.max.y + core + drop};
  const float rin = radius + core;
  list_.AddRectFilled(lo, hi, ToU32({0, 0, 0, a}), rin);
  // The band: the core's outline and the same outline pushed out by `spread`, joined by quads
  // whose inner corners carry the shadow's colour and outer corners none.
  constexpr int kArc = 6;  // segments per rounded corner
  // For an opaque panel `a` comes to about 0.27. The outer colour is black too, so blending across
  // the band changes only the alpha.
  const ImU32 inner = ToU32({0, 0, 0, a}), outer = ToU32({0, 0, 0, 0});
  // Corner centres run clockwise on screen from the top right, matching the quarter turns that
  // `point` takes for corners 0 to 3.
  const ImVec2 centers[4] = {
      {hi.x - rin, lo.y + rin}, {hi.x - rin, hi.y - rin}, {lo.x + rin, hi.y - rin}, {lo.x + rin, lo.y + rin}};
  constexpr int kPoints = 4 * (kArc + 1);
  // Reserves exactly what the loop writes: 28 points give 28 quads, so 168 indices and 112
  // vertices. The two must be changed together, or the draw list would hold unwritten entries or
  // be overrun.
  list_.PrimReserve(kPoints * 6, kPoints * 4);
  // The white texel of the font texture lets the quads show plain vertex colour within the same
  // draw command.
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  auto point = [&](int i, float extra) {
    const int corner = i / (kArc + 1), step = i % (kArc + 1);
    // Corner 0 runs from -90 degrees (up) to 0 (right), corner 1 from 0 to 90, and so on. Points 6
    // and 7 share the angle 0 but have different centres, so the quad between them is the straight
    // right side.
    const float angle = kPi * 0.5f * (static_cast<float>(corner) - 1.0f + static_cast<float>(step) / kArc);
    const float rr = rin + extra;
    return ImVec2{centers[corner].x + std::cos(angle) * rr, centers[corner].y + std::sin(angle) * rr};
  };
  for (int i = 0; i < kPoints; ++i) {
    // The last point joins back to the first, closing the band along the top side.
    const int j = (i + 1) % kPoints;
    const ImVec2 a0 = point(i, 0.0f), a1 = point(j, 0.0f), b1 = point(j, spread), b0 = point(i, spread);
    list_.PrimQuadUV(a0, a1, b1, b0, uv, uv, uv, uv, inner);
    // PrimQuadUV gives every corner one colour: give the outer ones theirs.
    ImDrawVert* v = list_._VtxWritePtr - 4;
    // The write pointer already stands past the four new vertices. They were written as a0, a1,
    // b1, b0, so indices 2 and 3 are the outer corners.
    v[2].col = outer;
    v[3].col = outer;
  }
}

void UiPainter::DrawPanel(const Panel& panel, const UiRect& r, const Outline* outline) {
  // Limited to half the shorter side so opposite corners cannot overlap: a panel 30 pixels high
  // with a scaled radius of 40 uses 15.
  const float radius = std::min(panel.cornerRadius * scale_, 0.5f * std::min(r.width(), r.height()));
  // Drawn before the fill so the panel covers the shadow's middle. The shadow takes the panel's
  // alpha and fades with it.
  if (panel.shadow && panel.color.a > 0.0f) DrawShadow(r, radius, panel.color.a);
  list_.AddRectFilled(V(r.min), V(r.max), ToU32(panel.color), radius);
  // What it covers whole: all but the rounded corners (a turned panel's rectangle is not
  // where it lands).
  if (panel.color.a > 0.0f && !turned_) {
    // Inset by the radius on every side: a 400 by 100 panel with radius 20 reports 360 by 60. The
    // alpha goes along, so a translucent panel is reported as such.
    RenderRegistry::Of(world_).AddVeil({r.min.x + radius, r.min.y + radius, r.max.x - radius,
                                        r.max.y - radius, std::clamp(panel.color.a, 0.0f, 1.0f)});
  }
  // For panels the outline's x distance serves as line width, not as an offset, and is never
  // thinner than one pixel.
  if (outline && outline->isActiveAndEnabled()) {
    list_.AddRect(V(r.min), V(r.max), ToU32(outline->color), radius, 0,
                  std::max(1.0f, outline->distance.x * scale_));
  }
}

void UiPainter::DrawPie(Vector2 c, Vector2 rad, bool ellipse, const UiRect& r, float fill, unsigned color) {
  // Clockwise from 12 o'clock, in pieces of at most 45 degrees so each piece is convex.
  const float total = fill * 2.0f * kPi;
  // A fill of 0.6 is 216 degrees, which divides into 4.8 and so 5 pieces of 43.2 degrees each. At
  // least one piece is kept for tiny fills.
  const int pieces = std::max(1, static_cast<int>(std::ceil(total / (kPi / 4))));
  // Pieces drawn without edge feathering so their shared sides leave no seams; the outer
  // edge of a round pie gets a thin smoothed arc instead.
  const ImDrawListFlags flags = list_.Flags;
  // The flags belong to the whole draw list, so they are saved above and put back after the loop;
  // otherwise later widgets would lose their smooth edges.
  list_.Flags &= ~ImDrawListFlags_AntiAliasedFill;
  for (int p = 0; p < pieces; ++p) {
    // Angle -90 degrees points up, and because y grows down, increasing angles run clockwise.
    const float a0 = -kPi / 2 + total * static_cast<float>(p) / static_cast<float>(pieces);
    const float a1 = -kPi / 2 + total * static_cast<float>(p + 1) / static_cast<float>(pieces);
    // Room for the centre and the nine rim points of one piece; raising kSteps above 10 would
    // overrun it.
    ImVec2 pts[12];
    int n = 0;
    pts[n++] = V(c);
    constexpr int kSteps = 8;
    for (int s = 0; s <= kSteps; ++s) {
      const float a = a0 + (a1 - a0) * static_cast<float>(s) / kSteps;
      const Vector2 d{std::cos(a), std::sin(a)};
      Vector2 q;
      if (ellipse) {
        q = c + d * rad;
      } else {
        // Where the ray leaves the rectangle.
        const float tx = d.x != 0.0f ? rad.x / std::abs(d.x) : FLT_MAX;
        // A ray parallel to a side never meets it, so FLT_MAX leaves the choice to the other axis
        // and avoids dividing by zero.
        const float ty = d.y != 0.0f ? rad.y / std::abs(d.y) : FLT_MAX;
        // The nearer crossing is where the ray leaves. With half sizes 50 and 20 at 45 degrees, tx
        // is about 70.7 and ty 28.3, so the point lies 20 right and 20 down from the centre.
        q = c + d * std::min(tx, ty);
        // Keeps rounding from pushing a rim point just outside the rectangle.
        q = glm::clamp(q, r.min, r.max);
      }
      pts[n++] = V(q);
    }
    list_.AddConvexPolyFilled(pts, n, color);
  }
  list_.Flags = flags;
  if (ellipse && rad.x > 2.0f) {
    // Drawn half a pixel inside so the one-pixel stroke ends at the pie's edge. It uses rad.x
    // alone, so a round pie is expected to have equal radii.
    list_.PathArcTo(V(c), rad.x - 0.5f, -kPi / 2, -kPi / 2 + total, std::max(8, static_cast<int>(fill * 64)));
    list_.PathStroke(color, 0, 1.0f);
  }
}

// Draws `art` fitted into `r` (whole, centred, aspect kept), every colour times `tint`.
void DrawArt(ImDrawList& l, const VectorArt& art, const UiRect& r, Color tint) {
  // Both sizes are divisors below.
  if (art.width <= 0.0f || art.height <= 0.0f) return;
  const float k =
      art.cover ? r.height() / art.height : std::min(r.width() / art.width, r.height() / art.height);
  // Without cover the smaller ratio wins: 100 by 50 art in a 200 by 200 rectangle is doubled and
  // starts 50 pixels down. With cover the height alone sets the scale, drawing starts at the left
  // edge, and the clip below cuts what runs past the right.
  const Vector2 origin = art.cover ? r.min : r.center() - Vector2{art.width, art.height} * (k * 0.5f);
  if (art.cover) l.PushClipRect(V(r.min), V(r.max), true);
  auto P = [&](Vector2 p) { return ImVec2(origin.x + p.x * k, origin.y + p.y * k); };
  std::vector<ImVec2>& pts = gArtPoints;
  for (const VectorArt::Shape& s : art.shapes) {
    // Every kind needs at least its first point.
    if (s.points.empty()) continue;
    const ImU32 c = ToU32(Mul(s.color, tint));
    // About one segment per two pixels of radius: 60 pixels gives 30, and anything up to 24 gives
    // the minimum of 12.
    const int segments = std::clamp(static_cast<int>(s.radius * k / 2.0f), 12, 64);
    switch (s.kind) {
      case VectorArt::Shape::Kind::Polygon:
        pts.clear();
        for (Vector2 p : s.points) pts.push_back(P(p));
        // Fewer than three points enclose no area.
        if (pts.size() >= 3) l.AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), c);
        break;
      case VectorArt::Shape::Kind::Circle:
        l.AddCircleFilled(P(s.points[0]), s.radius * k, c, segments);
        break;
      case VectorArt::Shape::Kind::Ring:
        l.AddCircle(P(s.points[0]), s.radius * k, c, segments, std::max(1.0f, s.thickness * k));
        break;
      case VectorArt::Shape::Kind::Rect:
        if (s.points.size() >= 2) {
          const ImVec2 a = P(s.points[0]), b = P(s.points[1]);
          // The two points may be any opposite corners, so they are sorted first. Here the shape's
          // radius rounds the corners.
          l.AddRectFilled({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)},
                          c, s.radius * k);
        }
        break;
      case VectorArt::Shape::Kind::Line:
        pts.clear();
        for (Vector2 p : s.points) pts.push_back(P(p));
        l.AddPolyline(pts.data(), static_cast<int>(pts.size()), c, 0, std::max(1.0f, s.thickness * k));
        break;
      case VectorArt::Shape::Kind::Text: {
        // For text the shape's radius is the font size, and its first point is the centre of the
        // text.
        const float px = s.radius * k;
        ImFont* font = px >= 1.0f ? UiFonts::Get(px, s.bold) : nullptr;
        if (!font) break;
        const ImVec2 size = font->CalcTextSizeA(px, FLT_MAX, 0.0f, s.text.c_str());
        const ImVec2 at = P(s.points[0]);
        l.AddText(font, px, {at.x - size.x * 0.5f, at.y - size.y * 0.5f}, c, s.text.c_str());
        break;
      }
    }
  }
  if (art.cover) l.PopClipRect();
}

// The fill method arrives as an int because the header only forward-declares Image and cannot name
// its nested enum.
void UiPainter::DrawShape(const Sprite* sprite, const UiRect& r, unsigned color, float fill, int method) {
  const auto fm = static_cast<Image::FillMethod>(method);
  // With no fill method the amount has no meaning, so a zero there must not hide the shape.
  if (fill <= 0.0f && fm != Image::FillMethod::None) return;
  std::string_view shape = sprite ? std::string_view(sprite->shape) : std::string_view("rect");
  if (shape.empty()) shape = "rect";
  const float minSide = std::min(r.width(), r.height());
  const bool partial = fm != Image::FillMethod::None && fill < 1.0f;

  // Comes before the art and texture branches, so a partial radial fill is a flat-coloured pie
  // whatever the sprite holds. Icons fall through and are drawn whole, as no clip is set for this
  // method.
  if (fm == Image::FillMethod::Radial360 && partial && !shape.starts_with("icon:")) {
    const bool round = shape == "circle";
    const Vector2 rad = round ? Vector2{minSide * 0.5f, minSide * 0.5f} : r.size() * 0.5f;
    DrawPie(r.center(), rad, round, r, fill, color);
    return;
  }
  bool clipped = false;
  if (partial && fm == Image::FillMethod::Horizontal) {
    // Fills from the left: 0.25 of a 200 pixel width leaves the first 50 visible. Clipping keeps
    // the shape's own proportions instead of squeezing it.
    list_.PushClipRect(V(r.min), {r.min.x + r.width() * fill, r.max.y}, true);
    clipped = true;
  } else if (partial && fm == Image::FillMethod::Vertical) {
    // Fills from the bottom. As y grows down, it is the clip's top edge that moves.
    list_.PushClipRect({r.min.x, r.max.y - r.height() * fill}, V(r.max), true);
    clipped = true;
  }

  SpritePixels* px = sprite ? Sprites::Pixels(*sprite) : nullptr;
  if (sprite && sprite->art) {
    // The colour arrives packed, while DrawArt multiplies float colours for each shape.
    const ImVec4 tint = ImGui::ColorConvertU32ToFloat4(color);
    DrawArt(list_, *sprite->art, r, Color{tint.x, tint.y, tint.z, tint.w});
  } else if (px) {
    // The texture is made at first draw, since that needs a current GL context, and its id is kept
    // with the pixels so later draws skip the upload.
    if (px->texture == 0 && SDL_GL_GetCurrentContext() != nullptr) {
      GLuint tex = 0;
      glGenTextures(1, &tex);
      glBindTexture(GL_TEXTURE_2D, tex);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, px->width, px->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   px->rgba.data());
      px->texture = tex;
    }
    if (px->texture != 0) {
      // The texture name is widened to pointer size before the cast to ImGui's handle type. The
      // first pixel row lands at the top.
      list_.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(px->texture)), V(r.min),
                     V(r.max), {0, 0}, {1, 1}, color);
    } else {
      list_.AddRectFilled(V(r.min), V(r.max), color);
    }
  } else if (shape == "circle") {
    list_.AddCircleFilled(V(r.center()), minSide * 0.5f, color,
                          std::clamp(static_cast<int>(minSide / 3), 24, 96));
  } else if (shape.starts_with("rounded")) {
    // A quarter of the shorter side unless the name carries a radius: "rounded:12" gives 12 times
    // the scale. Text that is not a number parses as 0 and gives square corners.
    float radius = minSide * 0.25f;
    if (shape.size() > 8 && shape[7] == ':')
      radius = std::strtof(std::string(shape.substr(8)).c_str(), nullptr) * scale_;
    list_.AddRectFilled(V(r.min), V(r.max), color, std::min(radius, minSide * 0.5f));
  } else if (shape.starts_with("icon:")) {
    UiIcons::Draw(list_, shape.substr(5), r.center(), minSide, color);
  } else {
    // Unknown shape names end up here too, as a plain rectangle.
    list_.AddRectFilled(V(r.min), V(r.max), color);
  }
  // Must match the push above, or the clip would stay on for the widgets that follow.
  if (clipped) list_.PopClipRect();
}

void UiPainter::DrawImage(const Image& image, const UiRect& r, const Outline* outline, Color tint) {
  Color c = Mul(image.color, tint);
  if (image.sprite) c = Mul(c, image.sprite->tint);
  if (c.a <= 0.0f) return;
  // Without a fill method the stored amount is ignored and the image is drawn full.
  const float fill = image.fillMethod == Image::FillMethod::None ? 1.0f : image.fillAmount();
  DrawShape(image.sprite.get(), r, ToU32(c), fill, static_cast<int>(image.fillMethod));
  if (outline && outline->isActiveAndEnabled() &&
      !(image.sprite && image.sprite->shape.starts_with("icon:"))) {
    // The outline follows the full shape even when the fill is partial, so a half-filled circle
    // still has a whole ring.
    const bool round = image.sprite && image.sprite->shape == "circle";
    const float w = std::max(1.0f, outline->distance.x * scale_);
    if (round) {
      list_.AddCircle(V(r.center()), std::min(r.width(), r.height()) * 0.5f, ToU32(outline->color), 64, w);
    } else {
      list_.AddRect(V(r.min), V(r.max), ToU32(outline->color), 0.0f, 0, w);
    }
  }
}

void UiPainter::DrawLabel(const Label& label, const UiRect& r, const Outline* outline) {
  if (label.text.empty() || label.color.a <= 0.0f) return;
  const float nominal = label.fontSize * scale_;
  if (nominal < 1.0f) return;
  // Text too long for its box is set smaller until it fits (to a limit), never cut off.
  TextLayout& text = gText;
  // Refills the shared layout, so its pieces and widths are good only until the next label is
  // fitted.
  text.Fit(label, nominal, r.size());
  if (text.pieces().empty()) return;
  // The fitted size, possibly below nominal. Line heights and glyphs below must use this one to
  // agree with the measured widths.
  const float px = text.pixels();
  const std::vector<float>& lineWidths = text.lineWidths();
  const float lineHeight = px * TextLayout::kLineSpacing;
  const float total = lineHeight * static_cast<float>(lineWidths.size());
  float top = r.min.y;
  // A block taller than its box spills equally above and below here, and upward only when
  // bottom-aligned.
  if (label.verticalAlignment == Label::VerticalAlign::Middle) top = r.center().y - total * 0.5f;
  if (label.verticalAlignment == Label::VerticalAlign::Bottom) top = r.max.y - total;
  for (const TextLayout::Piece& p : text.pieces()) {
    if (p.text[0] == ' ') continue;
    const float lw = lineWidths[static_cast<std::size_t>(p.line)];
    float left = r.min.x;
    if (label.alignment == Label::Align::Center) left = r.center().x - lw * 0.5f;
    if (label.alignment == Label::Align::Right) left = r.max.x - lw;
    // Whole pixels keep glyphs sharp. The last term centres the glyph height in its line: 20 pixel
    // text in a 24 pixel line starts 2 pixels down.
    const ImVec2 pos{std::round(left + p.x),
                     std::round(top + lineHeight * static_cast<float>(p.line) + (lineHeight - px) * 0.5f)};
    AddTextOutlined(list_, p.font, px, pos, ToU32(p.color), p.text, outline, scale_, p.color.a);
  }
}

void UiPainter::DrawSlider(const Slider& slider, const UiRect& r) {
  const float h = r.height();
  const float trackH = std::max(4.0f, h * 0.36f);
  const float cy = r.center().y;
  const ImVec2 a{r.min.x, cy - trackH * 0.5f}, b{r.max.x, cy + trackH * 0.5f};
  list_.AddRectFilled(a, b, ToU32(slider.trackColor), trackH * 0.5f);
  const float t = slider.normalizedValue();
  const float fx = r.min.x + r.width() * t;
  // The fill is never narrower than its own height, so its rounded ends keep their shape at small
  // values. On a 200 by 40 slider at 0.02 the value reaches 4 pixels but the fill is 14.4 wide,
  // still hidden under the knob of radius 20.
  if (t > 0.0f)
    list_.AddRectFilled(a, {std::max(fx, a.x + trackH), b.y}, ToU32(slider.fillColor), trackH * 0.5f);
  const float knob = h * 0.5f;
  // The knob's shadow goes beneath it, two scaled pixels lower. At either end the knob's centre
  // sits on the rectangle's edge, so half of it reaches outside.
  list_.AddCircleFilled({fx, cy + 2.0f * scale_}, knob, ToU32({0, 0, 0, 0.25f}), 32);
  list_.AddCircleFilled({fx, cy}, knob, ToU32(slider.handleColor), 32);
}

void UiPainter::DrawInputField(const InputField& field, const UiRect& r) {
  const float radius = std::min(12.0f * scale_, r.height() * 0.5f);
  list_.AddRectFilled(V(r.min), V(r.max), ToU32(field.backgroundColor), radius);
  const ImU32 border = ToU32(field.focused() ? palette::kOrange : Color{1, 1, 1, 0.25f});
  list_.AddRect(V(r.min), V(r.max), border, radius, 0, std::max(1.0f, 2.0f * scale_));
  const float px = field.fontSize * scale_;
  ImFont* font = UiFonts::Get(px, false);
  // Returning before the clip is pushed keeps pushes and pops even; the box and border are still
  // shown.
  if (!font) return;
  const bool empty = field.text.empty();
  const std::string& shown = empty ? field.placeholder : field.text;
  const float pad = 16.0f * scale_;
  const ImVec2 pos{r.min.x + pad, r.center().y - px * 0.5f};
  // Long text is cut at the box rather than shrunk as labels are.
  list_.PushClipRect(V(r.min), V(r.max), true);
  if (!shown.empty()) {
    list_.AddText(font, px, pos, ToU32(empty ? field.placeholderColor : field.textColor), shown.c_str());
  }
  if (field.focused()) {
    if (InputField::CaretShownAt(world_.clock().unscaledTime)) {
      // The caret follows the typed text, not the placeholder: in an empty field it stands at the
      // start while the placeholder shows.
      const float w = empty ? 0.0f : font->CalcTextSizeA(px, FLT_MAX, 0.0f, field.text.c_str()).x;
      list_.AddRectFilled({pos.x + w + 2.0f, pos.y},
                          {pos.x + w + 2.0f + std::max(1.0f, 2.0f * scale_), pos.y + px},
                          ToU32(field.textColor));
    }
  }
  list_.PopClipRect();
}

}  // namespace platform
