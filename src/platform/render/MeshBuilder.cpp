/*
 * Builds meshes from a few dimensions and cuts finished ones into tiles. A shape starts from an
 * empty mesh, fills it through a Writer or through Lathe, which turns a profile about the y axis,
 * and leaves through Finish. Face gives a flat polygon its own corners, while smooth surfaces
 * write shared vertices first and join them by index afterwards. Face and SmoothTriangle settle
 * the winding themselves, so their callers may list corners either way round. Tiles works apart
 * from this, copying the triangles of a source mesh into new ones.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/core/Log.h"
#include "platform/math/Math.h"

namespace platform {

namespace {

// Appends flat faces and smooth vertices to one mesh.
class Writer {
 public:
  Writer(Mesh& mesh, Color color) : m_(mesh), color_(color) {}

  // Pushes to the four arrays in step, so that the returned index is valid in each. They must be
  // equally long beforehand, as in the empty meshes the builders start from.
  std::uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
    m_.positions.push_back(p);
    m_.normals.push_back(n);
    m_.colors.push_back(color_);
    m_.uvs.push_back(uv);
    return static_cast<std::uint32_t>(m_.positions.size() - 1);
  }

  // A planar convex polygon with its own vertices and face normal. Coincident neighbouring
  // corners are merged (poles, cap centres); the winding is turned to face `outward`.
  void Face(const Vector3* p, const Vector2* uv, int n, Vector3 outward) {
    Vector3 pts[8];
    Vector2 uvs[8];
    int k = 0;
    for (int i = 0; i < n && k < 8; ++i) {
      // At a sphere's lower pole the first two corners of a quad coincide, so four corners become
      // three and one triangle results; at the upper pole it is the last two.
      if (k > 0 && glm::distance(pts[k - 1], p[i]) < 1e-6f) continue;
      pts[k] = p[i];
      uvs[k] = uv[i];
      ++k;
    }
    while (k > 1 && glm::distance(pts[k - 1], pts[0]) < 1e-6f) --k;
    // Fewer than three distinct corners enclose no area. Nothing is written then, so a caller that
    // needs the new vertices must check whether the mesh grew.
    if (k < 3) return;
    Vector3 normal(0.0f);  // Newell's method: robust for any planar polygon
    for (int i = 0; i < k; ++i) {
      const Vector3 a = pts[i], b = pts[(i + 1) % k];
      normal += Vector3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    const float len = glm::length(normal);
    // The summed vector is as long as twice the polygon's area, so this drops distinct corners
    // that lie on one line and keeps the division below away from zero.
    if (len < 1e-9f) return;
    normal /= len;
    // Corners running counter-clockwise seen from outside give a normal along `outward`; otherwise
    // normal and order are both flipped, each uv staying with its corner. Just the sign of the dot
    // product counts, so `outward` needs no unit length.
    const bool reverse = glm::dot(normal, outward) < 0.0f;
    if (reverse) normal = -normal;
    const auto base = static_cast<std::uint32_t>(m_.positions.size());
    for (int i = 0; i < k; ++i) {
      const int j = reverse ? k - 1 - i : i;
      Vertex(pts[j], normal, uvs[j]);
    }
    for (int i = 1; i + 1 < k; ++i) {
      m_.indices.insert(m_.indices.end(), {base, base + i, base + i + 1});
    }
  }

  // A triangle of shared vertices, wound to face the mean of their normals.
  void SmoothTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vector3 pa = m_.positions[a], pb = m_.positions[b], pc = m_.positions[c];
    const Vector3 face = glm::cross(pb - pa, pc - pa);
    // Quads at a pole and bands between doubled profile points produce triangles without area,
    // which are left out here.
    if (glm::length(face) < 1e-10f) return;
    const Vector3 mean = m_.normals[a] + m_.normals[b] + m_.normals[c];
    if (glm::dot(face, mean) < 0.0f) std::swap(b, c);
    m_.indices.insert(m_.indices.end(), {a, b, c});
  }

 private:
  Mesh& m_;
  Color color_;
};

// One point of a profile turned about the y axis: distance from the axis, height, and the
// outward normal in the (radial, up) plane.
struct ProfilePoint {
  float rho;
  float y;
  // Read by the smooth path of Lathe alone; the flat path derives its direction from neighbouring
  // points.
  Vector2 normal;
};

// Serves for positions and directions alike: given a normal's radial and up parts, it returns that
// normal turned to the angle.
Vector3 Around(float rho, float y, float angle) { return {rho * std::cos(angle), y, rho * std::sin(angle)}; }

// Turns a profile about the y axis in `segments` steps.
void Lathe(Mesh& mesh, const std::vector<ProfilePoint>& profile, int segments, Color color, bool smooth) {
  // The profile must run with the solid on its left, from the lower to the upper end or
  // counter-clockwise round a tube, because the flat path takes the outward side from that
  // direction.
  Writer w(mesh, color);
  segments = std::max(3, segments);
  const int n = static_cast<int>(profile.size());
  std::vector<float> v(n, 0.0f);  // arc length along the profile, 0..1
  for (int i = 1; i < n; ++i) {
    v[i] = v[i - 1] + glm::distance(Vector2(profile[i].rho, profile[i].y),
                                    Vector2(profile[i - 1].rho, profile[i - 1].y));
  }
  // The total sits in the last element, which is divided last and so stays intact for the others.
  // A flat cylinder of radius 1 and height 2 has lengths 0, 1, 3, 4 and gets v = 0, 0.25, 0.75, 1.
  for (float& x : v) x = v.back() > 0.0f ? x / v.back() : 0.0f;

  if (smooth) {
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    // One vertex more than there are steps: the first and last of a ring share a place but carry u
    // = 0 and u = 1, so the texture does not run backwards across the seam.
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (int i = 0; i < n; ++i) {
      for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const Vector3 nrm = Around(profile[i].normal.x, profile[i].normal.y, a);
        w.Vertex(Around(profile[i].rho, profile[i].y, a), glm::normalize(nrm),
                 {static_cast<float>(s) / static_cast<float>(segments), v[i]});
      }
    }
    for (int i = 0; i + 1 < n; ++i) {
      for (int s = 0; s < segments; ++s) {
        const std::uint32_t a = base + i * stride + s, b = a + 1, c = a + stride + 1, d = a + stride;
        w.SmoothTriangle(a, b, c);
        w.SmoothTriangle(a, c, d);
      }
    }
    return;
  }
  for (int i = 0; i + 1 < n; ++i) {
    const ProfilePoint& p = profile[i];
    const ProfilePoint& q = profile[i + 1];
    // Outward normal of this profile segment: its tangent turned a quarter clockwise.
    const Vector2 seg = glm::normalize(Vector2(q.rho - p.rho, q.y - p.y) + Vector2(1e-12f, 0));
    // A segment going straight up, (0, 1), gives (1, 0), away from the axis. The tiny offset above
    // keeps normalize from dividing by zero when both points coincide; Face then drops the band.
    const Vector2 out(seg.y, -seg.x);
    for (int s = 0; s < segments; ++s) {
      const float a0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const float a1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
      const float u0 = static_cast<float>(s) / static_cast<float>(segments);
      const float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
      const Vector3 pts[4] = {Around(p.rho, p.y, a0), Around(p.rho, p.y, a1), Around(q.rho, q.y, a1),
                              Around(q.rho, q.y, a0)};
      const Vector2 uvs[4] = {{u0, v[i]}, {u1, v[i]}, {u1, v[i + 1]}, {u0, v[i + 1]}};
      // The direction at the middle angle of the step decides the winding alone; Face computes the
      // normal itself.
      w.Face(pts, uvs, 4, Around(out.x, out.y, 0.5f * (a0 + a1)));
    }
  }
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> mesh, const char* name) {
  mesh->name = name;
  mesh->MarkModified();
  return mesh;
}

}  // namespace

std::shared_ptr<Mesh> MeshBuilder::Box(Vector3 size, Color color) {
  auto mesh = std::make_shared<Mesh>();
  Writer w(*mesh, color);
  const Vector3 h = size * 0.5f;
  const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      Vector3 n(0.0f);
      n[axis] = sign;
      // The other two axes in cyclic order: for axis 1 (y), u is 2 (z) and v is 0 (x). The corners
      // then run counter-clockwise seen from the positive side, and Face reverses them for the
      // negative one.
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      Vector3 pts[4];
      const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
      for (int i = 0; i < 4; ++i) {
        pts[i][axis] = sign * h[axis];
        pts[i][u] = su[i] * h[u];
        pts[i][v] = sv[i] * h[v];
      }
      w.Face(pts, uv, 4, n);
    }
  }
  return Finish(mesh, "Box");
}

std::shared_ptr<Mesh> MeshBuilder::Wedge(Vector3 size, Color color) {
  auto mesh = std::make_shared<Mesh>();
  Writer w(*mesh, color);
  const Vector3 h = size * 0.5f;
  const Vector3 lowL{-h.x, -h.y, -h.z}, lowR{h.x, -h.y, -h.z};  // the ramp's foot
  const Vector3 backL{-h.x, -h.y, h.z}, backR{h.x, -h.y, h.z};  // bottom of the back wall
  const Vector3 topL{-h.x, h.y, h.z}, topR{h.x, h.y, h.z};      // the lip
  const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const Vector3 slope[4] = {lowL, lowR, topR, topL};
  // The slope runs along (0, size.y, size.z); this direction is at right angles to it, pointing up
  // and towards the foot.
  w.Face(slope, uv, 4, {0, size.z, -size.y});
  const Vector3 bottom[4] = {lowL, lowR, backR, backL};
  w.Face(bottom, uv, 4, {0, -1, 0});
  const Vector3 back[4] = {backL, backR, topR, topL};
  w.Face(back, uv, 4, {0, 0, 1});
  const Vector2 tuv[3] = {{0, 0}, {1, 0}, {1, 1}};
  const Vector3 left[3] = {lowL, backL, topL};
  w.Face(left, tuv, 3, {-1, 0, 0});
  const Vector3 right[3] = {lowR, backR, topR};
  w.Face(right, tuv, 3, {1, 0, 0});
  return Finish(mesh, "Wedge");
}

std::shared_ptr<Mesh> MeshBuilder::Cylinder(float radius, float height, int segments, Color color,
                                            bool smooth) {
  auto mesh = std::make_shared<Mesh>();
  const float h = height * 0.5f;
  std::vector<ProfilePoint> profile;
  if (smooth) {  // rims doubled so the caps stay flat while the side is rounded
    profile = {{0, -h, {0, -1}},    {radius, -h, {0, -1}}, {radius, -h, {1, 0}},
               {radius, h, {1, 0}}, {radius, h, {0, 1}},   {0, h, {0, 1}}};
  } else {
    // Flat shading ignores these normals, so four points are enough: bottom centre, lower rim,
    // upper rim, top centre.
    profile = {{0, -h, {0, -1}}, {radius, -h, {1, 0}}, {radius, h, {1, 0}}, {0, h, {0, 1}}};
  }
  Lathe(*mesh, profile, segments, color, smooth);
  return Finish(mesh, "Cylinder");
}

std::shared_ptr<Mesh> MeshBuilder::Torus(float majorRadius, float minorRadius, int majorSegments,
                                         int minorSegments, Color color, bool smooth) {
  auto mesh = std::make_shared<Mesh>();
  minorSegments = std::max(3, minorSegments);
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= minorSegments; ++i) {
    // The modulo makes the last point exactly equal to the first, closing the tube without a gap
    // from rounding, while its v still reaches 1.
    const float a = 2.0f * kPi * static_cast<float>(i % minorSegments) / static_cast<float>(minorSegments);
    profile.push_back(
        {majorRadius + minorRadius * std::cos(a), minorRadius * std::sin(a), {std::cos(a), std::sin(a)}});
  }
  Lathe(*mesh, profile, majorSegments, color, smooth);
  return Finish(mesh, "Torus");
}

std::shared_ptr<Mesh> MeshBuilder::Sphere(float radius, int segments, int rings, Color color, bool smooth) {
  auto mesh = std::make_shared<Mesh>();
  rings = std::max(2, rings);
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= rings; ++i) {
    const float phi = -0.5f * kPi + kPi * static_cast<float>(i) / static_cast<float>(rings);
    // The cosine of a rounded 90 degrees is not exactly 0. Setting 0 makes the vertices of a pole
    // coincide, so that the quads there collapse to triangles.
    const float rho = i == 0 || i == rings ? 0.0f : radius * std::cos(phi);
    profile.push_back({rho, radius * std::sin(phi), {std::cos(phi), std::sin(phi)}});
  }
  Lathe(*mesh, profile, segments, color, smooth);
  return Finish(mesh, "Sphere");
}

std::shared_ptr<Mesh> MeshBuilder::Capsule(float radius, float height, int segments, int capRings,
                                           Color color, bool smooth) {
  auto mesh = std::make_shared<Mesh>();
  capRings = std::max(1, capRings);
  // Radius 0.5 and height 2 give 0.5: caps from y = -1 to -0.5 and from 0.5 to 1. A height below
  // two radii gives 0, which leaves a full sphere.
  const float half = std::max(0.0f, height * 0.5f - radius);  // half the straight part
  std::vector<ProfilePoint> profile;
  // The lower cap ends and the upper one starts at the full radius, so the band Lathe puts between
  // these two points is the straight side. If `half` is 0 they coincide and the band vanishes.
  for (int cap = 0; cap < 2; ++cap) {
    for (int i = 0; i <= capRings; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(capRings);
      const float phi = cap == 0 ? -0.5f * kPi * (1.0f - t) : 0.5f * kPi * t;
      const bool pole = (cap == 0 && i == 0) || (cap == 1 && i == capRings);
      profile.push_back({pole ? 0.0f : radius * std::cos(phi),
                         radius * std::sin(phi) + (cap == 0 ? -half : half),
                         {std::cos(phi), std::sin(phi)}});
    }
  }
  Lathe(*mesh, profile, segments, color, smooth);
  return Finish(mesh, "Capsule");
}

std::shared_ptr<Mesh> MeshBuilder::Plane(float width, float length, int divisionsX, int divisionsZ,
                                         Color color) {
  auto mesh = std::make_shared<Mesh>();
  Writer w(*mesh, color);
  divisionsX = std::max(1, divisionsX);
  divisionsZ = std::max(1, divisionsZ);
  for (int z = 0; z <= divisionsZ; ++z) {
    for (int x = 0; x <= divisionsX; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(divisionsX);
      const float v = static_cast<float>(z) / static_cast<float>(divisionsZ);
      // Vertices go in row by row, the order the index arithmetic below counts on; neighbouring
      // cells share them.
      w.Vertex({(u - 0.5f) * width, 0.0f, (v - 0.5f) * length}, {0, 1, 0}, {u, v});
    }
  }
  const auto stride = static_cast<std::uint32_t>(divisionsX + 1);
  for (int z = 0; z < divisionsZ; ++z) {
    for (int x = 0; x < divisionsX; ++x) {
      const std::uint32_t a = z * stride + x, b = a + 1, c = a + stride + 1, d = a + stride;
      // Counter-clockwise seen from above (+y) in a right-handed frame.
      mesh->indices.insert(mesh->indices.end(), {a, d, c, a, c, b});
    }
  }
  return Finish(mesh, "Plane");
}

std::shared_ptr<Mesh> MeshBuilder::Heightfield(const std::vector<float>& heights, int columns, int rows,
                                               float cellSize, Color flat, Color steep) {
  auto mesh = std::make_shared<Mesh>();
  // The product is formed in size_t, so a large grid does not overflow int before the comparison.
  if (columns < 2 || rows < 2 ||
      heights.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {
    Log::Warning("heightfield: " + std::to_string(heights.size()) + " heights do not fill a " +
                 std::to_string(columns) + " x " + std::to_string(rows) +
                 " grid (at least 2 x 2); the terrain is left empty");
    return Finish(mesh, "Heightfield");
  }
  Writer w(*mesh, flat);
  const float x0 = -0.5f * cellSize * static_cast<float>(columns - 1);
  const float z0 = -0.5f * cellSize * static_cast<float>(rows - 1);
  auto at = [&](int c, int r) {
    return Vector3(x0 + cellSize * static_cast<float>(c), heights[r * columns + c],
                   z0 + cellSize * static_cast<float>(r));
  };
  auto uvAt = [&](int c, int r) {
    return Vector2(static_cast<float>(c) / static_cast<float>(columns - 1),
                   static_cast<float>(r) / static_cast<float>(rows - 1));
  };
  for (int r = 0; r + 1 < rows; ++r) {
    for (int c = 0; c + 1 < columns; ++c) {
      // Split along the same diagonal as HeightfieldCollider's cells, so that what is drawn
      // is what is solid.
      const int tri[2][3][2] = {{{c, r}, {c, r + 1}, {c + 1, r}}, {{c + 1, r}, {c, r + 1}, {c + 1, r + 1}}};
      for (const auto& t : tri) {
        // Marks where this triangle's vertices will start, since the tint depends on a normal
        // known only after Face has run.
        const std::size_t first = mesh->positions.size();
        const Vector3 pts[3] = {at(t[0][0], t[0][1]), at(t[1][0], t[1][1]), at(t[2][0], t[2][1])};
        const Vector2 uvs[3] = {uvAt(t[0][0], t[0][1]), uvAt(t[1][0], t[1][1]), uvAt(t[2][0], t[2][1])};
        w.Face(pts, uvs, 3, {0, 1, 0});
        // Face wrote nothing, for instance when `cellSize` is 0, so there is no normal at `first`
        // to read.
        if (mesh->positions.size() == first) continue;
        // 0 on level ground, 1 from about 35 degrees of slope.
        const float slope = std::clamp((1.0f - mesh->normals[first].y) / 0.18f, 0.0f, 1.0f);
        // At 20 degrees the normal's y is about 0.94, so `slope` is 0.06 / 0.18, a third of the
        // way to `steep`.
        const Color tint{flat.r + (steep.r - flat.r) * slope, flat.g + (steep.g - flat.g) * slope,
                         flat.b + (steep.b - flat.b) * slope, flat.a + (steep.a - flat.a) * slope};
        for (std::size_t i = first; i < mesh->positions.size(); ++i) mesh->colors[i] = tint;
      }
    }
  }
  return Finish(mesh, "Heightfield");
}

std::shared_ptr<Mesh> MeshBuilder::QuarterPipe(float width, float radius, int segments, Color color) {
  auto mesh = std::make_shared<Mesh>();
  Writer w(*mesh, color);
  segments = std::max(1, segments);
  const float hx = width * 0.5f;
  std::vector<Vector2> arc;  // (z, y) from the entry to the lip
  for (int i = 0; i <= segments; ++i) {
    const float a = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    // The circle's centre is at z = 0, y = radius. Angle 0 gives (0, 0), where the surface is
    // level, and 90 degrees gives (radius, radius), where it is vertical.
    arc.push_back({radius * std::sin(a), radius * (1.0f - std::cos(a))});
  }
  for (int i = 0; i < segments; ++i) {
    const Vector2 p = arc[i], q = arc[i + 1];
    const Vector3 pts[4] = {{-hx, p.y, p.x}, {hx, p.y, p.x}, {hx, q.y, q.x}, {-hx, q.y, q.x}};
    const float v0 = static_cast<float>(i) / static_cast<float>(segments);
    const float v1 = static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vector2 uvs[4] = {{0, v0}, {1, v0}, {1, v1}, {0, v1}};
    const Vector2 mid = 0.5f * (p + q);
    w.Face(pts, uvs, 4, {0, radius - mid.y, -mid.x});  // toward the circle's centre
  }
  const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const Vector3 back[4] = {{-hx, 0, radius}, {hx, 0, radius}, {hx, radius, radius}, {-hx, radius, radius}};
  w.Face(back, uv, 4, {0, 0, 1});
  const Vector3 bottom[4] = {{-hx, 0, 0}, {hx, 0, 0}, {hx, 0, radius}, {-hx, 0, radius}};
  w.Face(bottom, uv, 4, {0, -1, 0});
  // Each side is a fan from the back-bottom corner, which sees the whole arc.
  for (float sx : {-hx, hx}) {
    // The side is concave along the arc, so it cannot go to Face whole. Each triangle joins the
    // corner to two neighbouring arc points, which makes 12 per side for 12 segments.
    std::vector<Vector3> pts{{sx, 0, radius}};
    std::vector<Vector2> uvs{{1, 0}};
    for (const Vector2& a : arc) {
      pts.push_back({sx, a.y, a.x});
      uvs.push_back({a.x / radius, a.y / radius});
    }
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
      const Vector3 tri[3] = {pts[0], pts[i], pts[i + 1]};
      const Vector2 tuv[3] = {uvs[0], uvs[i], uvs[i + 1]};
      w.Face(tri, tuv, 3, {sx, 0, 0});
    }
  }
  return Finish(mesh, "QuarterPipe");
}

std::vector<std::shared_ptr<Mesh>> MeshBuilder::Tiles(const Mesh& mesh, float tileSize) {
  std::vector<std::shared_ptr<Mesh>> out;
  if (mesh.indices.size() < 3) return out;
  const Bounds& b = mesh.bounds();
  // A `tileSize` of zero or less means no cutting: the huge size brings the divisions below to one
  // column and one row.
  const float size = tileSize > 0.0f ? tileSize : 1e30f;
  // 250 m cut at 100 m gives 3 columns, the last one half used. A mesh without extent along x
  // would give 0, which max lifts to 1.
  const int columns = std::max(1, static_cast<int>(std::ceil(b.size().x / size)));
  const int rows = std::max(1, static_cast<int>(std::ceil(b.size().z / size)));
  const auto tileOf = [&](std::size_t firstIndex) {
    const Vector3 c =
        (mesh.positions[mesh.indices[firstIndex]] + mesh.positions[mesh.indices[firstIndex + 1]] +
         mesh.positions[mesh.indices[firstIndex + 2]]) /
        3.0f;
    // A triangle standing upright on the far edge has its centroid at the maximum x; with 300 m
    // and 100 m tiles that is column 3, clamped to 2.
    const int col = std::clamp(static_cast<int>((c.x - b.min.x) / size), 0, columns - 1);
    const int row = std::clamp(static_cast<int>((c.z - b.min.z) / size), 0, rows - 1);
    return static_cast<std::size_t>(row * columns + col);
  };

  // Each tile is built in one go from its own triangles, in the source's order, so one
  // source-vertex remap serves every tile (only the entries a tile touched are cleared after
  // it): the cost is linear in the triangles, not tiles x vertices.
  const std::size_t subCount = mesh.subMeshCount();
  struct Triangle {
    std::uint32_t firstIndex, subMesh;
  };
  std::vector<std::vector<Triangle>> tileTriangles(static_cast<std::size_t>(columns * rows));
  for (std::size_t s = 0; s < subCount; ++s) {
    const SubMesh sub = mesh.subMesh(s);
    const std::size_t end = std::min<std::size_t>(sub.indexStart + sub.indexCount, mesh.indices.size());
    // An incomplete triangle at the end of a range is skipped. Walking the sub-meshes in order
    // leaves each tile's list sorted by sub-mesh, which the `while` below relies on.
    for (std::size_t i = sub.indexStart; i + 2 < end; i += 3) {
      tileTriangles[tileOf(i)].push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(s)});
    }
  }
  std::vector<std::uint32_t> remap(mesh.positions.size(), 0);  // source vertex -> tile vertex + 1
  std::vector<std::uint32_t> touched;
  for (const std::vector<Triangle>& triangles : tileTriangles) {
    if (triangles.empty()) continue;
    auto tile = std::make_shared<Mesh>();
    Mesh& m = *tile;
    m.name = mesh.name;
    std::size_t s = 0;
    m.subMeshes.push_back({0, 0});
    for (const Triangle& t : triangles) {
      while (s < t.subMesh) {  // sub-meshes this tile has nothing of stay empty
        // A tile with one triangle, in sub-mesh 2 of 4, ends up with {0, 0}, {0, 0}, {0, 3} and,
        // from the padding further down, {3, 0}.
        m.subMeshes.push_back({static_cast<std::uint32_t>(m.indices.size()), 0});
        ++s;
      }
      for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint32_t v = mesh.indices[t.firstIndex + k];
        // 0 means not yet copied to this tile. The size after the push is the new index plus 1, so
        // the tile's first vertex stores 1 and is read back as index 0.
        if (remap[v] == 0) {
          m.positions.push_back(mesh.positions[v]);
          if (!mesh.normals.empty()) m.normals.push_back(mesh.normals[v]);
          if (!mesh.colors.empty()) m.colors.push_back(mesh.colors[v]);
          if (!mesh.uvs.empty()) m.uvs.push_back(mesh.uvs[v]);
          remap[v] = static_cast<std::uint32_t>(m.positions.size());
          touched.push_back(v);
        }
        m.indices.push_back(remap[v] - 1);
      }
      m.subMeshes.back().indexCount += 3;
    }
    while (m.subMeshes.size() < subCount)
      m.subMeshes.push_back({static_cast<std::uint32_t>(m.indices.size()), 0});
    // Left in place, these entries would make the next tile point into this one's vertices.
    for (const std::uint32_t v : touched) remap[v] = 0;
    touched.clear();
    if (subCount == 1) m.subMeshes.clear();
    m.MarkModified();
    out.push_back(std::move(tile));
  }
  return out;
}

}  // namespace platform
