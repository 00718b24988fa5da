#pragma once
#include "platform/math/Types.h"
#include "platform/ui/UiSystem.h"

struct ImDrawList;
struct ImFont;

namespace platform {

class Image;
class InputField;
class Label;
class Outline;
class Panel;
class Slider;
struct Sprite;

// Draws laid-out widgets into an ImGui draw list (window pixels). One per Draw call.
class UiPainter {
 public:
  UiPainter(ImDrawList& list, float scale, World& world);
  void DrawNode(const UiSystem::Node& node);
  // The keyboard focus ring around a widget's window rectangle: a white band with a dark
  // edge on both sides, so it reads over light and dark alike.
  void DrawFocusRing(const UiRect& r);

 private:
  void DrawPanel(const Panel& panel, const UiRect& r, const Outline* outline);
  void DrawShadow(const UiRect& r, float radius, float alpha);
  void DrawImage(const Image& image, const UiRect& r, const Outline* outline, Color tint);
  void DrawShape(const Sprite* sprite, const UiRect& r, unsigned color, float fill, int method);
  void DrawLabel(const Label& label, const UiRect& r, const Outline* outline);
  void DrawSlider(const Slider& slider, const UiRect& r);
  void DrawInputField(const InputField& field, const UiRect& r);
  void DrawPie(Vector2 center, Vector2 radius, bool ellipse, const UiRect& r, float fill, unsigned color);

  ImDrawList& list_;
  float scale_;          // of the widget being drawn
  float base_;           // the canvas's fit to the window
  bool turned_ = false;  // the widget being drawn is turned about z
  World& world_;
};

}  // namespace platform
