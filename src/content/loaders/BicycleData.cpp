/*
 * Reads bicycle definitions from JSON, checking each number against a range as it is read.
 * ParseBicycles starts from text and LoadBicycles from a file; both pass a DataReader to
 * ReadBicycles, which runs ReadBicycle on each list entry. ReadBicycle goes through the sections
 * one by one and uses ReadWheel for both wheels. Rules that tie several values together, such as
 * the order of the axles, are checked right after the values they need.
 */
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

// Frame-local points (axles, pivots, the look's points), metres from the root.
constexpr Range kFrameSpace = Between(-3.0, 3.0);
// Shared by the frame and the wheels, for linear and angular drag alike.
constexpr Range kDrag = Between(0.0, 100.0);
constexpr Range kSpring = Between(0.0, 1e6);  // N/m (fork) or N m/rad (swing arm)
constexpr Range kDamper = Between(0.0, 1e5);
constexpr Range kAxis = Between(-1.0, 1.0);   // an input axis
// Signed, as a curve may fall as well as rise.
constexpr Range kSlope = Between(-1e5, 1e5);  // a curve's tangents

// Front and rear wheels go through the same limits; what sets them apart is the section the caller
// passes in.
WheelDef ReadWheel(const DataReader& r) {
  WheelDef w;
  w.radius = r.Number("radius", Between(0.1, 1.0));
  w.mass = r.Number("mass", Between(0.1, 50.0));
  w.tyreWidth = r.Number("tyreWidth", Between(0.005, 0.5));
  w.anchor = r.Vec3("anchor", kFrameSpace);
  w.friction = r.Vec2("friction", Between(0.0, 5.0));
  // The sum catches the case that the range lets through: (0.8, 0) is accepted, (0, 0) is refused.
  if (w.friction.x < 0.0f || w.friction.y < 0.0f || w.friction.x + w.friction.y <= 0.0f)
    r.Fail("friction", "static and dynamic friction must be non-negative, not both zero");
  w.drag = r.Number("drag", kDrag);
  w.angularDrag = r.Number("angularDrag", kDrag);
  return w;
}

// Sections are read in a fixed order, so a file with several faults reports the first in this
// order, not the first in the file.
BicycleDef ReadBicycle(const DataReader& r) {
  BicycleDef b;
  b.name = r.String("name");
  if (b.name.empty()) r.Fail("name", "must not be empty");

  const DataReader body = r.At("body");
  b.frameMass = body.Number("mass", Between(1.0, 500.0));
  b.frameDrag = body.Number("drag", kDrag);
  b.frameAngularDrag = body.Number("angularDrag", kDrag);
  b.boxCenter = body.Vec3("boxCenter", kFrameSpace);
  // A size must be above zero on each axis, whereas the centre and the mass offset may be
  // negative.
  b.boxSize = body.Vec3("boxSize", Positive(4.0));
  b.centerOfMassOffset = body.Vec3("centerOfMassOffset", kFrameSpace);

  b.front = ReadWheel(r.At("frontWheel"));
  b.rear = ReadWheel(r.At("rearWheel"));
  // Forward is +z. Axles at the same z are refused too: 0.5 and -0.5 pass, 0.3 and 0.3 do not.
  if (!(b.front.anchor.z > b.rear.anchor.z))
    r.Fail("frontWheel/anchor", "the front axle must lie ahead of the rear axle");

  const DataReader sus = r.At("suspension");
  b.suspension.enable = sus.Bool("enable");
  b.suspension.frontSpring = sus.Number("frontSpring", kSpring);
  b.suspension.frontDamper = sus.Number("frontDamper", kDamper);
  b.suspension.rearSpring = sus.Number("rearSpring", kSpring);
  b.suspension.rearDamper = sus.Number("rearDamper", kDamper);
  b.suspension.rearPivot = sus.Vec3("rearPivot", kFrameSpace);
  b.suspension.rearTravel = sus.Number("rearTravel", Between(0.0, 45.0));
  // A bicycle with suspension switched off, or with a rearSpring of 0, may have no rear travel;
  // only an active rear spring needs room to move.
  if (b.suspension.enable && b.suspension.rearSpring > 0.0f && !(b.suspension.rearTravel > 0.0f))
    sus.Fail("rearTravel", "a sprung swing arm needs some travel");

  const DataReader ride = r.At("ride");
  // A straight line of 100 times the axis gives -100 at -1 and is refused below; 100 times its
  // absolute value gives 100 at both ends and passes. The check samples -1, -0.5, 0.5 and 1,
  // leaving out 0, where no input is given.
  b.accelerationCurve = ride.Curve("accelerationCurve", kAxis, Between(-1000.0, 1000.0), kSlope);
  // Braking and reversing push along -forward with the curve's value at a negative axis, so
  // the curve must not go negative there: a plain linear curve would push a braking bicycle
  // forward.
  for (float a : {-1.0f, -0.5f, 0.5f, 1.0f})
    if (b.accelerationCurve.Evaluate(a) < 0.0f)
      ride.Fail("accelerationCurve", "must be V-shaped (no negative force at any axis value)");
  // Unlike the curves on either side, this one does not run over an input axis: its input goes
  // from 0 to 200, and its angles are not negative. leanCurve needs both signs, for leaning left
  // and right.
  b.steerAngle = ride.Curve("steerAngle", Between(0.0, 200.0), Between(0.0, 90.0), kSlope);
  b.leanCurve = ride.Curve("leanCurve", kAxis, Between(-90.0, 90.0), kSlope);
  b.axisAngle = ride.Number("axisAngle", Between(-90.0, 90.0));
  b.torque = ride.Number("torque", Between(0.0, 1000.0));
  b.topSpeed = ride.Number("topSpeed", Between(0.5, 60.0));
  // For example, 0.5 with a topSpeed of 12 means a relaxed speed of 6. The upper bound of 1 keeps
  // it from exceeding topSpeed.
  b.relaxedSpeed = ride.Number("relaxedSpeed", Positive(1.0));  // a share of topSpeed
  b.reversingSpeed = ride.Number("reversingSpeed", Between(0.0, 30.0));
  b.oscillationAmount = ride.Number("oscillationAmount", Between(0.0, 100.0));
  // The one value in this group of oscillation settings that may be negative, which reverses the
  // sign of its effect.
  b.oscillationAffectSteerRatio = ride.Number("oscillationAffectSteerRatio", Between(-10.0, 10.0));
  b.bunnyHopStrength = ride.Number("bunnyHopStrength", Between(0.0, 30.0));
  b.wheelieToggle = ride.Bool("wheelieToggle");
  b.groundConformity = ride.Bool("groundConformity");
  b.inelasticCollision = ride.Bool("inelasticCollision");
  // Both steering rates must be above zero, so neither can be switched off by entering 0.
  b.steerSensitivity = ride.Number("steerSensitivity", Positive(100.0));  // 1/s
  b.steerGravity = ride.Number("steerGravity", Positive(100.0));          // 1/s

  const DataReader air = r.At("airTime");
  b.freestyle = air.Bool("freestyle");
  b.airTimeRotationSensitivity = air.Number("airTimeRotationSensitivity", Between(0.0, 100.0));
  b.heightThreshold = air.Number("heightThreshold", Between(0.0, 100.0));
  b.groundSnapSensitivity = air.Number("groundSnapSensitivity", Between(0.0, 100.0));

  const DataReader pedals = r.At("pedals");
  // The crank has one radius for both sides, while each pedal has its own offset and need not
  // mirror the other.
  b.crankRadius = pedals.Number("crankRadius", Between(0.05, 0.5));
  b.lPedalOffset = pedals.Vec3("lPedalOffset", kFrameSpace);
  b.rPedalOffset = pedals.Vec3("rPedalOffset", kFrameSpace);
  b.pedalingSpeed = pedals.Number("pedalingSpeed", Between(0.0, 100.0));

  const DataReader crash = r.At("crash");
  // The two thresholds are checked separately; neither has to be the larger.
  b.impactThreshold = crash.Number("impactThreshold", Positive(1000.0));
  b.HurdleimpactThreshold = crash.Number("HurdleimpactThreshold", Positive(1000.0));

  const DataReader look = r.At("look");
  const DataReader pts = look.At("points");
  // These names must agree with kPoints below, since the tubes refer to the points by name.
  b.headTop = pts.Vec3("headTop", kFrameSpace);
  b.headBottom = pts.Vec3("headBottom", kFrameSpace);
  b.seatTop = pts.Vec3("seatTop", kFrameSpace);
  b.bottomBracket = pts.Vec3("bottomBracket", kFrameSpace);
  b.saddle = pts.Vec3("saddle", kFrameSpace);
  const std::vector<DataReader> tubes = look.Items("tubes", 64);
  if (tubes.empty()) look.Fail("tubes", "expected a non-empty array");
  // The points a tube may join: the five read above and the two axles, which have no entry under
  // "points".
  static const char* kPoints[] = {"headTop", "headBottom", "seatTop",  "bottomBracket",
                                  "saddle",  "rearAxle",   "frontAxle"};
  // Counts by index because the fault message needs it: a bad end on the third tube is reported at
  // "tubes/2".
  for (std::size_t i = 0; i < tubes.size(); ++i) {
    const DataReader& t = tubes[i];
    TubeDef d;
    d.from = t.String("from");
    d.to = t.String("to");
    d.diameter = t.Number("diameter", Between(0.005, 0.2));
    // Both ends go through the same test. It compares the text exactly, so "seattop" is unknown,
    // and the message quotes the offending name.
    for (const std::string* p : {&d.from, &d.to}) {
      bool known = false;
      for (const char* k : kPoints) known = known || *p == k;
      if (!known) look.Fail("tubes/" + std::to_string(i), "unknown point \"" + *p + "\"");
    }
    b.tubes.push_back(d);
  }
  b.barWidth = look.Number("barWidth", Between(0.1, 1.5));
  // Signed, so the bars may drop as well as rise.
  b.barRise = look.Number("barRise", Between(-0.5, 0.5));
  b.chainringRadius = look.Number("chainringRadius", Between(0.01, 0.4));
  b.sprocketRadius = look.Number("sprocketRadius", Between(0.01, 0.4));
  b.frameColor = look.Color("frameColor");
  b.accentColor = look.Color("accentColor");
  b.tyreColor = look.Color("tyreColor");
  return b;
}

}  // namespace

// Keeps the order of the file and accepts up to 32 bicycles. An empty list is an error, so a
// caller that gets a result has at least one bicycle.
static std::vector<BicycleDef> ReadBicycles(const DataReader& doc) {
  std::vector<BicycleDef> out;
  for (const DataReader& b : doc.Items("bicycles", 32)) out.push_back(ReadBicycle(b));
  if (out.empty()) doc.Fail("bicycles", "expected a non-empty array");
  return out;
}

// For text already in memory; it goes through the same checks as a file, with fileName passed
// along to the reader.
std::vector<BicycleDef> ParseBicycles(const std::string& text, const std::string& fileName) {
  return ReadBicycles(DataReader::Parse(text, fileName));
}

// Differs from ParseBicycles only in where the reader gets its document.
std::vector<BicycleDef> LoadBicycles(const std::filesystem::path& file) {
  return ReadBicycles(DataReader::Load(file));
}

}  // namespace cranked
