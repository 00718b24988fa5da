#include "content/track/TrackMarkers.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/loaders/TrackData.h"
#include "content/track/TrackLayout.h"
#include "content/track/TrackLook.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "props/AirEffect.h"
#include "props/RampRotation.h"
#include "race/TrackPath.h"

namespace cranked {

using platform::Color;
using platform::GameObject;
using platform::Vector3;
using Point = TrackLayout::Point;

namespace {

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
void Arch(GameObject& parent, const std::string& name, const Point& at, Color color, Color beam, bool glow,
          bool chequered) {
  GameObject& g = GameObject::Create(name, &parent.transform());
  g.transform().SetLocalPosition(at.position);
  g.transform().SetLocalRotation(platform::rot(0.0f, at.yaw, 0.0f));
  const float half = at.width * 0.5f + 0.5f;
  auto look = std::make_shared<platform::Mesh>();
  const auto post = platform::MeshBuilder::Cylinder(0.18f, 4.2f, 12, color);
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
  auto material = FlatMaterial(Color::White(), name.c_str(), 0.35f);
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
    const auto piece = platform::MeshBuilder::Box({span / stripes, 0.12f, 0.12f},
                                                  i % 2 ? Color::White() : TrackPalette::kKerbRed);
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
  g.AddComponent<platform::MeshRenderer>(look, FlatMaterial(Color::White(), "Hurdle", 0.3f));
}

void WaterPool(GameObject& parent, const TrackLayout::Marker& gap, const Point& far, int index) {
  GameObject& g = GameObject::Create("Water" + std::to_string(index), &parent.transform());
  g.SetTag("Water");
  const Vector3 mid = (gap.at.position + far.position) * 0.5f;
  const float len = glm::length(far.position - gap.at.position) + 3.0f;
  const float wide = gap.at.width + 14.0f;
  g.transform().SetLocalPosition({mid.x, kTrackGroundY - 0.6f, mid.z});
  g.transform().SetLocalRotation(platform::rot(0.0f, gap.at.yaw, 0.0f));
  auto& box = g.AddComponent<platform::BoxCollider>();
  box.SetIsTrigger(true);
  box.SetSize({wide, 2.4f, len});
  box.SetCenter({0.0f, 0.2f, 0.0f});
  // The pool: a deep blue surface a little below the ground, with a floor to stop a fall.
  auto surface = platform::MeshBuilder::Plane(wide, len, 8, 8, TrackPalette::kWater);
  auto water = FlatMaterial(Color::White(), "Water", 0.9f);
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

void WindZone(GameObject& parent, const TrackLayout::Wind& w, int index) {
  GameObject& g = GameObject::Create("Wind" + std::to_string(index), &parent.transform());
  const Vector3 center = w.at.position + TrackForward(w.at.yaw) * (w.length * 0.5f);
  g.transform().SetLocalPosition(center);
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
  auto material = FlatMaterial(Color::White(), "Wind", 0.6f);
  material->emission = Color{0.25f, 0.35f, 0.4f, 1.0f};
  auto& r = g.AddComponent<platform::MeshRenderer>(look, material);
  r.castShadows = false;
}

// A turntable beside the line: a low round platform carrying a small kicker, which the
// player turns by dragging to aim it. Its colliders turn with it.
void Turntable(GameObject& parent, const TrackLayout::Turntable& t, int index) {
  GameObject& g = GameObject::Create("Turntable" + std::to_string(index), &parent.transform());
  const Vector3 center =
      t.at.position + TrackRight(t.at.yaw) * (t.side * (t.at.width * 0.5f + t.radius + 3.0f));
  g.transform().SetLocalPosition({center.x, kTrackGroundY, center.z});
  g.transform().SetLocalRotation(platform::rot(0.0f, t.at.yaw, 0.0f));
  const float deck = 0.25f;
  auto& disc = g.AddComponent<platform::CylinderCollider>();
  disc.SetRadius(t.radius);
  disc.SetHeight(deck);
  disc.SetCenter({0.0f, deck * 0.5f, 0.0f});
  auto look = std::make_shared<platform::Mesh>();
  look->Append(*platform::MeshBuilder::Cylinder(t.radius, deck, 24, TrackPalette::kSurface),
               glm::translate(platform::Matrix4(1.0f), Vector3(0.0f, deck * 0.5f, 0.0f)));
  look->Append(*platform::MeshBuilder::Cylinder(t.radius + 0.3f, deck * 0.6f, 24, TrackPalette::kKerbRed),
               glm::translate(platform::Matrix4(1.0f), Vector3(0.0f, deck * 0.3f, 0.0f)));
  // The kicker: a wedge rising along the platform's forward axis.
  const Vector3 wedge(2.4f, 0.7f, t.radius);
  look->Append(*platform::MeshBuilder::Wedge(wedge, TrackPalette::kRampOrange),
               glm::translate(platform::Matrix4(1.0f), Vector3(0.0f, deck + wedge.y * 0.5f, 0.0f)));
  look->MarkModified();
  g.AddComponent<platform::MeshRenderer>(look, FlatMaterial(Color::White(), "Turntable", 0.3f));
  // Its collision: the wedge's slope as a small welded mesh on the deck.
  const float z0 = -wedge.z * 0.5f, z1 = wedge.z * 0.5f, x = wedge.x * 0.5f, y0 = deck, y1 = deck + wedge.y;
  GameObject& ramp = GameObject::Create("TurntableRamp", &g.transform());
  std::vector<Vector3> vertices = {{-x, y0, z0}, {x, y0, z0},  {-x, y1, z1},
                                   {x, y1, z1},  {-x, y0, z1}, {x, y0, z1}};
  std::vector<std::uint32_t> indices = {0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3, 0, 4, 2, 1, 3, 5};
  ramp.AddComponent<platform::MeshCollider>().SetMesh(vertices, indices);
  g.AddComponent<RampRotation>();
}

}  // namespace

void BuildTrackMarkers(GameObject& root, const TrackDefinition& track, const TrackLayout& layout,
                       TrackPath& path) {
  const auto& pts = layout.points;
  GameObject& gates = GameObject::Create("Gates", &root.transform());
  int checkpoints = 0, hurdles = 0, pools = 0, stuntGates = 0;
  for (const TrackLayout::Marker& m : layout.markers) {
    const Vector3 across{m.at.width + 1.0f, 4.0f, 1.0f};
    switch (m.kind) {
      case TrackPath::Marker::Kind::Checkpoint: {
        ++checkpoints;
        Gate(gates, "CheckPoint" + std::to_string(checkpoints), "CheckPoint", m.at, across);
        Arch(gates, "CheckPointArch" + std::to_string(checkpoints), m.at, Color::Hex(0xE8F7F6),
             TrackPalette::kTeal, true, false);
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
  for (const TrackLayout::Wind& w : layout.winds) WindZone(gates, w, ++winds);
  int turntables = 0;
  for (const TrackLayout::Turntable& t : layout.turntables) Turntable(root, t, ++turntables);
}

}  // namespace cranked
