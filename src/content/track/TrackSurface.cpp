#include "content/track/TrackSurface.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/track/TrackLayout.h"
#include "content/track/TrackLook.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxSetCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"

namespace cranked {

using platform::Color;
using platform::GameObject;
using platform::Vector3;
using Point = TrackLayout::Point;

namespace {

constexpr float kSlab = 0.35f;  // visible thickness of the riding surface
constexpr float kKerb = 0.35f;  // width of the striped edges
constexpr float kRailingHeight = 1.0f;
// Railing boxes per collision object: 16 to 64 cost the stunt track's physics about the same,
// a third less than a box each; one set for the whole track costs more than a box each
// (every body near the line would meet all of its boxes' tree in every step).
constexpr std::size_t kRailsPerSet = 32;

Color TopColor(const Point& a, int column, int index) {
  if (column == 0 || column == 2) {
    if (a.ramp) return (index / 2) % 2 ? TrackPalette::kRampOrange : TrackPalette::kKerbWhite;
    return (index / 2) % 2 ? TrackPalette::kKerbRed : TrackPalette::kKerbWhite;
  }
  if (a.stunt)
    return (static_cast<int>(a.distance) / 2) % 2 ? TrackPalette::kChevronYellow : TrackPalette::kChevronDark;
  return (static_cast<int>(a.distance) / 10) % 2 ? TrackPalette::kSurface : TrackPalette::kSurfaceAlt;
}

// One connected run of surface: a welded collision mesh and a flat-shaded look.
void BuildRun(GameObject& root, const std::vector<Point>& pts, std::size_t from, std::size_t to, int runIndex,
              const std::shared_ptr<platform::PhysicMaterial>& grip) {
  GameObject& run = GameObject::Create("Surface" + std::to_string(runIndex), &root.transform());
  std::vector<Vector3> vertices;
  std::vector<std::uint32_t> indices;
  for (std::size_t i = from; i <= to; ++i) {
    vertices.push_back(TrackAcross(pts[i], -1.0f));
    vertices.push_back(TrackAcross(pts[i], 1.0f));
  }
  for (std::uint32_t k = 0; k + 1 < static_cast<std::uint32_t>(to - from + 1); ++k) {
    const std::uint32_t l0 = 2 * k, r0 = 2 * k + 1, l1 = 2 * k + 2, r1 = 2 * k + 3;
    // Up-facing: left0, left1, right1 and left0, right1, right0 (y up, z forward, x right).
    for (std::uint32_t i : {l0, l1, r1, l0, r1, r0}) indices.push_back(i);
  }
  auto& collider = run.AddComponent<platform::MeshCollider>();
  collider.SetMesh(vertices, indices);
  collider.SetMaterial(grip);

  auto look = std::make_shared<platform::Mesh>();
  look->name = run.name();
  const float kerb[] = {-1.0f, 0.0f, 0.0f, 1.0f};
  for (std::size_t i = from; i < to; ++i) {
    const Point& a = pts[i];
    const Point& b = pts[i + 1];
    const float ka = kerb[0] + 2.0f * kKerb / a.width, kb = kerb[0] + 2.0f * kKerb / b.width;
    const float cols[2][4] = {{-1.0f, ka, -ka, 1.0f}, {-1.0f, kb, -kb, 1.0f}};
    const Vector3 lift(0.0f, 0.002f, 0.0f);
    for (int c = 0; c < 3; ++c) {
      AddQuad(*look, TrackAcross(a, cols[0][c]) + lift, TrackAcross(b, cols[1][c]) + lift,
              TrackAcross(b, cols[1][c + 1]) + lift, TrackAcross(a, cols[0][c + 1]) + lift,
              TopColor(a, c, static_cast<int>(i)));
    }
    // Sides down to the ground (or a slab's thickness below, on high parts).
    for (float s : {-1.0f, 1.0f}) {
      const Vector3 ta = TrackAcross(a, s), tb = TrackAcross(b, s);
      const Vector3 ba(ta.x, std::min(ta.y - kSlab, kTrackGroundY - 0.05f), ta.z);
      const Vector3 bb(tb.x, std::min(tb.y - kSlab, kTrackGroundY - 0.05f), tb.z);
      if (s < 0.0f) {
        AddQuad(*look, ta, ba, bb, tb, TrackPalette::kSide);
      } else {
        AddQuad(*look, tb, bb, ba, ta, TrackPalette::kSide);
      }
    }
  }
  // Closing faces at both ends of the run (visible at gaps).
  for (std::size_t i : {from, to}) {
    const Vector3 l = TrackAcross(pts[i], -1.0f), r = TrackAcross(pts[i], 1.0f);
    const Vector3 lb(l.x, std::min(l.y - kSlab, kTrackGroundY - 0.05f), l.z);
    const Vector3 rb(r.x, std::min(r.y - kSlab, kTrackGroundY - 0.05f), r.z);
    if (i == from) {
      AddQuad(*look, l, r, rb, lb, TrackPalette::kSide);
    } else {
      AddQuad(*look, r, l, lb, rb, TrackPalette::kSide);
    }
  }
  look->MarkModified();
  AddTiledLook(run, *look, FlatMaterial(Color::White(), "TrackSurface", 0.1f));
}

// Railings along high parts and where a piece asks for them: thin boxes in one collider and one
// mesh.
void BuildRailings(GameObject& root, const std::vector<Point>& pts) {
  GameObject& holder = GameObject::Create("Railings", &root.transform());
  auto look = std::make_shared<platform::Mesh>();
  const auto unit = platform::MeshBuilder::Box({1.0f, 1.0f, 1.0f}, Color::White());
  std::vector<platform::OrientedBox> rails;
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    const Point& a = pts[i];
    const Point& b = pts[i + 1];
    const bool high = std::min(a.position.y, b.position.y) - kTrackGroundY > 1.6f;
    if (!b.connected || !(a.railings || high)) continue;
    for (float s : {-1.0f, 1.0f}) {
      const Vector3 pa = TrackAcross(a, s) + TrackRight(a.yaw) * (s * 0.06f);
      const Vector3 pb = TrackAcross(b, s) + TrackRight(b.yaw) * (s * 0.06f);
      const float len = glm::length(pb - pa);
      if (len < 1e-3f) continue;
      const platform::Quaternion along = platform::LookRotation(pb - pa, Vector3(0, 1, 0));
      const Vector3 mid = (pa + pb) * 0.5f;
      rails.push_back(
          {mid + Vector3(0.0f, kRailingHeight * 0.5f, 0.0f), along, {0.08f, kRailingHeight, len + 0.02f}});
      look->Append(*unit,
                   MakeMatrix(mid + Vector3(0.0f, kRailingHeight, 0.0f), along, {0.09f, 0.09f, len + 0.02f}));
      look->Append(*unit,
                   MakeMatrix(mid + Vector3(0.0f, kRailingHeight * 0.55f, 0.0f), along, {0.05f, 0.05f, len}));
      look->Append(*unit, MakeMatrix(pa + Vector3(0.0f, kRailingHeight * 0.5f, 0.0f), along,
                                     {0.08f, kRailingHeight, 0.08f}));
    }
  }
  if (rails.empty()) {
    GameObject::Destroy(holder);
    return;
  }
  // Their colliders in sets of neighbouring rails: a body near the line meets the few sets
  // around it, and each set's own tree holds only the rails of a short stretch.
  for (std::size_t first = 0; first < rails.size(); first += kRailsPerSet) {
    const std::size_t last = std::min(first + kRailsPerSet, rails.size());
    GameObject& set = GameObject::Create("RailSet", &holder.transform());
    set.AddComponent<platform::BoxSetCollider>().SetBoxes(
        std::vector<platform::OrientedBox>(rails.begin() + static_cast<std::ptrdiff_t>(first),
                                           rails.begin() + static_cast<std::ptrdiff_t>(last)));
  }
  look->MarkModified();
  AddTiledLook(holder, *look, FlatMaterial(Color::Hex(0xF2F4F7), "Railing", 0.4f));
}

// The ground collider: one box below everything, its top at the ground level. Pools sit
// lower; their triggers catch a fall before it reaches their floors.
void Ground(GameObject& root, const TrackLayout& layout) {
  const Vector3 lo = layout.Lowest(), hi = layout.Highest();
  const Vector3 center = (lo + hi) * 0.5f;
  const Vector3 size = hi - lo + Vector3(kTrackLandMargin * 2.0f);
  GameObject& ground = GameObject::Create("Ground", &root.transform());
  ground.transform().SetLocalPosition({center.x, kTrackGroundY - 2.5f, center.z});
  ground.AddComponent<platform::BoxCollider>().SetSize({size.x, 5.0f, size.z});
}

}  // namespace

void BuildTrackSurface(GameObject& root, const TrackLayout& layout) {
  const auto& pts = layout.points;
  auto grip = std::make_shared<platform::PhysicMaterial>();
  grip->staticFriction = 1.0f;
  grip->dynamicFriction = 1.0f;
  int runs = 0;
  std::size_t runStart = 0;
  for (std::size_t i = 1; i <= pts.size(); ++i) {
    if (i < pts.size() && pts[i].connected) continue;
    if (i - 1 > runStart) BuildRun(root, pts, runStart, i - 1, runs++, grip);
    runStart = i;  // a gap: the next run starts at its far side
  }
  BuildRailings(root, pts);
  Ground(root, layout);
}

}  // namespace cranked
