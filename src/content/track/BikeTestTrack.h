#pragma once
// A small proving ground for bicycles, used by the headless tests and the bike-test entry
// point: parallel lanes along +z over one flat ground, each with one feature, and a void.
//
// Lanes (x of the centre line, bicycles spawn at z = 0 facing +z):
//   flat    x = 0    400 m of flat ground
//   ramp    x = 15   a 20° kicker at z = 30 (no stunt zone)
//   stunt   x = 30   a "StuntTrack" zone over z 5..220 with kickers at z = 30 and z = 120
//   hurdle  x = 45   a bar tagged "Hurdle" whose top is 0.3 m up, at z = 25
//   water   x = 60   a "Water" trigger over z 20..30
//   wind    x = 75   an AirEffect trigger over z 10..20, 6 m tall (direction None until set)
//   beams   x = 90   a beam 0.8..2 m up at z = 20 tagged "Hurdle"; x = 100 the same untagged
//   wall    x = 105  a wall from the ground to 1.5 m up at z = 20, across the lane
//   railing x = 118  a railing 1 m tall along the lane's right, 1.5 m from its centre line, on
//                    a ground of its own
//   void    x = -100 nothing at all below
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"

namespace cranked {

class AirEffect;
class GameManager;
class GameUIManager;

struct BikeTestTrack {
  static constexpr float kFlat = 0.0f, kRamp = 15.0f, kStunt = 30.0f, kHurdle = 45.0f, kWater = 60.0f,
                         kWind = 75.0f, kHurdleBeam = 90.0f, kPlainBeam = 100.0f, kWall = 105.0f,
                         kRailing = 118.0f, kVoid = -100.0f;
  static constexpr float kHurdleZ = 25.0f, kBeamZ = 20.0f, kFirstKickerZ = 30.0f, kSecondKickerZ = 120.0f;
  static constexpr float kKickerLength = 4.0f, kKickerAngle = 20.0f;
  static constexpr float kWallZ = 20.0f, kRailingOffset = 1.5f;

  platform::Ref<GameManager> gameManager;
  platform::Ref<GameUIManager> hud;
  platform::Ref<AirEffect> wind;
  platform::Ref<platform::GameObject> windZone, hurdleBar, freeRespawnPanel, adRespawnPanel;

  // Builds the ground, the features, a race controller and a HUD with its respawn panels in
  // the current World's active scene.
  static BikeTestTrack Build();
  // Where to spawn on a lane: on the ground at z.
  static platform::Vector3 Spawn(float lane, float z = 0.0f) { return {lane, 0.0f, z}; }
};

}  // namespace cranked
