/*
 * Turns rider JSON into RiderDef values and stops with a DataError at the first fault it finds.
 * LoadRiders reads a file into text and hands it to ParseRiders, which checks the outer shape and
 * wraps each list element in a Node for ReadRider to take its fields from. A Node carries its
 * place in the document along with the value, so a fault deep inside a rider still names the file
 * and the full path. A key that is asked for has no default: leaving it out is an error.
 */
#include "content/RiderData.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace cranked {
namespace {

using nlohmann::json;

// Borrows the JSON value and the file name by reference and owns only its path, so the parsed
// document and the name must outlive each Node, including those made by Child.
class Node {
 public:
  Node(const json& j, std::string path, const std::string& file) : j_(j), path_(std::move(path)), file_(file) {}

  // Being noreturn, it lets the readers below use a value straight after its check. With path
  // "/riders/0/look" and key "height" the message names "/riders/0/look/height" after the file.
  [[noreturn]] void Fail(const std::string& key, const std::string& reason) const {
    throw DataError(file_ + ": " + path_ + "/" + key + ": " + reason);
  }
  const json& Field(const std::string& key) const {
    // Child has already checked nested values, but list elements come in unchecked. A bare number
    // in the riders list is caught here and not misreported as a missing key.
    if (!j_.is_object()) throw DataError(file_ + ": " + path_ + ": expected an object");
    auto it = j_.find(key);
    if (it == j_.end()) Fail(key, "missing");
    return *it;
  }
  Node Child(const std::string& key) const {
    const json& v = Field(key);
    if (!v.is_object()) Fail(key, "expected an object, found " + std::string(v.type_name()));
    return Node(v, path_ + "/" + key, file_);
  }
  float Number(const std::string& key) const {
    const json& v = Field(key);
    if (!v.is_number()) Fail(key, "expected a number, found " + std::string(v.type_name()));
    const double d = v.get<double>();
    if (!std::isfinite(d)) Fail(key, "expected a finite number");
    return static_cast<float>(d);
  }
  float Positive(const std::string& key) const {
    const float f = Number(key);
    // Tested after the narrowing to float, so a tiny value such as 1e-60, which becomes 0 as a
    // float, is refused as well.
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
  // A [low, high] pair with low <= high.
  platform::Vector2 Range(const std::string& key) const {
    const json& v = Field(key);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
      Fail(key, "expected [low, high]");
    }
    platform::Vector2 r(v[0].get<float>(), v[1].get<float>());
    // Equal ends pass, so [0.5, 0.5] is a valid range that pins the value.
    if (r.x > r.y) Fail(key, "low must not exceed high");
    return r;
  }
  // "#RRGGBB".
  platform::Color Colour(const std::string& key) const {
    const std::string s = String(key);
    // Seven characters are the # and six digits; short forms such as "#FFF" fail here, which also
    // keeps the loop inside the string.
    if (s.size() != 7 || s[0] != '#') Fail(key, "expected a colour \"#RRGGBB\"");
    unsigned value = 0;
    // Each digit shifts the earlier ones up by four bits. "#FF8000" runs through 15, 255, 4088,
    // 65408 and 1046528 to 16744448, which is 0xFF8000.
    for (std::size_t i = 1; i < 7; ++i) {
      const char c = s[i];
      unsigned d = 0;
      if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
      else Fail(key, "expected a colour \"#RRGGBB\"");
      value = value * 16 + d;
    }
    return platform::Color::Hex(value);
  }

 private:
  const json& j_;
  std::string path_;
  const std::string& file_;
};

// Fills a rider section by section. A fault throws out of the function, so a half-filled RiderDef
// is never returned.
RiderDef ReadRider(const Node& n) {
  RiderDef r;
  r.name = n.String("name");
  if (r.name.empty()) n.Fail("name", "must not be empty");
  r.maleDriver = n.Bool("maleDriver");
  r.walkSpeed = n.Positive("walkSpeed");

  const Node look = n.Child("look");
  RiderLook& l = r.look;
  l.height = look.Positive("height");
  // Both ends are allowed. Positive has run first, so a height of zero is reported as not positive
  // and not as out of these bounds.
  if (l.height < 1.2f || l.height > 2.2f) look.Fail("height", "must lie between 1.2 and 2.2 m");
  l.girth = look.Positive("girth");
  l.shoulderWidth = look.Positive("shoulderWidth");
  l.hipWidth = look.Positive("hipWidth");
  l.skin = look.Colour("skin");
  l.hair = look.Colour("hair");
  l.shirt = look.Colour("shirt");
  l.sleeves = look.Colour("sleeves");
  l.trousers = look.Colour("trousers");
  l.shoes = look.Colour("shoes");
  l.helmet = look.Colour("helmet");
  l.helmetStripe = look.Colour("helmetStripe");
  l.gloves = look.Colour("gloves");
  l.ponytail = look.Bool("ponytail");
  l.backpack = look.Bool("backpack");

  const Node ik = n.Child("ik");
  RiderIkTuning& t = r.ik;
  t.chestIKRange = ik.Range("chestIKRange");
  t.hipIKRange = ik.Range("hipIKRange");
  t.headIKRange = ik.Range("headIKRange");
  t.hipVerticalOscillation = ik.Number("hipVerticalOscillation");
  t.hipMovementAggression = ik.Number("hipMovementAggression");
  t.hipHorizontalCounterRotation = ik.Number("hipHorizontalCounterRotation");
  t.chestVerticalOscillation = ik.Number("chestVerticalOscillation");
  t.chestHorizontalCounterRotation = ik.Number("chestHorizontalCounterRotation");
  t.chestMovementAggression = ik.Number("chestMovementAggression");
  t.centered = ik.Number("centered");
  const Node noise = ik.Child("noise");
  t.noise.useNoise = noise.Bool("useNoise");
  t.noise.noiseRange = noise.NonNegative("noiseRange");
  // Depends on useNoise having been read just above: a speedScale of 0 is accepted only while
  // noise is switched off.
  t.noise.speedScale = t.noise.useNoise ? noise.Positive("speedScale") : noise.NonNegative("speedScale");
  const Node damp = ik.Child("bodyDamping");
  BodyDampingProperties& b = t.bodyDamping;
  b.useBodyDamping = damp.Bool("useBodyDamping");
  // The damp amounts, the curve and the impact intensity may take either sign; the times and
  // impactDamping may not be negative.
  b.chestDampAmount = damp.Number("chestDampAmount");
  b.chestDampTime = damp.NonNegative("chestDampTime");
  b.hipDampAmount = damp.Number("hipDampAmount");
  b.hipDampTime = damp.NonNegative("hipDampTime");
  b.chestCurveIn = damp.Number("chestCurveIn");
  b.impactIntensity = damp.Number("impactIntensity");
  b.impactDamping = damp.NonNegative("impactDamping");

  const Node rag = n.Child("ragdoll");
  const float mass = rag.Positive("bodyPartMass");
  // The field is an int, so 12.0 is taken as 12 while 12.5 is refused instead of being cut down
  // silently. With Positive before it, the smallest mass is 1.
  if (mass != std::floor(mass)) rag.Fail("bodyPartMass", "must be a whole number");
  r.ragdoll.bodyPartMass = static_cast<int>(mass);
  r.ragdoll.jointAngularDamping = rag.NonNegative("jointAngularDamping");
  r.ragdoll.Stiffness = rag.NonNegative("Stiffness");
  r.ragdoll.launchVelocityMultiplier = rag.NonNegative("launchVelocityMultiplier");
  return r;
}

}  // namespace

// Separate from LoadRiders so that text from elsewhere can be parsed; fileName serves the messages
// and is not opened.
std::vector<RiderDef> ParseRiders(const std::string& text, const std::string& fileName) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    throw DataError(fileName + ": /: not valid JSON (" + std::string(e.what()) + ")");
  }
  // The order matters: the test for an object and the key lookup must pass before the [] access,
  // which throws on other types and would insert a null for a missing key.
  if (!doc.is_object() || !doc.contains("riders") || !doc["riders"].is_array()) {
    throw DataError(fileName + ": /riders: expected a list of riders");
  }
  std::vector<RiderDef> riders;
  const json& list = doc["riders"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Paths count from zero, so the second rider is "/riders/1".
    riders.push_back(ReadRider(Node(list[i], "/riders/" + std::to_string(i), fileName)));
  }
  if (riders.empty()) throw DataError(fileName + ": /riders: needs at least one rider");
  return riders;
}

// An empty file opens without trouble but yields empty text, which ParseRiders then rejects as
// invalid JSON.
std::vector<RiderDef> LoadRiders(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw DataError(file.string() + ": /: cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  return ParseRiders(text.str(), file.string());
}

}  // namespace cranked
