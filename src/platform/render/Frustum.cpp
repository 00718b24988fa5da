#include "platform/render/Frustum.h"

#include <glm/glm.hpp>

namespace platform {

namespace {

constexpr float kSlack = 1e-3f;  // metres

float Side(const Vector4& plane, Vector3 p) {
  return plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w;
}

}  // namespace

Frustum::Frustum(const Matrix4& viewProjection) {
  const Matrix4 t = glm::transpose(viewProjection);
  planes_ = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  // Planes scaled to unit normals, so Side is a distance in metres and the slack one too.
  for (Vector4& p : planes_) p /= glm::length(Vector3(p));
  const Matrix4 inverse = glm::inverse(viewProjection);
  for (int c = 0; c < 8; ++c) {
    const Vector4 p =
        inverse * Vector4((c & 1) ? 1.0f : -1.0f, (c & 2) ? 1.0f : -1.0f, (c & 4) ? 1.0f : -1.0f, 1.0f);
    corners_[c] = Vector3(p) / p.w;
  }
}

bool Frustum::Overlaps(const Bounds& b) const {
  for (const Vector4& p : planes_) {
    // The box corner farthest along the plane's normal.
    const Vector3 v(p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y, p.z >= 0 ? b.max.z : b.min.z);
    if (Side(p, v) < 0.0f) return false;
  }
  return true;
}

bool Frustum::ClippedExtent(const Bounds& b, const Matrix4& to, Vector2& lo, Vector2& hi) const {
  // Every corner of the box's part inside the frustum is a box corner inside the frustum, a
  // box edge crossing a plane, a frustum edge crossing a box face (each found by clipping the
  // box's faces to the planes) or a frustum corner inside the box.
  bool any = false;
  Vector2 l(0.0f), h(0.0f);
  const auto add = [&](Vector3 p) {
    const Vector2 q(to * Vector4(p, 1.0f));
    l = any ? glm::min(l, q) : q;
    h = any ? glm::max(h, q) : q;
    any = true;
  };
  const Vector3 corner[2] = {b.min, b.max};
  for (int axis = 0; axis < 3; ++axis) {
    for (int side = 0; side < 2; ++side) {
      // The face at corner[side] along `axis`, its corners in order around it.
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      std::array<Vector3, 12> poly, next;
      int n = 4;
      for (int i = 0; i < 4; ++i) {
        Vector3 p;
        p[axis] = corner[side][axis];
        p[u] = corner[(i == 1 || i == 2) ? 1 : 0][u];
        p[v] = corner[i >= 2 ? 1 : 0][v];
        poly[i] = p;
      }
      for (const Vector4& plane : planes_) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
          const Vector3 a = poly[i], c = poly[(i + 1) % n];
          const float da = Side(plane, a) + kSlack, dc = Side(plane, c) + kSlack;
          if (da >= 0.0f) next[m++] = a;
          if ((da >= 0.0f) != (dc >= 0.0f)) next[m++] = a + (c - a) * (da / (da - dc));
        }
        poly = next;
        n = m;
        if (n == 0) break;
      }
      for (int i = 0; i < n; ++i) add(poly[i]);
    }
  }
  for (const Vector3& c : corners_) {
    if (b.Contains(c, kSlack)) add(c);
  }
  if (any) {
    lo = l;
    hi = h;
  }
  return any;
}

}  // namespace platform
