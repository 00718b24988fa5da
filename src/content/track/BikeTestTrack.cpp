/*
 * Builds a row of test lanes from plain boxes and returns references to the parts a test needs to
 * reach. StaticBox makes solid pieces and Trigger makes volumes that bodies pass through, while
 * Kicker works out where a tilted slab must sit. Build places these by the lane constants, then
 * adds a race controller and a HUD whose respawn panels start hidden. Objects go into the current
 * scene, so a World must exist before the call.
 */
#include "content/track/BikeTestTrack.h"

#include <cmath>
#include <string>

#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "props/AirEffect.h"
#include "race/GameManager.h"
#include "race/GameUIManager.h"

namespace cranked {
namespace {

using platform::GameObject;
using platform::Vector3;

// The collider and the mesh share one size, so what is drawn is what is hit. The size is the full
// extent and the position is the centre.
GameObject& StaticBox(const std::string& name, Vector3 center, Vector3 size, platform::Color color,
                      platform::Quaternion rotation = platform::kIdentityRotation, bool visible = true) {
  GameObject& g = GameObject::Create(name);
  g.transform().SetPositionAndRotation(center, rotation);
  g.AddComponent<platform::BoxCollider>().SetSize(size);
  if (visible)
    g.AddComponent<platform::MeshRenderer>(platform::MeshBuilder::Box(size, color),
                                           platform::Material::Create(color));
  return g;
}

GameObject& Trigger(const std::string& name, const char* tag, Vector3 center, Vector3 size) {
  GameObject& g = GameObject::Create(name);
  g.transform().SetPosition(center);
  // A null tag leaves the object untagged, as for the wind zone, which is recognised by its
  // AirEffect component.
  if (tag) g.SetTag(tag);
  auto& c = g.AddComponent<platform::BoxCollider>();
  c.SetSize(size);
  c.SetIsTrigger(true);
  return g;
}

// A slab tilted up along +z whose top face starts at ground level at z0 and whose lip stands
// length·sin(angle) up; the rest of it is sunk into the ground.
void Kicker(const std::string& name, float x, float z0) {
  const float a = BikeTestTrack::kKickerAngle * platform::kDeg2Rad;
  const float len = BikeTestTrack::kKickerLength, thick = 2.0f;
  // Middle of the top face. For 4 m at 20° it lies 0.68 m up and 1.88 m past z0, which puts the
  // lip 1.37 m up.
  const Vector3 topMid(x, 0.5f * len * std::sin(a), z0 + 0.5f * len * std::cos(a));
  const Vector3 normal(0.0f, std::cos(a), -std::sin(a));
  // The box is placed by its centre, half the thickness below the top face along the normal. At 2
  // m thick its underside is still 0.5 m below ground under the lip, so no gap opens there. The
  // pitch is negative because a positive turn about x would lower the +z end.
  StaticBox(name, topMid - normal * (0.5f * thick), {3.0f, thick, len}, platform::Color::Hex(0xC08040),
            platform::rot(-BikeTestTrack::kKickerAngle, 0.0f, 0.0f));
}

}  // namespace

BikeTestTrack BikeTestTrack::Build() {
  BikeTestTrack t;
  // One box for the whole ground: no seams under the wheels.
  StaticBox("Ground", {50.0f, -1.0f, 190.0f}, {120.0f, 2.0f, 420.0f}, platform::Color::Hex(0x70A050));
  // The railing's lane lies on a ground of its own (a wider box would change the contacts
  // every other lane's tests were tuned on).
  StaticBox("RailingGround", {kRailing, -1.0f, 190.0f}, {10.0f, 2.0f, 420.0f},
            platform::Color::Hex(0x70A050));

  Kicker("Kicker", kRamp, kFirstKickerZ);
  // Reaches 20 m up, so that a bicycle jumping off the kickers stays inside the zone.
  Trigger("StuntZone", "StuntTrack", {kStunt, 10.0f, 112.5f}, {6.0f, 20.0f, 215.0f});
  Kicker("StuntKicker1", kStunt, kFirstKickerZ);
  Kicker("StuntKicker2", kStunt, kSecondKickerZ);
  GameObject& bar =
      StaticBox("HurdleBar", {kHurdle, 0.275f, kHurdleZ}, {3.0f, 0.05f, 0.05f}, platform::Color::Red());
  bar.SetTag("Hurdle");
  t.hurdleBar = &bar;
  Trigger("Water", "Water", {kWater, 1.0f, 25.0f}, {3.0f, 2.0f, 10.0f});
  GameObject& wind = Trigger("WindZone", nullptr, {kWind, 3.0f, 15.0f}, {4.0f, 6.0f, 10.0f});
  t.wind = &wind.AddComponent<AirEffect>();
  t.windZone = &wind;
  StaticBox("HurdleBeam", {kHurdleBeam, 1.4f, kBeamZ}, {3.0f, 1.2f, 0.3f}, platform::Color::Red())
      .SetTag("Hurdle");
  StaticBox("PlainBeam", {kPlainBeam, 1.4f, kBeamZ}, {3.0f, 1.2f, 0.3f}, platform::Color::Hex(0x808080));
  // Shifted by half its thickness so that the near face stands exactly at kWallZ. The beams are
  // centred on their z instead, with the near face 0.15 m before it.
  StaticBox("Wall", {kWall, 0.75f, kWallZ + 0.25f}, {4.0f, 1.5f, 0.5f}, platform::Color::Hex(0xA0A0A8));
  // The extra 0.04 m is half the railing's thickness, which puts its inner face exactly
  // kRailingOffset from the lane's centre.
  StaticBox("Railing", {kRailing + kRailingOffset + 0.04f, 0.5f, 100.0f}, {0.08f, 1.0f, 200.0f},
            platform::Color::White());

  GameObject& gm = GameObject::Create("GameManager");
  t.gameManager = &gm.AddComponent<GameManager>();
  GameObject& hudObject = GameObject::Create("HUD");
  GameUIManager& hud = hudObject.AddComponent<GameUIManager>();
  t.hud = &hud;
  GameObject& controls = GameObject::Create("ControlButtons", &hudObject.transform());
  hud.ControlButtons = &controls;
  GameObject& glow = GameObject::Create("RespawnGlow", &hudObject.transform());
  // The glow and both respawn panels start inactive, so a test can tell when the HUD shows them.
  // The control buttons stay active.
  glow.SetActive(false);
  hud._respawnGlow = &glow;
  GameObject& free = GameObject::Create("FreeReSpawnPanel", &hudObject.transform());
  free.SetActive(false);
  hud.FreeReSpawnPanel = &free;
  t.freeRespawnPanel = &free;
  GameObject& ad = GameObject::Create("WatchAdToSpawnPanel", &hudObject.transform());
  ad.SetActive(false);
  hud.WatchAdToSpawnPanel = &ad;
  t.adRespawnPanel = &ad;
  return t;
}

}  // namespace cranked
