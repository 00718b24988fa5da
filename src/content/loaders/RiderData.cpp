#include "content/loaders/RiderData.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "content/loaders/DataReader.h"

namespace cranked {
namespace {

// A [low, high] pair with low <= high.
platform::Vector2 Range(const DataReader& n, const std::string& key) {
  const DataReader v = n.At(key);
  if (!v.node().is_array() || v.Size() != 2) n.Fail(key, "expected [low, high]");
  const platform::Vector2 r(v.At(0).AsNumber(), v.At(1).AsNumber());
  if (r.x > r.y) n.Fail(key, "low must not exceed high");
  return r;
}

RiderDef ReadRider(const DataReader& n) {
  RiderDef r;
  r.name = n.String("name");
  if (r.name.empty()) n.Fail("name", "must not be empty");
  r.maleDriver = n.Bool("maleDriver");
  r.walkSpeed = n.Positive("walkSpeed");

  const DataReader look = n.At("look");
  RiderLook& l = r.look;
  l.height = look.Positive("height");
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

  const DataReader ik = n.At("ik");
  RiderIkTuning& t = r.ik;
  t.chestIKRange = Range(ik, "chestIKRange");
  t.hipIKRange = Range(ik, "hipIKRange");
  t.headIKRange = Range(ik, "headIKRange");
  t.hipVerticalOscillation = ik.Number("hipVerticalOscillation");
  t.hipMovementAggression = ik.Number("hipMovementAggression");
  t.hipHorizontalCounterRotation = ik.Number("hipHorizontalCounterRotation");
  t.chestVerticalOscillation = ik.Number("chestVerticalOscillation");
  t.chestHorizontalCounterRotation = ik.Number("chestHorizontalCounterRotation");
  t.chestMovementAggression = ik.Number("chestMovementAggression");
  t.centered = ik.Number("centered");
  const DataReader noise = ik.At("noise");
  t.noise.useNoise = noise.Bool("useNoise");
  t.noise.noiseRange = noise.NonNegative("noiseRange");
  t.noise.speedScale = t.noise.useNoise ? noise.Positive("speedScale") : noise.NonNegative("speedScale");
  const DataReader damp = ik.At("bodyDamping");
  BodyDampingProperties& b = t.bodyDamping;
  b.useBodyDamping = damp.Bool("useBodyDamping");
  b.chestDampAmount = damp.Number("chestDampAmount");
  b.chestDampTime = damp.NonNegative("chestDampTime");
  b.hipDampAmount = damp.Number("hipDampAmount");
  b.hipDampTime = damp.NonNegative("hipDampTime");
  b.chestCurveIn = damp.Number("chestCurveIn");
  b.impactIntensity = damp.Number("impactIntensity");
  b.impactDamping = damp.NonNegative("impactDamping");

  const DataReader rag = n.At("ragdoll");
  const float mass = rag.Positive("bodyPartMass");
  if (mass != std::floor(mass)) rag.Fail("bodyPartMass", "must be a whole number");
  r.ragdoll.bodyPartMass = static_cast<int>(mass);
  r.ragdoll.jointAngularDamping = rag.NonNegative("jointAngularDamping");
  r.ragdoll.Stiffness = rag.NonNegative("Stiffness");
  r.ragdoll.launchVelocityMultiplier = rag.NonNegative("launchVelocityMultiplier");
  return r;
}

std::vector<RiderDef> ReadRiders(const DataReader& doc) {
  std::vector<RiderDef> riders;
  for (const DataReader& r : doc.Items("riders")) riders.push_back(ReadRider(r));
  if (riders.empty()) doc.At("riders").Fail("needs at least one rider");
  return riders;
}

}  // namespace

std::vector<RiderDef> ParseRiders(const std::string& text, const std::string& fileName) {
  return ReadRiders(DataReader::Parse(text, fileName));
}

std::vector<RiderDef> LoadRiders(const std::filesystem::path& file) { return ReadRiders(DataReader::Load(file)); }

}  // namespace cranked
