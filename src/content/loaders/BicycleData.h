#pragma once
#include "content/loaders/DataReader.h"  // DataError
// The designer's description of every bicycle in the garage, read from data/bicycles.json.
// One BicycleDef per bicycle, in garage order (the index is AppController::SelectedCycle).
//
// File layout: {"bicycles": [ {...}, ... ]}, each entry with every field below (none is
// optional, so a typo stops the load instead of riding on a default):
//   name
//   body        mass, drag, angularDrag, boxCenter, boxSize, centerOfMassOffset
//   frontWheel, rearWheel
//               radius, mass, tyreWidth, anchor (axle, frame-local), friction [static,
//               dynamic], drag, angularDrag
//   suspension  enable, frontSpring, frontDamper, rearSpring, rearDamper, rearPivot,
//               rearTravel (degrees each way; a swing arm exists where rearSpring > 0)
//   ride        accelerationCurve, steerAngle, leanCurve (curves: [[t, v], ...] or keys with
//               tangents), axisAngle, torque, topSpeed, relaxedSpeed, reversingSpeed,
//               oscillationAmount, oscillationAffectSteerRatio, bunnyHopStrength,
//               wheelieToggle, groundConformity, inelasticCollision, steerSensitivity and
//               steerGravity (per second: how fast the keys move the steering to full lock
//               and let it back; the touch buttons move it twice as fast)
//   airTime     freestyle, airTimeRotationSensitivity, heightThreshold (ground-ray length
//               from 1 m above the root, so 1 is on the ground), groundSnapSensitivity
//   pedals      crankRadius, lPedalOffset, rPedalOffset, pedalingSpeed
//   crash       impactThreshold, HurdleimpactThreshold
//   look        points {headTop, headBottom, seatTop, bottomBracket, saddle}, tubes
//               [{from, to, diameter}], barWidth, barRise, chainringRadius, sprocketRadius,
//               frameColor, accentColor, tyreColor ("#RRGGBB")
// Vectors are [x, y, z] in metres in the frame's space: root at ground level between the
// wheels, x right, y up, z forward.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/math/Curve.h"
#include "platform/math/Types.h"

namespace cranked {

// One frame tube between two named points of the look ("rearAxle" and "frontAxle" are the
// wheels' anchors), drawn as a box of the given diameter.
struct TubeDef {
  std::string from, to;
  float diameter = 0.04f;
};

struct WheelDef {
  float radius = 0.33f;                    // m, the sphere collider
  float mass = 2.0f;                       // kg
  float tyreWidth = 0.05f;                 // m, visual only
  platform::Vector3 anchor{0.0f};          // axle in the frame's local space (root at ground level)
  platform::Vector2 friction{0.9f, 0.9f};  // static, dynamic
  float drag = 0.0f, angularDrag = 0.05f;
};

struct SuspensionDef {
  bool enable = false;
  float frontSpring = 0.0f, frontDamper = 0.0f;  // fork travel drive
  float rearSpring = 0.0f, rearDamper = 0.0f;    // swing-arm pitch drive
  // A rear swing arm exists where rearSpring > 0: its pivot (frame-local) and how far it
  // may swing each way, degrees.
  platform::Vector3 rearPivot{0.0f};
  float rearTravel = 0.0f;
};

struct BicycleDef {
  std::string name;
  // Frame body: mass (kg, the rider folded in), drags, its box collider (local centre and
  // size; the centre is the centre of mass during stunts and crashes).
  float frameMass = 18.0f;
  float frameDrag = 0.05f, frameAngularDrag = 1.0f;
  platform::Vector3 boxCenter{0.0f, 0.75f, 0.0f};
  platform::Vector3 boxSize{0.3f, 0.5f, 1.0f};
  platform::Vector3 centerOfMassOffset{0.0f, 0.35f, 0.0f};
  WheelDef front, rear;
  SuspensionDef suspension;

  platform::Curve accelerationCurve;  // axis (-1..1) -> force, N; V-shaped
  platform::Curve steerAngle;         // speed -> degrees at full steer
  float steerSensitivity = 5.0f;      // 1/s: steer axis toward a held key
  float steerGravity = 5.0f;          // 1/s: steer axis back to straight
  platform::Curve leanCurve;          // lean axis -> degrees
  float axisAngle = 0.0f;
  float torque = 0.0f;
  float topSpeed = 1.0f;  // m/s, always positive
  float relaxedSpeed = 1.0f;
  float reversingSpeed = 0.0f;
  float oscillationAmount = 0.0f;
  float oscillationAffectSteerRatio = 0.0f;
  float bunnyHopStrength = 0.0f;
  bool wheelieToggle = false;
  bool groundConformity = false;
  bool inelasticCollision = false;
  bool freestyle = false;
  float airTimeRotationSensitivity = 0.0f;
  float heightThreshold = 0.0f;
  float groundSnapSensitivity = 0.0f;
  float crankRadius = 0.17f;
  platform::Vector3 lPedalOffset{0.0f}, rPedalOffset{0.0f};
  float pedalingSpeed = 1.0f;
  float impactThreshold = 0.0f;
  float HurdleimpactThreshold = 0.0f;

  // Look, in the frame's local space (root at ground level, z forward).
  platform::Vector3 headTop{0.0f}, headBottom{0.0f};  // steering axis: handles and fork turn here
  platform::Vector3 seatTop{0.0f}, bottomBracket{0.0f}, saddle{0.0f};
  std::vector<TubeDef> tubes;
  float barWidth = 0.6f, barRise = 0.05f;  // m
  float chainringRadius = 0.1f, sprocketRadius = 0.04f;
  platform::Color frameColor, accentColor, tyreColor;
};

// Reads and checks the file. Throws DataError naming the file, the JSON path and the reason
// for a missing field, a wrong type or a value the bicycle cannot ride with.
std::vector<BicycleDef> LoadBicycles(const std::filesystem::path& file);
// The same from text already in memory; `fileName` is only used in messages.
std::vector<BicycleDef> ParseBicycles(const std::string& text, const std::string& fileName);

}  // namespace cranked
