/*
 * Reads the bicycle definitions from JSON and checks them as it goes, throwing DataError at the
 * first problem, so a list that is returned has passed every check. ParseBicycles walks the
 * "bicycles" array and hands each entry to ReadBicycle through a Reader, a view of one JSON object
 * that knows its path. Object and Child step down into nested objects and lengthen that path.
 * LoadBicycles adds only the reading of the file.
 */
#include "content/BicycleData.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace cranked {
namespace {

using nlohmann::json;
using platform::Vector2;
using platform::Vector3;

// Reads one object of the file, remembering the JSON path for messages.
class Reader {
 public:
  // The node and the file name are held by reference, not copied: both must outlive the Reader and
  // every Reader made from it. Here they belong to ParseBicycles and its caller, and no Reader
  // leaves that call.
  Reader(const json& node, std::string path, const std::string& file)
      : node_(node), path_(std::move(path)), file_(file) {}

  [[noreturn]] void Fail(const std::string& key, const std::string& reason) const {
    throw DataError(file_ + ": " + path_ + "/" + key + ": " + reason);
  }
  [[noreturn]] void FailHere(const std::string& reason) const {
    throw DataError(file_ + ": " + (path_.empty() ? "/" : path_) + ": " + reason);
  }

  // Every typed read goes through here, which makes each field that is read a required one: there
  // are no defaults to fall back on.
  const json& Field(const std::string& key) const {
    auto it = node_.find(key);
    if (it == node_.end()) Fail(key, "missing");
    return *it;
  }
  bool Has(const std::string& key) const { return node_.contains(key); }

  float Number(const std::string& key) const {
    const json& v = Field(key);
    if (!v.is_number()) Fail(key, "expected a number, found " + std::string(v.type_name()));
    const double d = v.get<double>();
    if (!std::isfinite(d)) Fail(key, "expected a finite number");
    return static_cast<float>(d);
  }
  float Positive(const std::string& key) const {
    const float f = Number(key);
    // Tested after narrowing to float, so a number too small for a float, which becomes 0, is
    // refused as well.
    if (!(f > 0.0f)) Fail(key, "must be positive");
    return f;
  }
  float NonNegative(const std::string& key) const {
    const float f = Number(key);
    if (f < 0.0f) Fail(key, "must not be negative");
    return f;
  }
  bool Bool(const std::string& key) const {
    const json& v = Field(key);
    if (!v.is_boolean()) Fail(key, "expected true or false, found " + std::string(v.type_name()));
    return v.get<bool>();
  }
  std::string String(const std::string& key) const {
    const json& v = Field(key);
    if (!v.is_string()) Fail(key, "expected a string, found " + std::string(v.type_name()));
    return v.get<std::string>();
  }
  // The length must match exactly: a third number for a Vec2 is an error, not ignored. Vec2 and
  // Vec3 can therefore index the result without a check.
  std::vector<float> Numbers(const std::string& key, std::size_t n) const {
    const json& v = Field(key);
    if (!v.is_array() || v.size() != n) Fail(key, "expected an array of " + std::to_string(n) + " numbers");
    std::vector<float> out;
    for (const auto& e : v) {
      if (!e.is_number()) Fail(key, "expected an array of " + std::to_string(n) + " numbers");
      out.push_back(e.get<float>());
    }
    return out;
  }
  Vector2 Vec2(const std::string& key) const {
    auto v = Numbers(key, 2);
    return {v[0], v[1]};
  }
  Vector3 Vec3(const std::string& key) const {
    auto v = Numbers(key, 3);
    return {v[0], v[1], v[2]};
  }
  platform::Color Colour(const std::string& key) const {
    const std::string s = String(key);
    // Six digits are required; there is no form with alpha here.
    if (s.size() != 7 || s[0] != '#') Fail(key, "expected a colour \"#RRGGBB\"");
    unsigned rgb = 0;
    for (std::size_t i = 1; i < 7; ++i) {
      const char c = s[i];
      unsigned d = 0;
      if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
      else Fail(key, "expected a colour \"#RRGGBB\"");
      // Two digits make one channel: "1A" is 1 * 16 + 10 = 26. Upper and lower case give the same
      // value.
      rgb = rgb * 16 + d;
    }
    return platform::Color::Hex(rgb);
  }
  Reader Object(const std::string& key) const {
    const json& v = Field(key);
    if (!v.is_object()) Fail(key, "expected an object, found " + std::string(v.type_name()));
    // The new Reader refers to a node inside the document, so returning it by value is cheap and
    // leaves nothing dangling while the document lives.
    return Reader(v, path_ + "/" + key, file_);
  }
  // A designer curve in either of the forms platform::Curve reads.
  platform::Curve ReadCurve(const std::string& key) const {
    const json& v = Field(key);
    try {
      // The full location is passed along because the curve reader writes its own messages; they
      // are then rethrown as DataError, so callers have one type to catch.
      return platform::Curve::FromJson(v, file_ + ": " + path_ + "/" + key);
    } catch (const std::runtime_error& e) {
      throw DataError(e.what());
    }
  }

  const std::string& path() const { return path_; }
  // For nodes found by index rather than by key: `key` may hold several steps, such as "tubes/0",
  // and is used for messages alone.
  Reader Child(const json& node, const std::string& key) const {
    return Reader(node, path_ + "/" + key, file_);
  }

 private:
  const json& node_;
  std::string path_;
  const std::string& file_;
};

WheelDef ReadWheel(const Reader& r) {
  WheelDef w;
  w.radius = r.Positive("radius");
  w.mass = r.Positive("mass");
  w.tyreWidth = r.Positive("tyreWidth");
  w.anchor = r.Vec3("anchor");
  w.friction = r.Vec2("friction");
  // One of the two may be 0, so (0.9, 0) passes. With neither negative, a sum of 0 means both are
  // 0.
  if (w.friction.x < 0.0f || w.friction.y < 0.0f || w.friction.x + w.friction.y <= 0.0f)
    r.Fail("friction", "static and dynamic friction must be non-negative, not both zero");
  w.drag = r.NonNegative("drag");
  w.angularDrag = r.NonNegative("angularDrag");
  return w;
}

BicycleDef ReadBicycle(const Reader& r) {
  BicycleDef b;
  b.name = r.String("name");
  if (b.name.empty()) r.Fail("name", "must not be empty");

  const Reader body = r.Object("body");
  b.frameMass = body.Positive("mass");
  b.frameDrag = body.NonNegative("drag");
  b.frameAngularDrag = body.NonNegative("angularDrag");
  b.boxCenter = body.Vec3("boxCenter");
  b.boxSize = body.Vec3("boxSize");
  // Vec3 accepts any sign, so each side of the box is checked here.
  if (b.boxSize.x <= 0 || b.boxSize.y <= 0 || b.boxSize.z <= 0) body.Fail("boxSize", "must be positive");
  b.centerOfMassOffset = body.Vec3("centerOfMassOffset");

  b.front = ReadWheel(r.Object("frontWheel"));
  b.rear = ReadWheel(r.Object("rearWheel"));
  // Anchors are compared along z, the forward axis; equal values are refused too, since the wheels
  // would have no distance between them.
  if (!(b.front.anchor.z > b.rear.anchor.z))
    r.Fail("frontWheel/anchor", "the front axle must lie ahead of the rear axle");

  const Reader sus = r.Object("suspension");
  b.suspension.enable = sus.Bool("enable");
  b.suspension.frontSpring = sus.NonNegative("frontSpring");
  b.suspension.frontDamper = sus.NonNegative("frontDamper");
  b.suspension.rearSpring = sus.NonNegative("rearSpring");
  b.suspension.rearDamper = sus.NonNegative("rearDamper");
  b.suspension.rearPivot = sus.Vec3("rearPivot");
  b.suspension.rearTravel = sus.NonNegative("rearTravel");
  // Zero travel is accepted when the suspension is off or has no rear spring.
  if (b.suspension.enable && b.suspension.rearSpring > 0.0f && !(b.suspension.rearTravel > 0.0f))
    sus.Fail("rearTravel", "a sprung swing arm needs some travel");

  const Reader ride = r.Object("ride");
  // The test that follows samples full and half axis in both directions. A curve equal to its axis
  // gives -1 at -1 and is refused; one that gives 1 at both ends and 0.5 at both halves passes.
  b.accelerationCurve = ride.ReadCurve("accelerationCurve");
  // Braking and reversing push along -forward with the curve's value at a negative axis, so
  // the curve must not go negative there: a plain linear curve would push a braking bicycle
  // forward.
  for (float a : {-1.0f, -0.5f, 0.5f, 1.0f})
    if (b.accelerationCurve.Evaluate(a) < 0.0f)
      ride.Fail("accelerationCurve", "must be V-shaped (no negative force at any axis value)");
  b.steerAngle = ride.ReadCurve("steerAngle");
  b.leanCurve = ride.ReadCurve("leanCurve");
  // Read with Number because either sign is allowed, as for `oscillationAffectSteerRatio` and
  // `barRise`.
  b.axisAngle = ride.Number("axisAngle");
  b.torque = ride.NonNegative("torque");
  b.topSpeed = ride.Positive("topSpeed");
  b.relaxedSpeed = ride.Positive("relaxedSpeed");
  // Positive has already ruled out 0, so this closes the upper end of the range. A ratio of 0.6
  // with a topSpeed of 10 stands for 6.
  if (b.relaxedSpeed > 1.0f) ride.Fail("relaxedSpeed", "is a ratio of topSpeed in (0, 1]");
  b.reversingSpeed = ride.NonNegative("reversingSpeed");
  b.oscillationAmount = ride.NonNegative("oscillationAmount");
  b.oscillationAffectSteerRatio = ride.Number("oscillationAffectSteerRatio");
  b.bunnyHopStrength = ride.NonNegative("bunnyHopStrength");
  b.wheelieToggle = ride.Bool("wheelieToggle");
  b.groundConformity = ride.Bool("groundConformity");
  b.inelasticCollision = ride.Bool("inelasticCollision");

  const Reader air = r.Object("airTime");
  b.freestyle = air.Bool("freestyle");
  b.airTimeRotationSensitivity = air.NonNegative("airTimeRotationSensitivity");
  b.heightThreshold = air.NonNegative("heightThreshold");
  b.groundSnapSensitivity = air.NonNegative("groundSnapSensitivity");

  const Reader pedals = r.Object("pedals");
  b.crankRadius = pedals.Positive("crankRadius");
  b.lPedalOffset = pedals.Vec3("lPedalOffset");
  b.rPedalOffset = pedals.Vec3("rPedalOffset");
  b.pedalingSpeed = pedals.NonNegative("pedalingSpeed");

  const Reader crash = r.Object("crash");
  // Zero is refused for both thresholds, because every hit with some speed would then be above
  // them.
  b.impactThreshold = crash.Positive("impactThreshold");
  b.HurdleimpactThreshold = crash.Positive("HurdleimpactThreshold");

  const Reader look = r.Object("look");
  const Reader pts = look.Object("points");
  b.headTop = pts.Vec3("headTop");
  b.headBottom = pts.Vec3("headBottom");
  b.seatTop = pts.Vec3("seatTop");
  b.bottomBracket = pts.Vec3("bottomBracket");
  b.saddle = pts.Vec3("saddle");
  // Taken as raw JSON because it is an array, while a Reader views an object.
  const json& tubes = look.Field("tubes");
  if (!tubes.is_array() || tubes.empty()) look.Fail("tubes", "expected a non-empty array");
  // The names a tube end may use. The first five are the points read above; the two axles have no
  // entry under "points", their places being given by the wheel anchors.
  static const char* kPoints[] = {"headTop", "headBottom", "seatTop", "bottomBracket",
                                  "saddle", "rearAxle", "frontAxle"};
  for (std::size_t i = 0; i < tubes.size(); ++i) {
    // Checked before the Reader is made; otherwise a plain number in the list would be reported as
    // a missing "from".
    if (!tubes[i].is_object()) look.Fail("tubes/" + std::to_string(i), "expected an object");
    const Reader t = look.Child(tubes[i], "tubes/" + std::to_string(i));
    TubeDef d;
    d.from = t.String("from");
    d.to = t.String("to");
    d.diameter = t.Positive("diameter");
    // Both ends are checked, `from` first, and the message quotes the name that is not in the
    // list. Without this a misspelt point would go unnoticed until the tube is built.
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

// Works on text alone, so it can be used without a file; `fileName` serves the messages only. The
// result keeps the order of the array and holds at least one bicycle.
std::vector<BicycleDef> ParseBicycles(const std::string& text, const std::string& fileName) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    // The parser's own exception is turned into DataError, with its text kept for the position of
    // the mistake.
    throw DataError(fileName + ": /: not valid JSON (" + e.what() + ")");
  }
  if (!doc.is_object()) throw DataError(fileName + ": /: expected an object");
  // The root has an empty path, so its fields are reported as "/bicycles" rather than with a
  // doubled slash.
  const Reader root(doc, "", fileName);
  const json& list = root.Field("bicycles");
  if (!list.is_array() || list.empty()) root.Fail("bicycles", "expected a non-empty array");
  std::vector<BicycleDef> out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string at = "/bicycles/" + std::to_string(i);
    if (!list[i].is_object()) throw DataError(fileName + ": " + at + ": expected an object");
    // One bad bicycle fails the whole file: the exception leaves before `out` is returned, so no
    // partial list gets out.
    out.push_back(ReadBicycle(Reader(list[i], at, fileName)));
  }
  return out;
}

std::vector<BicycleDef> LoadBicycles(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Messages carry the bare file name; the full path is added only when the file cannot be opened,
  // where it helps to find it.
  const std::string name = file.filename().string();
  if (!in) throw DataError(name + ": /: cannot be read (" + file.string() + ")");
  std::stringstream ss;
  // An empty file leaves the text empty, and ParseBicycles then reports it as not valid JSON.
  ss << in.rdbuf();
  return ParseBicycles(ss.str(), name);
}

}  // namespace cranked
