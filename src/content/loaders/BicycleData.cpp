#include "content/loaders/BicycleData.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace cranked {
namespace {

using nlohmann::json;
using platform::Vector2;
using platform::Vector3;

WheelDef ReadWheel(const DataReader& r) {
  WheelDef w;
  w.radius = r.Positive("radius");
  w.mass = r.Positive("mass");
  w.tyreWidth = r.Positive("tyreWidth");
  w.anchor = r.Vec3("anchor");
  w.friction = r.Vec2("friction");
  if (w.friction.x < 0.0f || w.friction.y < 0.0f || w.friction.x + w.friction.y <= 0.0f)
    r.Fail("friction", "static and dynamic friction must be non-negative, not both zero");
  w.drag = r.NonNegative("drag");
  w.angularDrag = r.NonNegative("angularDrag");
  return w;
}

BicycleDef ReadBicycle(const DataReader& r) {
  BicycleDef b;
  b.name = r.String("name");
  if (b.name.empty()) r.Fail("name", "must not be empty");

  const DataReader body = r.At("body");
  b.frameMass = body.Positive("mass");
  b.frameDrag = body.NonNegative("drag");
  b.frameAngularDrag = body.NonNegative("angularDrag");
  b.boxCenter = body.Vec3("boxCenter");
  b.boxSize = body.Vec3("boxSize");
  if (b.boxSize.x <= 0 || b.boxSize.y <= 0 || b.boxSize.z <= 0) body.Fail("boxSize", "must be positive");
  b.centerOfMassOffset = body.Vec3("centerOfMassOffset");

  b.front = ReadWheel(r.At("frontWheel"));
  b.rear = ReadWheel(r.At("rearWheel"));
  if (!(b.front.anchor.z > b.rear.anchor.z))
    r.Fail("frontWheel/anchor", "the front axle must lie ahead of the rear axle");

  const DataReader sus = r.At("suspension");
  b.suspension.enable = sus.Bool("enable");
  b.suspension.frontSpring = sus.NonNegative("frontSpring");
  b.suspension.frontDamper = sus.NonNegative("frontDamper");
  b.suspension.rearSpring = sus.NonNegative("rearSpring");
  b.suspension.rearDamper = sus.NonNegative("rearDamper");
  b.suspension.rearPivot = sus.Vec3("rearPivot");
  b.suspension.rearTravel = sus.NonNegative("rearTravel");
  if (b.suspension.enable && b.suspension.rearSpring > 0.0f && !(b.suspension.rearTravel > 0.0f))
    sus.Fail("rearTravel", "a sprung swing arm needs some travel");

  const DataReader ride = r.At("ride");
  b.accelerationCurve = ride.Curve("accelerationCurve");
  // Braking and reversing push along -forward with the curve's value at a negative axis, so
  // the curve must not go negative there: a plain linear curve would push a braking bicycle
  // forward.
  for (float a : {-1.0f, -0.5f, 0.5f, 1.0f})
    if (b.accelerationCurve.Evaluate(a) < 0.0f)
      ride.Fail("accelerationCurve", "must be V-shaped (no negative force at any axis value)");
  b.steerAngle = ride.Curve("steerAngle");
  b.leanCurve = ride.Curve("leanCurve");
  b.axisAngle = ride.Number("axisAngle");
  b.torque = ride.NonNegative("torque");
  b.topSpeed = ride.Positive("topSpeed");
  b.relaxedSpeed = ride.Positive("relaxedSpeed");
  if (b.relaxedSpeed > 1.0f) ride.Fail("relaxedSpeed", "is a ratio of topSpeed in (0, 1]");
  b.reversingSpeed = ride.NonNegative("reversingSpeed");
  b.oscillationAmount = ride.NonNegative("oscillationAmount");
  b.oscillationAffectSteerRatio = ride.Number("oscillationAffectSteerRatio");
  b.bunnyHopStrength = ride.NonNegative("bunnyHopStrength");
  b.wheelieToggle = ride.Bool("wheelieToggle");
  b.groundConformity = ride.Bool("groundConformity");
  b.inelasticCollision = ride.Bool("inelasticCollision");
  b.steerSensitivity = ride.Positive("steerSensitivity");
  b.steerGravity = ride.Positive("steerGravity");

  const DataReader air = r.At("airTime");
  b.freestyle = air.Bool("freestyle");
  b.airTimeRotationSensitivity = air.NonNegative("airTimeRotationSensitivity");
  b.heightThreshold = air.NonNegative("heightThreshold");
  b.groundSnapSensitivity = air.NonNegative("groundSnapSensitivity");

  const DataReader pedals = r.At("pedals");
  b.crankRadius = pedals.Positive("crankRadius");
  b.lPedalOffset = pedals.Vec3("lPedalOffset");
  b.rPedalOffset = pedals.Vec3("rPedalOffset");
  b.pedalingSpeed = pedals.NonNegative("pedalingSpeed");

  const DataReader crash = r.At("crash");
  b.impactThreshold = crash.Positive("impactThreshold");
  b.HurdleimpactThreshold = crash.Positive("HurdleimpactThreshold");

  const DataReader look = r.At("look");
  const DataReader pts = look.At("points");
  b.headTop = pts.Vec3("headTop");
  b.headBottom = pts.Vec3("headBottom");
  b.seatTop = pts.Vec3("seatTop");
  b.bottomBracket = pts.Vec3("bottomBracket");
  b.saddle = pts.Vec3("saddle");
  const std::vector<DataReader> tubes = look.Items("tubes");
  if (tubes.empty()) look.Fail("tubes", "expected a non-empty array");
  static const char* kPoints[] = {"headTop", "headBottom", "seatTop", "bottomBracket",
                                  "saddle", "rearAxle", "frontAxle"};
  for (std::size_t i = 0; i < tubes.size(); ++i) {
    const DataReader& t = tubes[i];
    TubeDef d;
    d.from = t.String("from");
    d.to = t.String("to");
    d.diameter = t.Positive("diameter");
    for (const std::string* p : {&d.from, &d.to}) {
      bool known = false;
      for (const char* k : kPoints) known = known || *p == k;
      if (!known) look.Fail("tubes/" + std::to_string(i), "unknown point \"" + *p + "\"");
    }
    b.tubes.push_back(d);
  }
  b.barWidth = look.Positive("barWidth");
  b.barRise = look.Number("barRise");
  b.chainringRadius = look.Positive("chainringRadius");
  b.sprocketRadius = look.Positive("sprocketRadius");
  b.frameColor = look.Colour("frameColor");
  b.accentColor = look.Colour("accentColor");
  b.tyreColor = look.Colour("tyreColor");
  return b;
}

}  // namespace

static std::vector<BicycleDef> ReadBicycles(const DataReader& doc) {
  std::vector<BicycleDef> out;
  for (const DataReader& b : doc.Items("bicycles")) out.push_back(ReadBicycle(b));
  if (out.empty()) doc.Fail("bicycles", "expected a non-empty array");
  return out;
}

std::vector<BicycleDef> ParseBicycles(const std::string& text, const std::string& fileName) {
  return ReadBicycles(DataReader::Parse(text, fileName));
}

std::vector<BicycleDef> LoadBicycles(const std::filesystem::path& file) {
  return ReadBicycles(DataReader::Load(file));
}

}  // namespace cranked
