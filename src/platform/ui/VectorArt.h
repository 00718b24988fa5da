#pragma once
#include <string>
#include <vector>

#include "platform/math/Types.h"

namespace platform {

// A picture authored as shapes, drawn by the UI into an image's rectangle: scaled to fit
// it whole and centred, keeping the art's aspect, each shape's colour times the image's.
// Coordinates are in the art's own box, `width` x `height` units, x right and y down.
struct VectorArt {
  struct Shape {
    enum class Kind { Polygon, Circle, Rect, Line, Ring, Text };
    Kind kind = Kind::Polygon;
    Color color = Color::White();
    // Polygon: the corners of a convex polygon. Line: a polyline through them. Rect: the
    // two opposite corners. Circle, Ring and Text: the first point is the centre.
    std::vector<Vector2> points;
    float radius = 0.0f;     // circle and ring; rect: corner radius
    float thickness = 0.0f;  // line and ring stroke width
    std::string text;        // text: one line, centred on the point, `radius` tall
    bool bold = false;
  };

  float width = 100.0f;
  float height = 100.0f;
  // Instead of fitting whole: scaled to the rectangle's height, from its left edge, and cut
  // at its right, so a rectangle that narrows from the left shows the art sliding in.
  bool cover = false;
  std::vector<Shape> shapes;  // drawn in order, later over earlier

  // Builders, returning the shape so a caller can adjust it.
  Shape& Polygon(std::vector<Vector2> corners, Color c) {
    return Add({Shape::Kind::Polygon, c, std::move(corners)});
  }
  Shape& Circle(Vector2 center, float r, Color c) { return Add({Shape::Kind::Circle, c, {center}, r}); }
  Shape& Ring(Vector2 center, float r, float w, Color c) {
    return Add({Shape::Kind::Ring, c, {center}, r, w});
  }
  Shape& Rect(Vector2 a, Vector2 b, Color c, float rounding = 0.0f) {
    return Add({Shape::Kind::Rect, c, {a, b}, rounding});
  }
  Shape& Line(std::vector<Vector2> points, float w, Color c) {
    return Add({Shape::Kind::Line, c, std::move(points), 0.0f, w});
  }
  Shape& Text(Vector2 center, const std::string& text, float size, Color c, bool bold = true) {
    return Add({Shape::Kind::Text, c, {center}, size, 0.0f, text, bold});
  }

 private:
  Shape& Add(Shape s) {
    shapes.push_back(std::move(s));
    return shapes.back();
  }
};

}  // namespace platform
