/*
 * Builds the rider list from JSON that comes from a file or from a string. Both public functions
 * hand a DataReader to ReadRiders, which calls ReadRider for one entry at a time; that fills the
 * look, IK and ragdoll parts in turn and uses LowHigh for the IK ranges. Limits are applied as
 * values are read, so a rider joins the list after all its fields have passed.
 */
#include "content/loaders/RiderData.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "content/loaders/DataReader.h"

namespace cranked {
namespace {

constexpr Range kWeight = Between(0.0, 1.0);         // an IK weight
constexpr Range kTuning = Between(-1000.0, 1000.0);  // IK gains, oscillations and offsets

// A [low, high] pair with low <= high.
platform::Vector2 LowHigh(const DataReader& n, const std::string& key) {
  // The shape is tested before the elements are read, so At(0) and At(1) are known to exist. [0.2,
  // 0.8] becomes x = 0.2 and y = 0.8, equal ends pass, and [0.8, 0.2] fails.
  const DataReader v = n.At(key);
  if (!v.node().is_array() || v.Size() != 2) n.Fail(key, "expected [low, high]");
  const platform::Vector2 r(v.At(0).AsNumber(kWeight), v.At(1).AsNumber(kWeight));
  if (r.x > r.y) n.Fail(key, "low must not exceed high");
  return r;
}

// No read here passes a fallback, so the initial values in the structs do not stand in for a
// missing field. A new field read the same way must be added to every rider in the data.
RiderDef ReadRider(const DataReader& n) {
  RiderDef r;
  r.name = n.String("name");
  if (r.name.empty()) n.Fail("name", "must not be empty");
  r.maleDriver = n.Bool("maleDriver");
  r.walkSpeed = n.Number("walkSpeed", Between(0.1, 10.0));

  const DataReader look = n.At("look");
  RiderLook& l = r.look;
  l.height = look.Number("height", Between(1.2, 2.2));
  l.girth = look.Number("girth", Between(0.5, 2.0));
  l.shoulderWidth = look.Number("shoulderWidth", Between(0.2, 0.7));
  l.hipWidth = look.Number("hipWidth", Between(0.1, 0.5));
  l.skin = look.Color("skin");
  l.hair = look.Color("hair");
  l.shirt = look.Color("shirt");
  l.sleeves = look.Color("sleeves");
  l.trousers = look.Color("trousers");
  l.shoes = look.Color("shoes");
  l.helmet = look.Color("helmet");
  l.helmetStripe = look.Color("helmetStripe");
  l.gloves = look.Color("gloves");
  l.ponytail = look.Bool("ponytail");
  l.backpack = look.Bool("backpack");

  const DataReader ik = n.At("ik");
  RiderIkTuning& t = r.ik;
  t.chestIKRange = LowHigh(ik, "chestIKRange");
  t.hipIKRange = LowHigh(ik, "hipIKRange");
  t.headIKRange = LowHigh(ik, "headIKRange");
  t.hipVerticalOscillation = ik.Number("hipVerticalOscillation", kTuning);
  t.hipMovementAggression = ik.Number("hipMovementAggression", kTuning);
  t.hipHorizontalCounterRotation = ik.Number("hipHorizontalCounterRotation", kTuning);
  t.chestVerticalOscillation = ik.Number("chestVerticalOscillation", kTuning);
  t.chestHorizontalCounterRotation = ik.Number("chestHorizontalCounterRotation", kTuning);
  t.chestMovementAggression = ik.Number("chestMovementAggression", kTuning);
  t.centered = ik.Number("centered", kTuning);
  const DataReader noise = ik.At("noise");
  t.noise.useNoise = noise.Bool("useNoise");
  t.noise.noiseRange = noise.Number("noiseRange", Between(0.0, 10.0));
  // The allowed range depends on useNoise, which must therefore be read first. With noise on, a
  // speed scale of 0 is rejected; with it off, 0 is fine.
  t.noise.speedScale = noise.Number("speedScale", t.noise.useNoise ? Positive(100.0) : Between(0.0, 100.0));
  const DataReader damp = ik.At("bodyDamping");
  BodyDampingProperties& b = t.bodyDamping;
  b.useBodyDamping = damp.Bool("useBodyDamping");
  b.chestDampAmount = damp.Number("chestDampAmount", kTuning);
  // Damping times may be 0 but not negative, unlike the damping amounts, which take either sign.
  b.chestDampTime = damp.Number("chestDampTime", Between(0.0, 1000.0));
  b.hipDampAmount = damp.Number("hipDampAmount", kTuning);
  b.hipDampTime = damp.Number("hipDampTime", Between(0.0, 1000.0));
  b.chestCurveIn = damp.Number("chestCurveIn", Between(-1e4, 1e4));
  b.impactIntensity = damp.Number("impactIntensity", kTuning);
  b.impactDamping = damp.Number("impactDamping", Between(0.0, 1000.0));

  const DataReader rag = n.At("ragdoll");
  r.ragdoll.bodyPartMass = rag.Int("bodyPartMass", Between(1, 100));  // kg
  r.ragdoll.jointAngularDamping = rag.Number("jointAngularDamping", Between(0.0, 1e4));
  r.ragdoll.Stiffness = rag.Number("Stiffness", Between(0.0, 1e6));
  r.ragdoll.launchVelocityMultiplier = rag.Number("launchVelocityMultiplier", Between(0.0, 100.0));
  return r;
}

std::vector<RiderDef> ReadRiders(const DataReader& doc) {
  std::vector<RiderDef> riders;
  // File order is kept because a rider's index is what selects the character; moving an entry in
  // the file changes which rider an index means.
  for (const DataReader& r : doc.Items("riders", 16)) riders.push_back(ReadRider(r));
  if (riders.empty()) doc.At("riders").Fail("needs at least one rider");
  return riders;
}

}  // namespace

// Runs the same checks on text already in memory; no file is opened.
std::vector<RiderDef> ParseRiders(const std::string& text, const std::string& fileName) {
  return ReadRiders(DataReader::Parse(text, fileName));
}

std::vector<RiderDef> LoadRiders(const std::filesystem::path& file) {
  return ReadRiders(DataReader::Load(file));
}

}  // namespace cranked
