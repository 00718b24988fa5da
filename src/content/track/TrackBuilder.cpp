#include "content/track/TrackBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/loaders/DataReader.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/math/PerlinNoise.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/render/Environment.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/VirtualCamera.h"
#include "props/AirEffect.h"
#include "props/MaterialOffsetController.h"
#include "props/OffsetChanger.h"
#include "props/RampRotation.h"
#include "props/RotateObj.h"
#include "race/IntroFlight.h"
#include "race/LevelHandler.h"
#include "race/MegaStuntModeHandler.h"
#include "race/TrackPath.h"

namespace cranked {

using platform::Color;
using platform::GameObject;
using platform::Vector3;
using Type = TrackPiece::Type;

namespace {

using platform::kPi;
constexpr float kGroundY = -0.04f;  // just under the surface: a rider who runs wide can ride back on
constexpr float kSlab = 0.35f;      // visible thickness of the riding surface
constexpr float kKerb = 0.35f;      // width of the striped edges
constexpr float kRailingHeight = 1.0f;

// The palette of the riding line: the surface is the calmest, lightest thing in view.
constexpr Color kSurface = Color::Hex(0xDCE0E6);
constexpr Color kSurfaceAlt = Color::Hex(0xD2D7DE);
constexpr Color kKerbRed = Color::Hex(0xE5484D);
constexpr Color kKerbWhite = Color::Hex(0xF7F7F7);
constexpr Color kRampOrange = Color::Hex(0xFF9A2E);
constexpr Color kChevronYellow = Color::Hex(0xFFC83D);
constexpr Color kChevronDark = Color::Hex(0x2B2B33);
constexpr Color kSide = Color::Hex(0x8D95A3);
constexpr Color kTeal = Color::Hex(0x1FB5AD);
constexpr Color kWater = Color::Hex(0x1B5FB8);

struct Point {
  Vector3 position{0.0f, 0.0f, 0.0f};
  float yaw = 0.0f;   // degrees; 0 heads +z, positive turns toward +x
  float bank = 0.0f;  // degrees; positive lowers the right edge
  float width = 6.0f;
  float distance = 0.0f;
  bool surface = true;    // the riding surface is under this point
  bool connected = true;  // ... and joins the point before (false at the far side of a gap)
  bool stunt = false;
  bool railings = false;
  bool ramp = false;  // ramps, kickers and landings wear orange edges
};

Vector3 Forward(float yaw) {
  const float r = yaw * kPi / 180.0f;
  return {std::sin(r), 0.0f, std::cos(r)};
}
Vector3 Right(float yaw) {
  const float r = yaw * kPi / 180.0f;
  return {std::cos(r), 0.0f, -std::sin(r)};
}

// A point across the surface: s from -1 (left edge) to 1 (right edge), banked.
Vector3 Across(const Point& p, float s) {
  const float half = p.width * 0.5f;
  const float b = p.bank * kPi / 180.0f;
  return p.position + Right(p.yaw) * (s * half * std::cos(b)) + Vector3(0.0f, -s * half * std::sin(b), 0.0f);
}

struct MarkerAt {
  TrackPath::Marker::Kind kind;
  Point at;
  float height = 0.0f;  // hurdle
  float length = 0.0f;  // gap
  bool water = false;
};

// A sharp convex kink in the riding surface (a kicker's lip running into a tabletop) kicks
// a wheel upward, so every crest steeper than kCrestKink is rounded: the surface within
// kCrestReach of it follows a parabola tangent to both sides, sampled every kCrestStep.
constexpr float kCrestKink = 0.1f;   // change of slope (rise per metre) worth rounding
constexpr float kCrestReach = 0.8f;  // metres each side of the crest
constexpr float kCrestStep = 0.2f;   // metres between the extra samples

void RoundCrests(std::vector<Point>& pts) {
  struct Crest {
    float distance, s1, s2;
  };
  std::vector<Crest> crests;
  auto slope = [&](std::size_t a, std::size_t b) {
    return (pts[b].position.y - pts[a].position.y) / std::max(pts[b].distance - pts[a].distance, 1e-3f);
  };
  for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
    if (!pts[i].connected || !pts[i + 1].connected || !pts[i].surface) continue;
    const float s1 = slope(i - 1, i), s2 = slope(i, i + 1);
    if (s1 - s2 > kCrestKink) crests.push_back({pts[i].distance, s1, s2});
  }
  if (crests.empty()) return;
  // Extra samples near each crest, then the correction: the parabola minus the two tangents.
  std::vector<Point> out;
  out.reserve(pts.size() + crests.size() * 10);
  out.push_back(pts.front());
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const Point& a = pts[i - 1];
    const Point& b = pts[i];
    bool near = false;
    for (const Crest& c : crests)
      near |= b.distance > c.distance - kCrestReach - 2.0f && a.distance < c.distance + kCrestReach + 2.0f;
    const float span = b.distance - a.distance;
    const int n = near && b.connected ? std::max(1, static_cast<int>(std::ceil(span / kCrestStep))) : 1;
    for (int k = 1; k < n; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(n);
      Point p = b;
      p.position = glm::mix(a.position, b.position, t);
      p.distance = a.distance + span * t;
      p.yaw = a.yaw + (b.yaw - a.yaw) * t;
      p.bank = a.bank + (b.bank - a.bank) * t;
      p.width = a.width + (b.width - a.width) * t;
      out.push_back(p);
    }
    out.push_back(b);
  }
  for (Point& p : out) {
    for (const Crest& c : crests) {
      const float x = p.distance - c.distance;
      if (std::abs(x) >= kCrestReach) continue;
      const float r = kCrestReach;
      const float parabola = c.s1 * x + (c.s2 - c.s1) * (x + r) * (x + r) / (4.0f * r);
      const float tangent = x < 0.0f ? c.s1 * x : c.s2 * x;
      p.position.y += parabola - tangent;
    }
  }
  pts = std::move(out);
}

// A ramp's height along it, 0 at t = 0 to 1 at t = 1, level at both ends: two parabolas
// tangent to each other, the bend at the high end (the crest) spread over kRampCrestShare of
// the length. A wheel leaves a crest of curvature k when v^2 * k > g; the crest's curvature is
// 2 * rise / (share * length^2), 0.026 /m for an 18 m ramp rising 3 m, so a bicycle at 16 m/s
// keeps about a third of its weight on the wheels there. (A smoothstep bends twice as sharply
// at its ends, 0.056 /m: the fastest bicycles took off at the top of a bridge ramp, came down
// front wheel first and slewed into the railing.) The low end bends more sharply, which only
// presses the wheels down.
constexpr float kRampCrestShare = 0.7f;

float RampProfile(float t, float rise) {
  // Share of the length taken by the first bend: the low end's going up, the crest's going down.
  const float first = rise > 0.0f ? 1.0f - kRampCrestShare : kRampCrestShare;
  return t < first ? t * t / first : 1.0f - (1.0f - t) * (1.0f - t) / (1.0f - first);
}

// Walks the pieces and samples the centre line.
struct WindAt {
  Point at;
  float length = 0.0f;
  float force = 0.0f;
};

struct TurntableAt {
  Point at;
  float radius = 4.0f;
  float side = 1.0f;
};

struct Layout {
  std::vector<TurntableAt> turntables;
  std::vector<Point> points;
  std::vector<MarkerAt> markers;
  std::vector<WindAt> winds;
};

Layout Lay(const TrackDefinition& track) {
  Layout out;
  Point cursor;
  cursor.width = track.width;
  bool stunt = false;
  out.points.push_back(cursor);
  auto advance = [&](const TrackPiece& piece, float step, auto&& shape) {
    // shape(t) sets height offset, yaw offset and bank along the piece at t in [0, 1].
    const Point start = cursor;
    const int n = std::max(1, static_cast<int>(std::ceil(piece.length / step)));
    for (int i = 1; i <= n; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(n);
      Point p = start;
      float dy = 0.0f, dyaw = 0.0f, bank = 0.0f;
      shape(t, dy, dyaw, bank);
      // Integrate the heading over the sub-step so curves follow their arc.
      const Point& prev = out.points.back();
      const float ds = piece.length / static_cast<float>(n);
      const float midYaw = (prev.yaw + start.yaw + dyaw) * 0.5f;
      p.position = prev.position + Forward(midYaw) * ds;
      p.position.y = start.position.y + dy;
      p.yaw = start.yaw + dyaw;
      p.bank = bank;
      p.distance = prev.distance + ds;
      p.stunt = stunt;
      // Over a gap only the far side, where the surface begins again, has ground under it.
      p.surface = piece.type != Type::Gap || i == n;
      p.connected = piece.type != Type::Gap;
      p.railings = piece.railings;
      p.ramp = piece.type == Type::Ramp || piece.type == Type::Kicker || piece.type == Type::Landing;
      p.width = track.width;
      if (piece.type == Type::Bridge) {
        // Narrow over the middle, widening to the track's width over 8 m at each end: a
        // gentle funnel, so a rider a little off the line is guided in rather than stopped.
        const float along = t * piece.length;
        const float edge = std::min(along, piece.length - along);
        p.width = track.width + (piece.width - track.width) * std::clamp(edge / 8.0f, 0.0f, 1.0f);
      }
      out.points.push_back(p);
    }
    cursor = out.points.back();
    cursor.bank = 0.0f;
    cursor.width = track.width;
  };
  auto marker = [&](TrackPath::Marker::Kind kind) { out.markers.push_back({kind, cursor}); };

  for (const TrackPiece& piece : track.pieces) {
    switch (piece.type) {
      case Type::Straight:
        advance(piece, 2.0f, [](float, float&, float&, float&) {});
        break;
      case Type::Bridge:
        advance(piece, 1.0f, [](float, float&, float&, float&) {});
        break;
      case Type::Ramp:
        advance(piece, 0.5f,
                [&](float t, float& dy, float&, float&) { dy = piece.rise * RampProfile(t, piece.rise); });
        break;
      case Type::Kicker:
        advance(piece, 0.25f, [&](float t, float& dy, float&, float&) { dy = piece.rise * t * t; });
        break;
      case Type::Landing:
        advance(piece, 0.25f, [&](float t, float& dy, float&, float&) {
          dy = piece.rise * (1.0f - (1.0f - t) * (1.0f - t));
        });
        break;
      case Type::Gap: {
        MarkerAt m{TrackPath::Marker::Kind::Gap, cursor};
        m.length = piece.length;
        m.water = piece.water;
        advance(piece, piece.length, [&](float t, float& dy, float&, float&) { dy = piece.rise * t; });
        out.markers.push_back(m);
        break;
      }
      case Type::Curve: {
        const float bank = std::copysign(std::abs(piece.bank), piece.angle);
        // Banked like a berm, built up on the outside: the whole section rises by what the
        // bank would sink the inner edge, so that edge keeps the height of the straight and
        // never dips under the ground around it.
        advance(piece, 0.5f, [&](float t, float& dy, float& dyaw, float& b) {
          dyaw = piece.angle * t;
          b = bank * std::sin(kPi * t);
          dy = 0.5f * track.width * std::abs(std::sin(b * kPi / 180.0f));
        });
        break;
      }
      case Type::Hurdle: {
        MarkerAt m{TrackPath::Marker::Kind::Hurdle, cursor};
        m.height = piece.height;
        out.markers.push_back(m);
        break;
      }
      case Type::Checkpoint:
        marker(TrackPath::Marker::Kind::Checkpoint);
        break;
      case Type::StuntStart:
        marker(TrackPath::Marker::Kind::StuntStart);
        stunt = true;
        break;
      case Type::StuntEnd:
        marker(TrackPath::Marker::Kind::StuntEnd);
        stunt = false;
        break;
      case Type::Finish:
        marker(TrackPath::Marker::Kind::Finish);
        break;
      case Type::Wind:
        out.winds.push_back({cursor, piece.length, piece.force});
        break;
      case Type::Turntable:
        out.turntables.push_back({cursor, piece.radius, piece.side});
        break;
    }
  }
  // A run-out past the finish so the completion braking has room.
  TrackPiece runOut;
  runOut.length = 30.0f;
  advance(runOut, 2.0f, [](float, float&, float&, float&) {});
  RoundCrests(out.points);
  return out;
}

std::shared_ptr<platform::Material> Flat(Color c, const char* name, float smooth = 0.15f) {
  auto m = platform::Material::Create(c, name);
  m->smoothness = smooth;
  return m;
}

// A level-sized mesh drawn as 50 m tiles, one renderer each under `holder`, so culling drops
// the parts out of view or away from the sun's shadow box instead of drawing all of it.
void AddTiledLook(GameObject& holder, const platform::Mesh& mesh,
                  const std::shared_ptr<platform::Material>& material, bool castShadows = true) {
  for (auto& tile : platform::MeshBuilder::Tiles(mesh, 50.0f)) {
    GameObject& g = GameObject::Create(holder.name() + "Tile", &holder.transform());
    g.AddComponent<platform::MeshRenderer>(std::move(tile), material).castShadows = castShadows;
  }
}

void AddQuad(platform::Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color colour) {
  // a-b-c-d counter-clockwise seen from the front, flat-shaded.
  const auto base = static_cast<std::uint32_t>(m.positions.size());
  const Vector3 n = glm::normalize(glm::cross(b - a, d - a));
  for (const Vector3& v : {a, b, c, d}) {
    m.positions.push_back(v);
    m.normals.push_back(glm::length(n) > 0.0f ? n : Vector3(0, 1, 0));
    m.colors.push_back(colour);
    m.uvs.emplace_back(0.0f, 0.0f);
  }
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

Color TopColour(const Point& a, int column, int index) {
  if (column == 0 || column == 2) {
    if (a.ramp) return (index / 2) % 2 ? kRampOrange : kKerbWhite;
    return (index / 2) % 2 ? kKerbRed : kKerbWhite;
  }
  if (a.stunt) return (static_cast<int>(a.distance) / 2) % 2 ? kChevronYellow : kChevronDark;
  return (static_cast<int>(a.distance) / 10) % 2 ? kSurface : kSurfaceAlt;
}

// One connected run of surface: a welded collision mesh and a flat-shaded look.
void BuildRun(GameObject& root, const std::vector<Point>& pts, std::size_t from, std::size_t to, int runIndex,
              const std::shared_ptr<platform::PhysicMaterial>& grip) {
  GameObject& run = GameObject::Create("Surface" + std::to_string(runIndex), &root.transform());
  std::vector<Vector3> vertices;
  std::vector<std::uint32_t> indices;
  for (std::size_t i = from; i <= to; ++i) {
    vertices.push_back(Across(pts[i], -1.0f));
    vertices.push_back(Across(pts[i], 1.0f));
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
      AddQuad(*look, Across(a, cols[0][c]) + lift, Across(b, cols[1][c]) + lift,
              Across(b, cols[1][c + 1]) + lift, Across(a, cols[0][c + 1]) + lift,
              TopColour(a, c, static_cast<int>(i)));
    }
    // Sides down to the ground (or a slab's thickness below, on high parts).
    for (float s : {-1.0f, 1.0f}) {
      const Vector3 ta = Across(a, s), tb = Across(b, s);
      const Vector3 ba(ta.x, std::min(ta.y - kSlab, kGroundY - 0.05f), ta.z);
      const Vector3 bb(tb.x, std::min(tb.y - kSlab, kGroundY - 0.05f), tb.z);
      if (s < 0.0f) {
        AddQuad(*look, ta, ba, bb, tb, kSide);
      } else {
        AddQuad(*look, tb, bb, ba, ta, kSide);
      }
    }
  }
  // Closing faces at both ends of the run (visible at gaps).
  for (std::size_t i : {from, to}) {
    const Vector3 l = Across(pts[i], -1.0f), r = Across(pts[i], 1.0f);
    const Vector3 lb(l.x, std::min(l.y - kSlab, kGroundY - 0.05f), l.z);
    const Vector3 rb(r.x, std::min(r.y - kSlab, kGroundY - 0.05f), r.z);
    if (i == from) {
      AddQuad(*look, l, r, rb, lb, kSide);
    } else {
      AddQuad(*look, r, l, lb, rb, kSide);
    }
  }
  look->MarkModified();
  AddTiledLook(run, *look, Flat(Color::White(), "TrackSurface", 0.1f));
}

platform::Matrix4 MakeMatrix(Vector3 position, platform::Quaternion rotation, Vector3 scale) {
  return glm::translate(platform::Matrix4(1.0f), position) * glm::mat4_cast(rotation) *
         glm::scale(platform::Matrix4(1.0f), scale);
}

// Railings along high parts and where a piece asks for them: thin box colliders and one mesh.
void BuildRailings(GameObject& root, const std::vector<Point>& pts) {
  GameObject& holder = GameObject::Create("Railings", &root.transform());
  auto look = std::make_shared<platform::Mesh>();
  const auto unit = platform::MeshBuilder::Box({1.0f, 1.0f, 1.0f}, Color::White());
  int count = 0;
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    const Point& a = pts[i];
    const Point& b = pts[i + 1];
    const bool high = std::min(a.position.y, b.position.y) - kGroundY > 1.6f;
    if (!b.connected || !(a.railings || high)) continue;
    for (float s : {-1.0f, 1.0f}) {
      const Vector3 pa = Across(a, s) + Right(a.yaw) * (s * 0.06f);
      const Vector3 pb = Across(b, s) + Right(b.yaw) * (s * 0.06f);
      const float len = glm::length(pb - pa);
      if (len < 1e-3f) continue;
      const platform::Quaternion along = platform::LookRotation(pb - pa, Vector3(0, 1, 0));
      const Vector3 mid = (pa + pb) * 0.5f;
      GameObject& rail = GameObject::Create("Rail", &holder.transform());
      rail.transform().SetLocalPosition(mid + Vector3(0.0f, kRailingHeight * 0.5f, 0.0f));
      rail.transform().SetLocalRotation(along);
      rail.AddComponent<platform::BoxCollider>().SetSize({0.08f, kRailingHeight, len + 0.02f});
      look->Append(*unit,
                   MakeMatrix(mid + Vector3(0.0f, kRailingHeight, 0.0f), along, {0.09f, 0.09f, len + 0.02f}));
      look->Append(*unit,
                   MakeMatrix(mid + Vector3(0.0f, kRailingHeight * 0.55f, 0.0f), along, {0.05f, 0.05f, len}));
      look->Append(*unit, MakeMatrix(pa + Vector3(0.0f, kRailingHeight * 0.5f, 0.0f), along,
                                     {0.08f, kRailingHeight, 0.08f}));
      ++count;
    }
  }
  if (count == 0) {
    GameObject::Destroy(holder);
    return;
  }
  look->MarkModified();
  AddTiledLook(holder, *look, Flat(Color::Hex(0xF2F4F7), "Railing", 0.4f));
}

// A box trigger standing across the track at a point, tagged for the bicycle's handler.
GameObject& Gate(GameObject& parent, const std::string& name, const std::string& tag, const Point& at,
                 Vector3 size, float up = 0.0f) {
  GameObject& g = GameObject::Create(name, &parent.transform());
  g.SetTag(tag);
  g.transform().SetLocalPosition(at.position);
  g.transform().SetLocalRotation(platform::rot(0.0f, at.yaw, 0.0f));
  auto& box = g.AddComponent<platform::BoxCollider>();
  box.SetIsTrigger(true);
  box.SetSize(size);
  box.SetCenter({0.0f, size.y * 0.5f + up, 0.0f});
  return g;
}

// An arch over the track: two posts and a beam, in one mesh.
void Arch(GameObject& parent, const std::string& name, const Point& at, Color colour, Color beam, bool glow,
          bool chequered) {
  GameObject& g = GameObject::Create(name, &parent.transform());
  g.transform().SetLocalPosition(at.position);
  g.transform().SetLocalRotation(platform::rot(0.0f, at.yaw, 0.0f));
  const float half = at.width * 0.5f + 0.5f;
  auto look = std::make_shared<platform::Mesh>();
  const auto post = platform::MeshBuilder::Cylinder(0.18f, 4.2f, 12, colour);
  for (float s : {-1.0f, 1.0f})
    look->Append(*post, glm::translate(platform::Matrix4(1.0f), Vector3(s * half, 2.1f, 0.0f)));
  if (chequered) {
    const int squares = static_cast<int>(std::round(half * 2.0f / 0.6f));
    const float w = half * 2.0f / static_cast<float>(squares);
    for (int row = 0; row < 2; ++row) {
      for (int i = 0; i < squares; ++i) {
        const Color c = (i + row) % 2 ? Color::Hex(0x15151A) : Color::White();
        const auto square = platform::MeshBuilder::Box({w, 0.3f, 0.25f}, c);
        look->Append(*square, glm::translate(platform::Matrix4(1.0f),
                                             Vector3(-half + w * (static_cast<float>(i) + 0.5f),
                                                     3.95f + 0.3f * row, 0.0f)));
      }
    }
  } else {
    const auto top = platform::MeshBuilder::Box({half * 2.0f + 0.4f, 0.45f, 0.35f}, beam);
    look->Append(*top, glm::translate(platform::Matrix4(1.0f), Vector3(0.0f, 4.2f, 0.0f)));
  }
  look->MarkModified();
  auto material = Flat(Color::White(), name.c_str(), 0.35f);
  if (glow) material->emission = Color{beam.r * 0.45f, beam.g * 0.45f, beam.b * 0.45f, 1.0f};
  g.AddComponent<platform::MeshRenderer>(look, material);
}

void Hurdle(GameObject& parent, const Point& at, float height, int index) {
  GameObject& g = GameObject::Create("Hurdle" + std::to_string(index), &parent.transform());
  g.SetTag("Hurdle");
  g.transform().SetLocalPosition(at.position);
  g.transform().SetLocalRotation(platform::rot(0.0f, at.yaw, 0.0f));
  const float span = at.width + 0.4f;
  auto& bar = g.AddComponent<platform::BoxCollider>();
  bar.SetSize({span, 0.12f, 0.12f});
  bar.SetCenter({0.0f, height - 0.06f, 0.0f});
  auto look = std::make_shared<platform::Mesh>();
  const int stripes = 8;
  for (int i = 0; i < stripes; ++i) {
    const auto piece =
        platform::MeshBuilder::Box({span / stripes, 0.12f, 0.12f}, i % 2 ? Color::White() : kKerbRed);
    look->Append(*piece,
                 glm::translate(platform::Matrix4(1.0f),
                                Vector3(-span * 0.5f + span / stripes * (static_cast<float>(i) + 0.5f),
                                        height - 0.06f, 0.0f)));
  }
  const auto post = platform::MeshBuilder::Box({0.1f, height, 0.1f}, Color::White());
  for (float s : {-1.0f, 1.0f}) {
    look->Append(*post,
                 glm::translate(platform::Matrix4(1.0f), Vector3(s * span * 0.5f, height * 0.5f, 0.0f)));
  }
  look->MarkModified();
  g.AddComponent<platform::MeshRenderer>(look, Flat(Color::White(), "Hurdle", 0.3f));
}

void WaterPool(GameObject& parent, const MarkerAt& gap, const Point& far, int index) {
  GameObject& g = GameObject::Create("Water" + std::to_string(index), &parent.transform());
  g.SetTag("Water");
  const Vector3 mid = (gap.at.position + far.position) * 0.5f;
  const float len = glm::length(far.position - gap.at.position) + 3.0f;
  const float wide = gap.at.width + 14.0f;
  g.transform().SetLocalPosition({mid.x, kGroundY - 0.6f, mid.z});
  g.transform().SetLocalRotation(platform::rot(0.0f, gap.at.yaw, 0.0f));
  auto& box = g.AddComponent<platform::BoxCollider>();
  box.SetIsTrigger(true);
  box.SetSize({wide, 2.4f, len});
  box.SetCenter({0.0f, 0.2f, 0.0f});
  // The pool: a deep blue surface a little below the ground, with a floor to stop a fall.
  auto surface = platform::MeshBuilder::Plane(wide, len, 8, 8, kWater);
  auto water = Flat(Color::White(), "Water", 0.9f);
  water->emission = Color{0.02f, 0.05f, 0.12f, 1.0f};
  GameObject& look = GameObject::Create("WaterSurface", &g.transform());
  look.transform().SetLocalPosition({0.0f, 0.1f, 0.0f});
  look.AddComponent<platform::MeshRenderer>(surface, water);
  GameObject& floor = GameObject::Create("PoolFloor", &g.transform());
  floor.transform().SetLocalPosition({0.0f, -1.2f, 0.0f});
  floor.AddComponent<platform::BoxCollider>().SetSize({wide, 0.4f, len});
}

// A lift zone: a tall trigger over the next stretch of the line whose AirEffect pushes every
// body inside upward (the bicycle's frame and wheels each feel `force`), drawn as a few faint
// streamers so the rider sees where the wind blows.
void WindZone(GameObject& parent, const WindAt& w, int index) {
  GameObject& g = GameObject::Create("Wind" + std::to_string(index), &parent.transform());
  const Vector3 centre = w.at.position + Forward(w.at.yaw) * (w.length * 0.5f);
  g.transform().SetLocalPosition(centre);
  g.transform().SetLocalRotation(platform::rot(0.0f, w.at.yaw, 0.0f));
  auto& box = g.AddComponent<platform::BoxCollider>();
  box.SetIsTrigger(true);
  box.SetSize({w.at.width + 2.0f, 8.0f, w.length});
  box.SetCenter({0.0f, 2.0f, 0.0f});
  auto& air = g.AddComponent<AirEffect>();
  air.direction = AirEffect::Direction::Upward;
  air.upwardForce = w.force;
  auto look = std::make_shared<platform::Mesh>();
  const int streamers = 6;
  for (int i = 0; i < streamers; ++i) {
    const float x = (static_cast<float>(i) / (streamers - 1) - 0.5f) * w.at.width;
    const float z = (static_cast<float>((i * 37) % 10) / 10.0f - 0.5f) * w.length * 0.8f;
    const auto streak = platform::MeshBuilder::Box({0.06f, 2.2f, 0.06f}, Color::Hex(0xBFEFFF));
    look->Append(*streak, glm::translate(platform::Matrix4(1.0f),
                                         Vector3(x, 1.0f + static_cast<float>(i % 3) * 0.8f, z)));
  }
  look->MarkModified();
  auto material = Flat(Color::White(), "Wind", 0.6f);
  material->emission = Color{0.25f, 0.35f, 0.4f, 1.0f};
  auto& r = g.AddComponent<platform::MeshRenderer>(look, material);
  r.castShadows = false;
}

// ---------------------------------------------------------------- themes and scenery

// How a place looks: its sky and light, the colours of its land, and which scenery grows
// beside the line. Every look keeps the riding surface the lightest, calmest thing in view.
struct Theme {
  platform::SkySettings sky;
  Color flat, steep;   // terrain by slope
  float hills = 8.0f;  // metres of rise far from the line
  bool sea = false;    // the land falls into water away from the line
  bool night = false;  // lit windows and neon, glowing arches
  enum class Flora { Trees, Cacti, Pines, None } flora = Flora::Trees;
  Color foliage, trunk, rock;
  bool buildings = false, mesas = false, cranes = false;
};

Theme ThemeFor(const std::string& name) {
  Theme t;
  platform::SkySettings& k = t.sky;
  if (name == "canyon") {
    k.sunDirection = {-0.8f, -0.45f, 0.35f};  // low sun: long shadows
    k.sunColor = Color::Hex(0xFFD9A8);
    k.skyTopColor = Color::Hex(0x3C7FC4);
    k.skyHorizonColor = Color::Hex(0xF2D3A8);
    k.groundColor = Color::Hex(0xB0714A);
    k.fogStart = 120.0f;
    k.fogEnd = 600.0f;
    t.flat = Color::Hex(0xE0B57E);
    t.steep = Color::Hex(0xB8623C);
    t.hills = 14.0f;
    t.flora = Theme::Flora::Cacti;
    t.foliage = Color::Hex(0x5E8C4A);
    t.rock = Color::Hex(0xA8553A);
    t.mesas = true;
  } else if (name == "harbour") {
    k.sunDirection = {0.7f, -0.25f, 0.6f};  // setting sun
    k.sunColor = Color::Hex(0xFFB070);
    k.sunIntensity = 1.0f;
    k.skyTopColor = Color::Hex(0x4B5A9E);
    k.skyHorizonColor = Color::Hex(0xFFA25C);
    k.groundColor = Color::Hex(0x5A6E73);
    k.fogStart = 80.0f;
    k.fogEnd = 480.0f;
    t.flat = Color::Hex(0x9AA39B);
    t.steep = Color::Hex(0x6F7A76);
    t.hills = 4.0f;
    t.sea = true;
    t.flora = Theme::Flora::None;
    t.rock = Color::Hex(0x5F676B);
    t.cranes = true;
  } else if (name == "city") {
    // The moon and street light: a deep blue night, bright enough that the lit track, the
    // ramps and the rider read at a glance.
    k.sunDirection = {-0.3f, -0.8f, -0.4f};
    k.sunColor = Color::Hex(0xB4C4FF);
    k.sunIntensity = 0.95f;
    k.skyTopColor = Color::Hex(0x0C1436);
    k.skyHorizonColor = Color::Hex(0x34468C);
    k.groundColor = Color::Hex(0x4A4670);
    k.ambientIntensity = 1.15f;
    k.fogStart = 70.0f;
    k.fogEnd = 420.0f;
    k.shadowStrength = 0.5f;
    t.flat = Color::Hex(0x474D68);
    t.steep = Color::Hex(0x353A50);
    t.hills = 0.0f;
    t.night = true;
    t.flora = Theme::Flora::Trees;
    t.foliage = Color::Hex(0x1F5A4A);
    t.trunk = Color::Hex(0x3A2C28);
    t.rock = Color::Hex(0x4A4E63);
    t.buildings = true;
  } else if (name == "snow") {
    k.sunDirection = {-0.4f, -0.6f, 0.5f};
    k.sunColor = Color::Hex(0xF4F8FF);
    k.skyTopColor = Color::Hex(0x5E9BD8);
    k.skyHorizonColor = Color::Hex(0xE4EEF7);
    k.groundColor = Color::Hex(0xC9D6E3);
    k.fogStart = 60.0f;
    k.fogEnd = 400.0f;
    // Snow in the blue of shade, so the pale track stays the lightest thing in view.
    t.flat = Color::Hex(0xB4C8DD);
    t.steep = Color::Hex(0x8299B2);
    t.hills = 26.0f;
    t.flora = Theme::Flora::Pines;
    t.foliage = Color::Hex(0x2E5A45);
    t.trunk = Color::Hex(0x5A4030);
    t.rock = Color::Hex(0x7D8A99);
  } else {  // park: a bright morning
    k.sunDirection = {-0.5f, -0.75f, 0.3f};
    k.sunColor = Color::Hex(0xFFF2DC);
    t.flat = Color::Hex(0x7DBA5A);
    t.steep = Color::Hex(0x5E9444);
    t.hills = 10.0f;
    t.foliage = Color::Hex(0x3F8F3A);
    t.trunk = Color::Hex(0x7A5236);
    t.rock = Color::Hex(0x9A9A92);
  }
  return t;
}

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

// The land around the line: flat under and beside the track (where the ground collider is),
// rising into hills — or falling into the sea — farther out; with its water, trees, rocks,
// buildings and the theme's animated props.
void Scenery(GameObject& root, const TrackDefinition& track, const std::vector<Point>& pts,
             const Theme& theme) {
  Vector3 lo(1e9f), hi(-1e9f);
  for (const Point& p : pts) {
    lo = glm::min(lo, p.position);
    hi = glm::max(hi, p.position);
  }
  const float margin = 160.0f;
  const LineGrid grid(pts);
  std::uint32_t seed = 2166136261u;
  for (char c : track.name) seed = (seed ^ static_cast<std::uint8_t>(c)) * 16777619u;
  Seeded rng{seed};

  // Terrain: a height grid, 10 m cells, level within 26 m of the line.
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
      heights[static_cast<std::size_t>(r * cols + c)] = kGroundY - 0.02f + h;
    }
  }
  GameObject& land = GameObject::Create("Terrain", &root.transform());
  land.transform().SetLocalPosition({x0 + static_cast<float>(cols - 1) * cell * 0.5f, 0.0f,
                                     z0 + static_cast<float>(rows - 1) * cell * 0.5f});
  AddTiledLook(land, *platform::MeshBuilder::Heightfield(heights, cols, rows, cell, theme.flat, theme.steep),
               Flat(Color::White(), "Terrain", 0.05f), false);
  // The same grid is solid: hills hold a rider who runs off into them. Near the line it lies
  // just under the ground collider's top, out of the wheels' reach.
  GameObject& solid = GameObject::Create("TerrainGround", &land.transform());
  solid.transform().SetLocalPosition(
      {-static_cast<float>(cols - 1) * cell * 0.5f, 0.0f, -static_cast<float>(rows - 1) * cell * 0.5f});
  solid.AddComponent<platform::HeightfieldCollider>().SetHeights(cols, rows, cell, heights);

  if (theme.sea) {
    // The sea: a scrolling plane just under the quay's edge.
    GameObject& sea = GameObject::Create("Sea", &root.transform());
    sea.transform().SetLocalPosition({(lo.x + hi.x) * 0.5f, kGroundY - 0.9f, (lo.z + hi.z) * 0.5f});
    auto water = Flat(Color::White(), "Sea", 0.9f);
    water->texture = platform::Texture::Stripes(64, 8, Color::Hex(0x1E8C93), Color::Hex(0x2AA6A8), true);
    water->textureScale = {60.0f, 60.0f};
    auto& r = sea.AddComponent<platform::MeshRenderer>(
        platform::MeshBuilder::Plane(hi.x - lo.x + 2.0f * margin, hi.z - lo.z + 2.0f * margin, 1, 1,
                                     Color::White()),
        water);
    r.castShadows = false;
    sea.AddComponent<MaterialOffsetController>().scrollSpeed = 0.05f;
  }

  // Scatter beside the line: both sides, every few metres, kept clear of the track.
  auto statics = std::make_shared<platform::Mesh>();
  statics->name = "Scenery";
  auto lights = std::make_shared<platform::Mesh>();  // lit windows, glowing at night
  lights->name = "Windows";
  const auto trunk = platform::MeshBuilder::Cylinder(0.25f, 2.0f, 6, theme.trunk);
  const auto crown = platform::MeshBuilder::Sphere(1.6f, 7, 5, theme.foliage);
  const auto pine = Cone(1.7f, 5.0f, 7, theme.foliage);
  const auto snowCap = Cone(0.9f, 1.6f, 7, Color::Hex(0xF5F9FF));
  const auto cactus = platform::MeshBuilder::Capsule(0.35f, 3.2f, 6, 2, theme.foliage, false);
  const auto rock = platform::MeshBuilder::Sphere(1.0f, 5, 3, theme.rock);
  struct PropSpot {
    Vector3 at;
    float facing = 0.0f;   // degrees: which way a roadside prop faces
    bool roadside = true;  // false: on a roof
  };
  std::vector<PropSpot> propSpots;
  float next = 0.0f;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const Point& p = pts[i];
    if (p.distance < next) continue;
    next = p.distance + 9.0f;
    for (float side : {-1.0f, 1.0f}) {
      const int count = 1 + static_cast<int>(rng.Next() * 2.0f);
      for (int k = 0; k < count; ++k) {
        const float off = p.width * 0.5f + rng.Range(9.0f, theme.buildings ? 34.0f : 60.0f);
        Vector3 at = p.position + Right(p.yaw) * (side * off) + Forward(p.yaw) * rng.Range(-4.0f, 4.0f);
        const float clear = grid.Distance(at.x, at.z, 12.0f);
        if (clear < 8.0f) continue;
        at.y = kGroundY;
        if (theme.sea && off > 30.0f) continue;  // out at sea
        const float yaw = rng.Range(0.0f, 360.0f);
        const float roll = rng.Next();
        if (theme.buildings && clear > 11.0f && roll < 0.55f) {
          // A block of flats: a dark body with lit windows as bands.
          const Vector3 size(rng.Range(6.0f, 12.0f), rng.Range(10.0f, 38.0f), rng.Range(6.0f, 12.0f));
          const Color body = Color::Hex(rng.Next() < 0.5f ? 0x2B3152 : 0x35294A);
          auto tower = platform::MeshBuilder::Box(size, body);
          statics->Append(*tower, At(at + Vector3(0.0f, size.y * 0.5f, 0.0f), p.yaw));
          auto windows =
              platform::MeshBuilder::Box({size.x + 0.05f, 0.5f, size.z + 0.05f}, Color::Hex(0xFFD77A));
          for (float y = 2.0f; y < size.y - 1.0f; y += 3.0f) {
            if (rng.Next() < 0.3f) continue;
            lights->Append(*windows, At(at + Vector3(0.0f, y, 0.0f), p.yaw));
          }
          if (roll < 0.08f) propSpots.push_back({at + Vector3(0.0f, size.y, 0.0f), 0.0f, false});
        } else if (theme.cranes && roll < 0.12f && off > 14.0f) {
          // A dockside crane: legs, a tall mast and a jib over the water.
          const Color paint = Color::Hex(rng.Next() < 0.5f ? 0xE5484D : 0xFFB23D);
          auto leg = platform::MeshBuilder::Box({0.6f, 14.0f, 0.6f}, paint);
          for (float lx : {-3.0f, 3.0f}) {
            for (float lz : {-3.0f, 3.0f}) statics->Append(*leg, At(at + Vector3(lx, 7.0f, lz), 0.0f));
          }
          auto beam = platform::MeshBuilder::Box({7.0f, 1.2f, 7.0f}, paint);
          statics->Append(*beam, At(at + Vector3(0.0f, 14.0f, 0.0f), 0.0f));
          auto jib = platform::MeshBuilder::Box({1.0f, 1.0f, 26.0f}, paint);
          statics->Append(*jib,
                          At(at + Vector3(0.0f, 15.0f, 0.0f) + Right(p.yaw) * (side * 8.0f), p.yaw + 90.0f));
        } else if (theme.cranes && roll < 0.5f) {
          // Stacked containers.
          const Color colours[] = {Color::Hex(0x1FB5AD), Color::Hex(0xE5484D), Color::Hex(0x3D6FD6),
                                   Color::Hex(0xFF9A2E)};
          const int high = 1 + static_cast<int>(rng.Next() * 3.0f);
          for (int h = 0; h < high; ++h) {
            auto box = platform::MeshBuilder::Box({2.4f, 2.5f, 6.0f},
                                                  colours[static_cast<int>(rng.Next() * 4.0f) % 4]);
            statics->Append(*box, At(at + Vector3(0.0f, 1.25f + 2.5f * static_cast<float>(h), 0.0f), p.yaw));
          }
        } else if (theme.mesas && roll < 0.15f && off > 30.0f) {
          // A mesa: a broad terracotta column with a flat top.
          const float radius = rng.Range(5.0f, 11.0f), height = rng.Range(10.0f, 26.0f);
          auto mesa = platform::MeshBuilder::Cylinder(radius, height, 7, theme.rock);
          statics->Append(*mesa, At(at + Vector3(0.0f, height * 0.5f - 0.5f, 0.0f), yaw));
          auto band = platform::MeshBuilder::Cylinder(radius * 1.02f, 1.2f, 7, Color::Hex(0xD98B5F));
          statics->Append(*band, At(at + Vector3(0.0f, height * 0.55f, 0.0f), yaw));
        } else if (roll < 0.72f && theme.flora != Theme::Flora::None) {
          const float sc = rng.Range(0.75f, 1.35f);
          switch (theme.flora) {
            case Theme::Flora::Trees:
              statics->Append(*trunk, At(at + Vector3(0.0f, 1.0f * sc, 0.0f), yaw, Vector3(sc)));
              statics->Append(*crown, At(at + Vector3(0.0f, 3.2f * sc, 0.0f), yaw, Vector3(sc)));
              break;
            case Theme::Flora::Pines:
              statics->Append(*trunk, At(at + Vector3(0.0f, 0.6f * sc, 0.0f), yaw,
                                         Vector3(sc * 0.8f, sc * 0.6f, sc * 0.8f)));
              statics->Append(*pine, At(at + Vector3(0.0f, 1.0f * sc, 0.0f), yaw, Vector3(sc)));
              statics->Append(*snowCap, At(at + Vector3(0.0f, 4.0f * sc, 0.0f), yaw, Vector3(sc)));
              break;
            case Theme::Flora::Cacti:
              statics->Append(*cactus, At(at + Vector3(0.0f, 1.6f * sc, 0.0f), yaw, Vector3(sc)));
              statics->Append(*cactus, MakeMatrix(at + Vector3(0.45f * sc, 2.0f * sc, 0.0f),
                                                  platform::rot(0.0f, yaw, -35.0f), Vector3(sc * 0.6f)));
              break;
            case Theme::Flora::None:
              break;
          }
        } else {
          const Vector3 size(rng.Range(0.6f, 2.2f), rng.Range(0.4f, 1.4f), rng.Range(0.6f, 2.0f));
          statics->Append(*rock, At(at + Vector3(0.0f, size.y * 0.3f, 0.0f), yaw, size));
        }
      }
    }
    // Every 90 m or so a spot for a billboard or a fan, close enough to be seen.
    if (static_cast<int>(p.distance / 90.0f) != static_cast<int>((p.distance - 9.0f) / 90.0f) &&
        p.distance > 30.0f) {
      const float side = rng.Next() < 0.5f ? -1.0f : 1.0f;
      Vector3 at = p.position + Right(p.yaw) * (side * (p.width * 0.5f + 9.0f));
      if (grid.Distance(at.x, at.z, 12.0f) >= 8.0f) {
        at.y = kGroundY;
        propSpots.push_back({at, side < 0.0f ? p.yaw + 90.0f : p.yaw - 90.0f, true});
      }
    }
  }
  statics->MarkModified();
  GameObject& scenery = GameObject::Create("Scenery", &root.transform());
  AddTiledLook(scenery, *statics, Flat(Color::White(), "Scenery", 0.1f));
  if (!lights->positions.empty()) {
    lights->MarkModified();
    GameObject& lit = GameObject::Create("Windows", &root.transform());
    auto glow = Flat(Color::White(), "Windows", 0.1f);
    glow->emission = Color{0.85f, 0.65f, 0.3f, 1.0f};
    AddTiledLook(lit, *lights, glow, false);
  }

  // Animated props: billboards whose banners slide, and fans on poles or roofs.
  auto bannerTexture = platform::Texture::Stripes(64, 4, Color::Hex(0xFF8A00), Color::Hex(0xFFC83D), true);
  int index = 0, roadside = 0;
  for (const PropSpot& spot : propSpots) {
    ++index;
    if (spot.roadside) {
      const float facing = spot.facing;
      const Vector3 base = spot.at;
      if (++roadside % 2 == 1) {  // billboards first, then fans, in turn
        GameObject& board = GameObject::Create("Billboard" + std::to_string(index), &root.transform());
        board.transform().SetLocalPosition(base);
        board.transform().SetLocalRotation(platform::rot(0.0f, facing, 0.0f));
        auto frame = std::make_shared<platform::Mesh>();
        auto post = platform::MeshBuilder::Box({0.3f, 4.0f, 0.3f}, Color::Hex(0x4A4E63));
        for (float px : {-2.5f, 2.5f}) frame->Append(*post, At({px, 2.0f, 0.1f}, 0.0f));
        auto banner = platform::MeshBuilder::Box({7.0f, 3.0f, 0.2f}, Color::White());
        const auto split = static_cast<std::uint32_t>(frame->indices.size());
        frame->Append(*banner, At({0.0f, 5.0f, 0.0f}, 0.0f));
        frame->subMeshes = {{0u, split}, {split, static_cast<std::uint32_t>(frame->indices.size()) - split}};
        frame->MarkModified();
        auto& r =
            board.AddComponent<platform::MeshRenderer>(frame, Flat(Color::White(), "BillboardFrame", 0.2f));
        auto face = Flat(Color::White(), "BillboardBanner", 0.3f);
        face->texture = bannerTexture;
        face->textureScale = {2.0f, 1.0f};
        if (theme.night) face->emission = Color{0.5f, 0.3f, 0.1f, 1.0f};
        r.SetMaterial(face, 1);
        board.AddComponent<OffsetChanger>();
        continue;
      }
      // A wind turbine beside the line: a pole and a spinning three-blade rotor.
      GameObject& pole = GameObject::Create("Fan" + std::to_string(index), &root.transform());
      pole.transform().SetLocalPosition(base);
      pole.transform().SetLocalRotation(platform::rot(0.0f, facing, 0.0f));
      pole.AddComponent<platform::MeshRenderer>(
          platform::MeshBuilder::Cylinder(0.25f, 9.0f, 8, Color::Hex(0xF2F4F7)),
          Flat(Color::White(), "FanPole", 0.3f));
      pole.transform().SetLocalScale(Vector3(1.0f));
      GameObject& rotor = GameObject::Create("Rotor", &pole.transform());
      rotor.transform().SetLocalPosition({0.0f, 4.6f, 0.35f});
      auto blades = std::make_shared<platform::Mesh>();
      auto blade = platform::MeshBuilder::Box({0.35f, 3.2f, 0.08f}, Color::Hex(0xF7F7F7));
      for (int b = 0; b < 3; ++b) {
        blades->Append(
            *blade, MakeMatrix({0.0f, 0.0f, 0.0f}, platform::rot(0.0f, 0.0f, 120.0f * static_cast<float>(b)),
                               Vector3(1.0f)) *
                        glm::translate(platform::Matrix4(1.0f), Vector3(0.0f, 1.6f, 0.0f)));
      }
      auto hub = platform::MeshBuilder::Sphere(0.3f, 8, 5, Color::Hex(0xE5484D));
      blades->Append(*hub);
      blades->MarkModified();
      rotor.AddComponent<platform::MeshRenderer>(blades, Flat(Color::White(), "FanBlades", 0.3f));
      auto& spin = rotor.AddComponent<RotateObj>();
      spin.rotationAxis = {0.0f, 0.0f, 1.0f};
      spin.rotationSpeed = 90.0f;
    } else {
      // A neon sign turning on a roof.
      GameObject& sign = GameObject::Create("RoofSign" + std::to_string(index), &root.transform());
      sign.transform().SetLocalPosition(spot.at);
      auto neon = Flat(Color::White(), "Neon", 0.5f);
      neon->emission = Color{0.9f, 0.15f, 0.6f, 1.0f};
      sign.AddComponent<platform::MeshRenderer>(
          platform::MeshBuilder::Torus(2.0f, 0.25f, 16, 6, Color::Hex(0xFF4FB0)), neon);
      sign.transform().SetLocalRotation(platform::rot(90.0f, 0.0f, 0.0f));
      auto& spin = sign.AddComponent<RotateObj>();
      spin.rotationAxis = {0.0f, 0.0f, 1.0f};
      spin.rotationSpeed = 40.0f;
    }
  }
}

// A turntable beside the line: a low round platform carrying a small kicker, which the
// player turns by dragging to aim it. Its colliders turn with it.
void Turntable(GameObject& parent, const TurntableAt& t, int index) {
  GameObject& g = GameObject::Create("Turntable" + std::to_string(index), &parent.transform());
  const Vector3 centre = t.at.position + Right(t.at.yaw) * (t.side * (t.at.width * 0.5f + t.radius + 3.0f));
  g.transform().SetLocalPosition({centre.x, kGroundY, centre.z});
  g.transform().SetLocalRotation(platform::rot(0.0f, t.at.yaw, 0.0f));
  const float deck = 0.25f;
  auto& disc = g.AddComponent<platform::CylinderCollider>();
  disc.SetRadius(t.radius);
  disc.SetHeight(deck);
  disc.SetCenter({0.0f, deck * 0.5f, 0.0f});
  auto look = std::make_shared<platform::Mesh>();
  look->Append(*platform::MeshBuilder::Cylinder(t.radius, deck, 24, kSurface),
               glm::translate(platform::Matrix4(1.0f), Vector3(0.0f, deck * 0.5f, 0.0f)));
  look->Append(*platform::MeshBuilder::Cylinder(t.radius + 0.3f, deck * 0.6f, 24, kKerbRed),
               glm::translate(platform::Matrix4(1.0f), Vector3(0.0f, deck * 0.3f, 0.0f)));
  // The kicker: a wedge rising along the platform's forward axis.
  const Vector3 wedge(2.4f, 0.7f, t.radius);
  look->Append(*platform::MeshBuilder::Wedge(wedge, kRampOrange),
               glm::translate(platform::Matrix4(1.0f), Vector3(0.0f, deck + wedge.y * 0.5f, 0.0f)));
  look->MarkModified();
  g.AddComponent<platform::MeshRenderer>(look, Flat(Color::White(), "Turntable", 0.3f));
  // Its collision: the wedge's slope as a small welded mesh on the deck.
  const float z0 = -wedge.z * 0.5f, z1 = wedge.z * 0.5f, x = wedge.x * 0.5f, y0 = deck, y1 = deck + wedge.y;
  GameObject& ramp = GameObject::Create("TurntableRamp", &g.transform());
  std::vector<Vector3> vertices = {{-x, y0, z0}, {x, y0, z0},  {-x, y1, z1},
                                   {x, y1, z1},  {-x, y0, z1}, {x, y0, z1}};
  std::vector<std::uint32_t> indices = {0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3, 0, 4, 2, 1, 3, 5};
  ramp.AddComponent<platform::MeshCollider>().SetMesh(vertices, indices);
  g.AddComponent<RampRotation>();
}

// The ground collider: one box below everything, its top at the ground level. Pools sit
// lower; their triggers catch a fall before it reaches their floors.
void Ground(GameObject& root, const std::vector<Point>& pts) {
  Vector3 lo(1e9f), hi(-1e9f);
  for (const Point& p : pts) {
    lo = glm::min(lo, p.position);
    hi = glm::max(hi, p.position);
  }
  const float margin = 160.0f;
  const Vector3 centre = (lo + hi) * 0.5f;
  const Vector3 size = hi - lo + Vector3(margin * 2.0f);
  GameObject& ground = GameObject::Create("Ground", &root.transform());
  ground.transform().SetLocalPosition({centre.x, kGroundY - 2.5f, centre.z});
  ground.AddComponent<platform::BoxCollider>().SetSize({size.x, 5.0f, size.z});
}

}  // namespace

TrackExtent MeasureTrack(const TrackDefinition& track) {
  const Layout layout = Lay(track);
  TrackExtent e;
  Vector3 lo(0.0f), hi(0.0f);
  for (std::size_t i = 0; i < layout.points.size(); ++i) {
    const Point& p = layout.points[i];
    lo = glm::min(lo, p.position);
    hi = glm::max(hi, p.position);
    // Two triangles between each pair of connected points (BuildRun's welded runs).
    if (i > 0 && p.connected) e.surfaceTriangles += 2;
  }
  e.length = layout.points.empty() ? 0.0f : layout.points.back().distance;
  e.size = hi - lo;
  return e;
}

void CheckTrackBounds(const TrackDefinition& track) {
  const TrackExtent e = MeasureTrack(track);
  auto fail = [&](const std::string& what) { throw DataError(track.file + ": /pieces: " + what); };
  auto shown = [](float v) { return std::to_string(static_cast<long long>(std::ceil(v))); };
  if (e.length > kMaxTrackLength)
    fail("the track is " + shown(e.length) + " m long, at most " + shown(kMaxTrackLength));
  if (e.size.x > kMaxTrackSize.x || e.size.z > kMaxTrackSize.z)
    fail("the track spreads over " + shown(e.size.x) + " x " + shown(e.size.z) + " m, at most " +
         shown(kMaxTrackSize.x) + " x " + shown(kMaxTrackSize.z));
  if (e.size.y > kMaxTrackSize.y)
    fail("the track climbs and falls over " + shown(e.size.y) + " m, at most " + shown(kMaxTrackSize.y));
  if (e.surfaceTriangles > kMaxSurfaceTriangles)
    fail("the riding surface needs " + std::to_string(e.surfaceTriangles) + " triangles, at most " +
         std::to_string(kMaxSurfaceTriangles));
}

TrackPath& BuildTrack(const TrackDefinition& track, GameObject& root) {
  CheckTrackBounds(track);
  const Layout layout = Lay(track);
  const auto& pts = layout.points;

  auto grip = std::make_shared<platform::PhysicMaterial>();
  grip->staticFriction = 1.0f;
  grip->dynamicFriction = 1.0f;

  // Riding surface: one welded mesh per connected run.
  int runs = 0;
  std::size_t runStart = 0;
  for (std::size_t i = 1; i <= pts.size(); ++i) {
    if (i < pts.size() && pts[i].connected) continue;
    if (i - 1 > runStart) BuildRun(root, pts, runStart, i - 1, runs++, grip);
    runStart = i;  // a gap: the next run starts at its far side
  }
  BuildRailings(root, pts);
  Ground(root, pts);
  const Theme theme = ThemeFor(track.theme);
  root.AddComponent<platform::Environment>(theme.sky);
  Scenery(root, track, pts, theme);

  // Markers: checkpoints, hurdles, stunt gates, pools and the finish.
  GameObject& gates = GameObject::Create("Gates", &root.transform());
  auto& path = root.AddComponent<TrackPath>();
  int checkpoints = 0, hurdles = 0, pools = 0, stuntGates = 0;
  for (const MarkerAt& m : layout.markers) {
    const Vector3 across{m.at.width + 1.0f, 4.0f, 1.0f};
    switch (m.kind) {
      case TrackPath::Marker::Kind::Checkpoint: {
        ++checkpoints;
        Gate(gates, "CheckPoint" + std::to_string(checkpoints), "CheckPoint", m.at, across);
        Arch(gates, "CheckPointArch" + std::to_string(checkpoints), m.at, Color::Hex(0xE8F7F6), kTeal, true,
             false);
        break;
      }
      case TrackPath::Marker::Kind::Hurdle:
        Hurdle(gates, m.at, m.height, ++hurdles);
        break;
      case TrackPath::Marker::Kind::StuntStart:
        Gate(gates, "StuntTrack" + std::to_string(++stuntGates), "StuntTrack", m.at,
             {m.at.width + 4.0f, 8.0f, 1.0f}, -2.0f);
        break;
      case TrackPath::Marker::Kind::StuntEnd:
        Gate(gates, "StuntFalse" + std::to_string(++stuntGates), "StuntFalse", m.at,
             {m.at.width + 4.0f, 8.0f, 1.0f}, -2.0f);
        break;
      case TrackPath::Marker::Kind::Gap:
        if (m.water) {
          auto far = std::find_if(pts.begin(), pts.end(), [&](const Point& p) {
            return p.distance >= m.at.distance + m.length - 1e-3f;
          });
          WaterPool(gates, m, far == pts.end() ? pts.back() : *far, ++pools);
        }
        break;
      case TrackPath::Marker::Kind::Finish: {
        const std::string tag = track.stunt ? "MegaFinishLine" : "FinishLine";
        Gate(gates, tag, tag, m.at, {m.at.width + 1.0f, 5.0f, 1.5f});
        Arch(gates, "FinishArch", m.at, Color::White(), Color::White(), false, true);
        break;
      }
    }
    path.markers.push_back({m.kind, m.at.distance, m.length});
  }
  int winds = 0;
  for (const WindAt& w : layout.winds) WindZone(gates, w, ++winds);
  int turntables = 0;
  for (const TurntableAt& t : layout.turntables) Turntable(root, t, ++turntables);

  for (const Point& p : pts) {
    path.samples.push_back({p.position, Forward(p.yaw), p.distance, p.width, p.surface, p.stunt});
  }

  // The intro camera: off until the descriptor's first frame.
  GameObject& cam = GameObject::Create("StartCam", &root.transform());
  cam.SetActive(false);
  cam.AddComponent<platform::VirtualCamera>().priority = 20;
  auto& flight = cam.AddComponent<IntroFlight>();
  flight.path = &path;
  flight.duration = (track.stunt ? kStuntIntroSeconds : kCareerIntroSeconds) - 1.0f;

  if (track.stunt) {
    auto& handler = root.AddComponent<MegaStuntModeHandler>();
    handler.StartCam = &cam;
    handler._reward = track.reward;
    handler.TitleText = track.titles;
    handler.medalTimes = {track.goldTime, track.silverTime, track.bronzeTime};
  } else {
    auto& handler = root.AddComponent<LevelHandler>();
    handler.StartCam = &cam;
    handler.LevelReward = track.reward;
    handler.medalTimes = {track.goldTime, track.silverTime, track.bronzeTime};
  }
  return path;
}

platform::Template CareerLevelTemplate(int levelNumber) {
  return {"Level" + std::to_string(levelNumber), [levelNumber](GameObject& root) {
            BuildTrack(LoadTrackDefinition(CareerLevelFile(levelNumber)), root);
          }};
}

platform::Template StuntTrackTemplate() {
  return {"MegaStuntTrack",
          [](GameObject& root) { BuildTrack(LoadTrackDefinition(StuntTrackFile()), root); }};
}

}  // namespace cranked
