#include "content/track/TrackScenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/loaders/ThemeData.h"
#include "content/loaders/TrackData.h"
#include "content/track/TrackLayout.h"
#include "content/track/TrackLook.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "platform/math/PerlinNoise.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "props/MaterialOffsetController.h"
#include "props/OffsetChanger.h"
#include "props/RotateObj.h"

namespace cranked {

using platform::Color;
using platform::GameObject;
using platform::kPi;
using platform::Vector3;
using Point = TrackLayout::Point;
using Flora = TrackTheme::Flora;

namespace {

// A small deterministic source for scenery: the same track always grows the same scenery.
struct Seeded {
  std::uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
};

// The line's points in 8 m cells, to ask quickly how far a spot is from the track.
class LineGrid {
 public:
  explicit LineGrid(const std::vector<Point>& pts) : pts_(pts) {
    for (std::size_t i = 0; i < pts.size(); ++i)
      cells_[Key(pts[i].position.x, pts[i].position.z)].push_back(i);
  }
  // Horizontal distance to the nearest line point, capped at `cap` (searched within it).
  float Distance(float x, float z, float cap) const {
    float best = cap * cap;
    const int r = static_cast<int>(std::ceil(cap / kCell));
    const int cx = Cell(x), cz = Cell(z);
    for (int i = -r; i <= r; ++i) {
      for (int j = -r; j <= r; ++j) {
        auto it = cells_.find(Pack(cx + i, cz + j));
        if (it == cells_.end()) continue;
        for (std::size_t k : it->second) {
          const float dx = pts_[k].position.x - x, dz = pts_[k].position.z - z;
          best = std::min(best, dx * dx + dz * dz);
        }
      }
    }
    return std::sqrt(best);
  }

 private:
  static constexpr float kCell = 8.0f;
  static int Cell(float v) { return static_cast<int>(std::floor(v / kCell)); }
  static std::int64_t Pack(int a, int b) {
    return (static_cast<std::int64_t>(a) << 32) ^ static_cast<std::uint32_t>(b);
  }
  static std::int64_t Key(float x, float z) { return Pack(Cell(x), Cell(z)); }
  const std::vector<Point>& pts_;
  std::unordered_map<std::int64_t, std::vector<std::size_t>> cells_;
};

// A flat-shaded cone (pines, cacti tips, rocks' peaks), axis y, base at y = 0.
std::shared_ptr<platform::Mesh> Cone(float radius, float height, int segments, Color c) {
  auto m = std::make_shared<platform::Mesh>();
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vector3 p0(radius * std::sin(a0), 0.0f, radius * std::cos(a0));
    const Vector3 p1(radius * std::sin(a1), 0.0f, radius * std::cos(a1));
    const Vector3 top(0.0f, height, 0.0f);
    const Vector3 n = glm::normalize(glm::cross(p1 - p0, top - p0));
    const auto base = static_cast<std::uint32_t>(m->positions.size());
    for (const Vector3& v : {p0, p1, top}) {
      m->positions.push_back(v);
      m->normals.push_back(-n);
      m->colors.push_back(c);
      m->uvs.emplace_back(0.0f, 0.0f);
    }
    for (std::uint32_t k : {0u, 2u, 1u}) m->indices.push_back(base + k);
  }
  return m;
}

platform::Matrix4 At(Vector3 p, float yaw, Vector3 scale = Vector3(1.0f)) {
  return MakeMatrix(p, platform::rot(0.0f, yaw, 0.0f), scale);
}

// Terrain: a height grid, 10 m cells, level within 26 m of the line, drawn and solid.
void Terrain(GameObject& root, const TrackLayout& layout, const TrackTheme& theme) {
  const auto& pts = layout.points;
  const Vector3 lo = layout.Lowest(), hi = layout.Highest();
  const float margin = kTrackLandMargin;
  const float cell = 10.0f;
  const int cols = static_cast<int>(std::ceil((hi.x - lo.x + 2.0f * margin) / cell)) + 1;
  const int rows = static_cast<int>(std::ceil((hi.z - lo.z + 2.0f * margin) / cell)) + 1;
  const float x0 = lo.x - margin, z0 = lo.z - margin;
  // Distance to the line per grid node: exact near the line, then carried outward by two
  // chamfer passes (near enough for where hills begin, and linear in the grid's size).
  std::vector<float> dist(static_cast<std::size_t>(cols * rows), 1e9f);
  auto node = [&](int c, int r) -> float& { return dist[static_cast<std::size_t>(r * cols + c)]; };
  for (const Point& p : pts) {
    const int pc = static_cast<int>(std::round((p.position.x - x0) / cell));
    const int pr = static_cast<int>(std::round((p.position.z - z0) / cell));
    for (int r = std::max(pr - 2, 0); r <= std::min(pr + 2, rows - 1); ++r) {
      for (int c = std::max(pc - 2, 0); c <= std::min(pc + 2, cols - 1); ++c) {
        const float dx = x0 + static_cast<float>(c) * cell - p.position.x;
        const float dz = z0 + static_cast<float>(r) * cell - p.position.z;
        node(c, r) = std::min(node(c, r), std::sqrt(dx * dx + dz * dz));
      }
    }
  }
  const float diag = cell * 1.41421356f;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      float& d = node(c, r);
      if (c > 0) d = std::min(d, node(c - 1, r) + cell);
      if (r > 0) d = std::min(d, node(c, r - 1) + cell);
      if (c > 0 && r > 0) d = std::min(d, node(c - 1, r - 1) + diag);
      if (c + 1 < cols && r > 0) d = std::min(d, node(c + 1, r - 1) + diag);
    }
  }
  for (int r = rows - 1; r >= 0; --r) {
    for (int c = cols - 1; c >= 0; --c) {
      float& d = node(c, r);
      if (c + 1 < cols) d = std::min(d, node(c + 1, r) + cell);
      if (r + 1 < rows) d = std::min(d, node(c, r + 1) + cell);
      if (c + 1 < cols && r + 1 < rows) d = std::min(d, node(c + 1, r + 1) + diag);
      if (c > 0 && r + 1 < rows) d = std::min(d, node(c - 1, r + 1) + diag);
    }
  }
  std::vector<float> heights(static_cast<std::size_t>(cols * rows));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const float x = x0 + static_cast<float>(c) * cell, z = z0 + static_cast<float>(r) * cell;
      const float away = std::clamp((node(c, r) - 26.0f) / 60.0f, 0.0f, 1.0f);
      const float n = platform::PerlinNoise(x * 0.012f + 3.1f, z * 0.012f + 7.7f) * 0.5f + 0.5f;
      float h = away * away * theme.hills * (0.4f + 1.2f * n);
      if (theme.sea) h = -away * 3.0f;
      heights[static_cast<std::size_t>(r * cols + c)] = kTrackGroundY - 0.02f + h;
    }
  }
  GameObject& land = GameObject::Create("Terrain", &root.transform());
  land.transform().SetLocalPosition({x0 + static_cast<float>(cols - 1) * cell * 0.5f, 0.0f,
                                     z0 + static_cast<float>(rows - 1) * cell * 0.5f});
  if (land.world().visuals()) {
    AddTiledLook(land,
                 *platform::MeshBuilder::Heightfield(heights, cols, rows, cell, theme.flat, theme.steep),
                 FlatMaterial(Color::White(), "Terrain", 0.05f), false);
  }
  // The same grid is solid: hills hold a rider who runs off into them. Near the line it lies
  // just under the ground collider's top, out of the wheels' reach.
  GameObject& solid = GameObject::Create("TerrainGround", &land.transform());
  solid.transform().SetLocalPosition(
      {-static_cast<float>(cols - 1) * cell * 0.5f, 0.0f, -static_cast<float>(rows - 1) * cell * 0.5f});
  solid.AddComponent<platform::HeightfieldCollider>().SetHeights(cols, rows, cell, heights);
}

// The sea: a scrolling plane just under the quay's edge.
void Sea(GameObject& root, const TrackLayout& layout) {
  const Vector3 lo = layout.Lowest(), hi = layout.Highest();
  const float margin = kTrackLandMargin;
  GameObject& sea = GameObject::Create("Sea", &root.transform());
  sea.transform().SetLocalPosition({(lo.x + hi.x) * 0.5f, kTrackGroundY - 0.9f, (lo.z + hi.z) * 0.5f});
  auto water = FlatMaterial(Color::White(), "Sea", 0.9f);
  water->texture = platform::Texture::Stripes(64, 8, Color::Hex(0x1E8C93), Color::Hex(0x2AA6A8), true);
  water->textureScale = {60.0f, 60.0f};
  auto& r = sea.AddComponent<platform::MeshRenderer>(
      platform::MeshBuilder::Plane(hi.x - lo.x + 2.0f * margin, hi.z - lo.z + 2.0f * margin, 1, 1,
                                   Color::White()),
      water);
  r.castShadows = false;
  sea.AddComponent<MaterialOffsetController>().scrollSpeed = 0.05f;
}

// Where an animated prop stands.
struct PropSpot {
  Vector3 at;
  float facing = 0.0f;   // degrees: which way a roadside prop faces
  bool roadside = true;  // false: on a roof
};

// Scatters the theme's static scenery beside the line, both sides, every few metres, kept
// clear of the track, into two meshes (lit windows apart, glowing at night), and picks the
// spots for the animated props. Draws from `rng` in one fixed order, so a track's scenery
// never changes. Without `draw` (nothing will draw it) the meshes stay empty: the same draws
// are made and the same spots picked, and litWindows still counts what would be lit.
class Scatter {
 public:
  Scatter(const TrackLayout& layout, const TrackTheme& theme, Seeded& rng, bool draw)
      : pts_(layout.points), theme_(theme), rng_(rng), grid_(layout.points), draw_(draw) {
    statics->name = "Scenery";
    lights->name = "Windows";
  }

  void Grow() {
    float next = 0.0f;
    for (const Point& p : pts_) {
      if (p.distance < next) continue;
      next = p.distance + 9.0f;
      for (float side : {-1.0f, 1.0f}) {
        const int count = 1 + static_cast<int>(rng_.Next() * 2.0f);
        for (int k = 0; k < count; ++k) Spot(p, side);
      }
      Roadside(p);
    }
    statics->MarkModified();
  }

  std::shared_ptr<platform::Mesh> statics = std::make_shared<platform::Mesh>();
  std::shared_ptr<platform::Mesh> lights = std::make_shared<platform::Mesh>();
  std::vector<PropSpot> props;
  int litWindows = 0;

 private:
  // One thing beside `p` on `side`, or nothing where it would stand too near the line.
  void Spot(const Point& p, float side) {
    const TrackTheme::Scatter& share = theme_.scatter;
    const float off = p.width * 0.5f + rng_.Range(9.0f, share.reach);
    Vector3 at =
        p.position + TrackRight(p.yaw) * (side * off) + TrackForward(p.yaw) * rng_.Range(-4.0f, 4.0f);
    const float clear = grid_.Distance(at.x, at.z, 12.0f);
    if (clear < 8.0f) return;
    at.y = kTrackGroundY;
    if (theme_.sea && off > 30.0f) return;  // out at sea
    const float yaw = rng_.Range(0.0f, 360.0f);
    const float roll = rng_.Next();
    if (clear > 11.0f && roll < share.buildings) {
      Building(at, p.yaw, roll < share.roofSigns);
    } else if (roll < share.cranes && off > 14.0f) {
      Crane(at, p.yaw, side);
    } else if (roll < share.containers) {
      Containers(at, p.yaw);
    } else if (roll < share.mesas && off > 30.0f) {
      Mesa(at, yaw);
    } else if (roll < share.flora && theme_.flora != Flora::None) {
      Plant(at, yaw);
    } else {
      const Vector3 size(rng_.Range(0.6f, 2.2f), rng_.Range(0.4f, 1.4f), rng_.Range(0.6f, 2.0f));
      if (draw_) statics->Append(*rock_, At(at + Vector3(0.0f, size.y * 0.3f, 0.0f), yaw, size));
    }
  }

  // A block of flats: a dark body with lit windows as bands.
  void Building(Vector3 at, float lineYaw, bool sign) {
    const Vector3 size(rng_.Range(6.0f, 12.0f), rng_.Range(10.0f, 38.0f), rng_.Range(6.0f, 12.0f));
    const Color body = Color::Hex(rng_.Next() < 0.5f ? 0x2B3152 : 0x35294A);
    std::shared_ptr<platform::Mesh> windows;
    if (draw_) {
      auto tower = platform::MeshBuilder::Box(size, body);
      statics->Append(*tower, At(at + Vector3(0.0f, size.y * 0.5f, 0.0f), lineYaw));
      windows = platform::MeshBuilder::Box({size.x + 0.05f, 0.5f, size.z + 0.05f}, Color::Hex(0xFFD77A));
    }
    for (float y = 2.0f; y < size.y - 1.0f; y += 3.0f) {
      if (rng_.Next() < 0.3f) continue;
      ++litWindows;
      if (draw_) lights->Append(*windows, At(at + Vector3(0.0f, y, 0.0f), lineYaw));
    }
    if (sign) props.push_back({at + Vector3(0.0f, size.y, 0.0f), 0.0f, false});
  }

  // A dockside crane: legs, a tall mast and a jib over the water.
  void Crane(Vector3 at, float lineYaw, float side) {
    const Color paint = Color::Hex(rng_.Next() < 0.5f ? 0xE5484D : 0xFFB23D);
    if (!draw_) return;
    auto leg = platform::MeshBuilder::Box({0.6f, 14.0f, 0.6f}, paint);
    for (float lx : {-3.0f, 3.0f}) {
      for (float lz : {-3.0f, 3.0f}) statics->Append(*leg, At(at + Vector3(lx, 7.0f, lz), 0.0f));
    }
    auto beam = platform::MeshBuilder::Box({7.0f, 1.2f, 7.0f}, paint);
    statics->Append(*beam, At(at + Vector3(0.0f, 14.0f, 0.0f), 0.0f));
    auto jib = platform::MeshBuilder::Box({1.0f, 1.0f, 26.0f}, paint);
    statics->Append(
        *jib, At(at + Vector3(0.0f, 15.0f, 0.0f) + TrackRight(lineYaw) * (side * 8.0f), lineYaw + 90.0f));
  }

  void Containers(Vector3 at, float lineYaw) {
    const Color colors[] = {Color::Hex(0x1FB5AD), Color::Hex(0xE5484D), Color::Hex(0x3D6FD6),
                            Color::Hex(0xFF9A2E)};
    const int high = 1 + static_cast<int>(rng_.Next() * 3.0f);
    for (int h = 0; h < high; ++h) {
      const Color paint = colors[static_cast<int>(rng_.Next() * 4.0f) % 4];
      if (!draw_) continue;
      auto box = platform::MeshBuilder::Box({2.4f, 2.5f, 6.0f}, paint);
      statics->Append(*box, At(at + Vector3(0.0f, 1.25f + 2.5f * static_cast<float>(h), 0.0f), lineYaw));
    }
  }

  // A mesa: a broad terracotta column with a flat top.
  void Mesa(Vector3 at, float yaw) {
    const float radius = rng_.Range(5.0f, 11.0f), height = rng_.Range(10.0f, 26.0f);
    if (!draw_) return;
    auto mesa = platform::MeshBuilder::Cylinder(radius, height, 7, theme_.rock);
    statics->Append(*mesa, At(at + Vector3(0.0f, height * 0.5f - 0.5f, 0.0f), yaw));
    auto band = platform::MeshBuilder::Cylinder(radius * 1.02f, 1.2f, 7, Color::Hex(0xD98B5F));
    statics->Append(*band, At(at + Vector3(0.0f, height * 0.55f, 0.0f), yaw));
  }

  // A tree, a snowy pine or a cactus, a little larger or smaller than the last.
  void Plant(Vector3 at, float yaw) {
    const float sc = rng_.Range(0.75f, 1.35f);
    if (!draw_) return;
    switch (theme_.flora) {
      case Flora::Trees:
        statics->Append(*trunk_, At(at + Vector3(0.0f, 1.0f * sc, 0.0f), yaw, Vector3(sc)));
        statics->Append(*crown_, At(at + Vector3(0.0f, 3.2f * sc, 0.0f), yaw, Vector3(sc)));
        break;
      case Flora::Pines:
        statics->Append(
            *trunk_, At(at + Vector3(0.0f, 0.6f * sc, 0.0f), yaw, Vector3(sc * 0.8f, sc * 0.6f, sc * 0.8f)));
        statics->Append(*pine_, At(at + Vector3(0.0f, 1.0f * sc, 0.0f), yaw, Vector3(sc)));
        statics->Append(*snowCap_, At(at + Vector3(0.0f, 4.0f * sc, 0.0f), yaw, Vector3(sc)));
        break;
      case Flora::Cacti:
        statics->Append(*cactus_, At(at + Vector3(0.0f, 1.6f * sc, 0.0f), yaw, Vector3(sc)));
        statics->Append(*cactus_, MakeMatrix(at + Vector3(0.45f * sc, 2.0f * sc, 0.0f),
                                             platform::rot(0.0f, yaw, -35.0f), Vector3(sc * 0.6f)));
        break;
      case Flora::None:
        break;
    }
  }

  // Every 90 m or so a spot for a billboard or a fan, close enough to be seen.
  void Roadside(const Point& p) {
    if (static_cast<int>(p.distance / 90.0f) == static_cast<int>((p.distance - 9.0f) / 90.0f) ||
        p.distance <= 30.0f)
      return;
    const float side = rng_.Next() < 0.5f ? -1.0f : 1.0f;
    Vector3 at = p.position + TrackRight(p.yaw) * (side * (p.width * 0.5f + 9.0f));
    if (grid_.Distance(at.x, at.z, 12.0f) >= 8.0f) {
      at.y = kTrackGroundY;
      props.push_back({at, side < 0.0f ? p.yaw + 90.0f : p.yaw - 90.0f, true});
    }
  }

  const std::vector<Point>& pts_;
  const TrackTheme& theme_;
  Seeded& rng_;
  const LineGrid grid_;
  const bool draw_;
  const std::shared_ptr<platform::Mesh> trunk_ =
      platform::MeshBuilder::Cylinder(0.25f, 2.0f, 6, theme_.trunk);
  const std::shared_ptr<platform::Mesh> crown_ = platform::MeshBuilder::Sphere(1.6f, 7, 5, theme_.foliage);
  const std::shared_ptr<platform::Mesh> pine_ = Cone(1.7f, 5.0f, 7, theme_.foliage);
  const std::shared_ptr<platform::Mesh> snowCap_ = Cone(0.9f, 1.6f, 7, Color::Hex(0xF5F9FF));
  const std::shared_ptr<platform::Mesh> cactus_ =
      platform::MeshBuilder::Capsule(0.35f, 3.2f, 6, 2, theme_.foliage, false);
  const std::shared_ptr<platform::Mesh> rock_ = platform::MeshBuilder::Sphere(1.0f, 5, 3, theme_.rock);
};

// A billboard whose banner slides: two posts and a board, the board's material apart.
void Billboard(GameObject& root, const PropSpot& spot, int index,
               const std::shared_ptr<platform::Texture>& stripes, bool night) {
  GameObject& board = GameObject::Create("Billboard" + std::to_string(index), &root.transform());
  board.transform().SetLocalPosition(spot.at);
  board.transform().SetLocalRotation(platform::rot(0.0f, spot.facing, 0.0f));
  auto frame = std::make_shared<platform::Mesh>();
  auto post = platform::MeshBuilder::Box({0.3f, 4.0f, 0.3f}, Color::Hex(0x4A4E63));
  for (float px : {-2.5f, 2.5f}) frame->Append(*post, At({px, 2.0f, 0.1f}, 0.0f));
  auto banner = platform::MeshBuilder::Box({7.0f, 3.0f, 0.2f}, Color::White());
  const auto split = static_cast<std::uint32_t>(frame->indices.size());
  frame->Append(*banner, At({0.0f, 5.0f, 0.0f}, 0.0f));
  frame->subMeshes = {{0u, split}, {split, static_cast<std::uint32_t>(frame->indices.size()) - split}};
  frame->MarkModified();
  auto& r =
      board.AddComponent<platform::MeshRenderer>(frame, FlatMaterial(Color::White(), "BillboardFrame", 0.2f));
  auto face = FlatMaterial(Color::White(), "BillboardBanner", 0.3f);
  face->texture = stripes;
  face->textureScale = {2.0f, 1.0f};
  if (night) face->emission = Color{0.5f, 0.3f, 0.1f, 1.0f};
  r.SetMaterial(face, 1);
  board.AddComponent<OffsetChanger>();
}

// A wind turbine beside the line: a pole and a spinning three-blade rotor.
void Fan(GameObject& root, const PropSpot& spot, int index) {
  GameObject& pole = GameObject::Create("Fan" + std::to_string(index), &root.transform());
  pole.transform().SetLocalPosition(spot.at);
  pole.transform().SetLocalRotation(platform::rot(0.0f, spot.facing, 0.0f));
  pole.AddComponent<platform::MeshRenderer>(
      platform::MeshBuilder::Cylinder(0.25f, 9.0f, 8, Color::Hex(0xF2F4F7)),
      FlatMaterial(Color::White(), "FanPole", 0.3f));
  pole.transform().SetLocalScale(Vector3(1.0f));
  GameObject& rotor = GameObject::Create("Rotor", &pole.transform());
  rotor.transform().SetLocalPosition({0.0f, 4.6f, 0.35f});
  auto blades = std::make_shared<platform::Mesh>();
  auto blade = platform::MeshBuilder::Box({0.35f, 3.2f, 0.08f}, Color::Hex(0xF7F7F7));
  for (int b = 0; b < 3; ++b) {
    blades->Append(*blade,
                   MakeMatrix({0.0f, 0.0f, 0.0f}, platform::rot(0.0f, 0.0f, 120.0f * static_cast<float>(b)),
                              Vector3(1.0f)) *
                       glm::translate(platform::Matrix4(1.0f), Vector3(0.0f, 1.6f, 0.0f)));
  }
  auto hub = platform::MeshBuilder::Sphere(0.3f, 8, 5, Color::Hex(0xE5484D));
  blades->Append(*hub);
  blades->MarkModified();
  rotor.AddComponent<platform::MeshRenderer>(blades, FlatMaterial(Color::White(), "FanBlades", 0.3f));
  if (!rotor.world().visuals()) return;  // the spin is only ever seen
  auto& spin = rotor.AddComponent<RotateObj>();
  spin.rotationAxis = {0.0f, 0.0f, 1.0f};
  spin.rotationSpeed = 90.0f;
}

// A neon sign turning on a roof.
void RoofSign(GameObject& root, const PropSpot& spot, int index) {
  GameObject& sign = GameObject::Create("RoofSign" + std::to_string(index), &root.transform());
  sign.transform().SetLocalPosition(spot.at);
  auto neon = FlatMaterial(Color::White(), "Neon", 0.5f);
  neon->emission = Color{0.9f, 0.15f, 0.6f, 1.0f};
  sign.AddComponent<platform::MeshRenderer>(
      platform::MeshBuilder::Torus(2.0f, 0.25f, 16, 6, Color::Hex(0xFF4FB0)), neon);
  sign.transform().SetLocalRotation(platform::rot(90.0f, 0.0f, 0.0f));
  if (!sign.world().visuals()) return;  // the spin is only ever seen
  auto& spin = sign.AddComponent<RotateObj>();
  spin.rotationAxis = {0.0f, 0.0f, 1.0f};
  spin.rotationSpeed = 40.0f;
}

}  // namespace

void BuildTrackScenery(GameObject& root, const TrackDefinition& track, const TrackLayout& layout,
                       const TrackTheme& theme) {
  std::uint32_t seed = 2166136261u;
  for (char c : track.name) seed = (seed ^ static_cast<std::uint8_t>(c)) * 16777619u;
  Seeded rng{seed};

  Terrain(root, layout, theme);
  if (theme.sea) Sea(root, layout);

  Scatter scatter(layout, theme, rng, root.world().visuals());
  scatter.Grow();
  GameObject& scenery = GameObject::Create("Scenery", &root.transform());
  AddTiledLook(scenery, *scatter.statics, FlatMaterial(Color::White(), "Scenery", 0.1f));
  if (scatter.litWindows > 0) {
    scatter.lights->MarkModified();
    GameObject& lit = GameObject::Create("Windows", &root.transform());
    auto glow = FlatMaterial(Color::White(), "Windows", 0.1f);
    glow->emission = Color{0.85f, 0.65f, 0.3f, 1.0f};
    AddTiledLook(lit, *scatter.lights, glow, false);
  }

  // Animated props: billboards and fans in turn beside the line, signs on roofs.
  auto stripes = platform::Texture::Stripes(64, 4, Color::Hex(0xFF8A00), Color::Hex(0xFFC83D), true);
  int index = 0, roadside = 0;
  for (const PropSpot& spot : scatter.props) {
    ++index;
    if (!spot.roadside) {
      RoofSign(root, spot, index);
    } else if (++roadside % 2 == 1) {
      Billboard(root, spot, index, stripes, theme.night);
    } else {
      Fan(root, spot, index);
    }
  }
}

}  // namespace cranked
