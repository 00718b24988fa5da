/*
 * Rides one bicycle through a fixed keyboard script in a simulated world and judges the result.
 * The bicycle's definition is loaded and checked first, then the test track, the bicycle and the
 * scripted input are set up before the first frame. Each frame advances the world by 1/60 s and
 * folds speed, tilt, wheel height and heading into a Report, with the clock deciding which phase a
 * sample belongs to. The Report is then printed and its verdict becomes the exit code.
 */
#include "app/BikeTest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "bicycle/BicycleController.h"
#include "content/loaders/BicycleData.h"
#include "content/loaders/DataPaths.h"
#include "content/scenes/GameScenes.h"
#include "content/templates/BicycleTemplates.h"
#include "content/templates/RiderTemplates.h"
#include "content/track/BikeTestTrack.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInput.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "race/GameManager.h"

namespace cranked {
namespace {

// Seconds of the script; the phases below read them.
constexpr float kHopAt = 6.0f, kHopRelease = 6.25f, kTurnFrom = 8.0f, kTurnTo = 9.5f, kBrakeFrom = 9.5f,
                kEnd = 16.0f;

// The times repeat the constants above as literals, so change both together; otherwise the
// measurements look at the wrong part of the ride. LeftShift is never released, and S stays down
// until the end.
const char* kScript = R"([
  {"t": 0.0, "key": "W", "down": true},
  {"t": 0.0, "key": "LeftShift", "down": true},
  {"t": 6.0, "key": "Space", "down": true},
  {"t": 6.25, "key": "Space", "down": false},
  {"t": 8.0, "key": "D", "down": true},
  {"t": 9.5, "key": "D", "down": false},
  {"t": 9.5, "key": "W", "down": false},
  {"t": 9.5, "key": "S", "down": true}
])";

struct Report {
  std::string name;
  float topSpeed = 0, maxSpeed = 0, speedBeforeHop = 0, hopHeight = 0, headingChange = 0;
  // stopTime stays at -1 until the bicycle has come to rest, and passed() reads a negative value
  // as a ride that never stopped.
  float stopTime = -1, maxRoll = 0, maxPitch = 0, maxRollRate = 0;
  bool upright = true;
  bool passed() const {
    // Steady: the frame's roll never whips round (pedalling sway and turn-ins stay far below).
    return upright && maxRollRate < 200.0f && speedBeforeHop > 0.9f * topSpeed && hopHeight > 0.2f &&
           headingChange > 20.0f && stopTime >= 0.0f;
  }
};

// Maps an angle to its signed offset from zero, so a lean reported as 350 degrees counts as -10
// and not as a huge tilt.
float Signed(float deg) { return platform::DeltaAngle(0.0f, deg); }

}  // namespace

int RunBikeTest(int bikeIndex, bool jsonReport) {
  std::vector<BicycleDef> defs;
  try {
    CheckGameData();
    defs = LoadBicycles(DataFile("bicycles.json"));
  } catch (const DataError& e) {
    std::fprintf(stderr, "cranked: %s\n", e.what());
    return 2;
  }
  if (bikeIndex < 0 || bikeIndex >= static_cast<int>(defs.size())) {
    std::fprintf(stderr, "bike-test: no bicycle %d (there are %zu)\n", bikeIndex, defs.size());
    return 2;
  }
  const BicycleDef& def = defs[static_cast<std::size_t>(bikeIndex)];

  platform::World world(platform::WorldOptions{1, true});
  BikeTestTrack track = BikeTestTrack::Build();
  platform::GameObject& root =
      world.Instantiate(BicycleTemplate(def, RiderTemplates()), BikeTestTrack::Spawn(BikeTestTrack::kFlat),
                        platform::kIdentityRotation);
  auto* bike = root.GetComponent<BicycleController>();
  auto* body = root.GetComponent<platform::Rigidbody>();
  track.gameManager->_currentCycle = bike;
  platform::ScriptedInput::Parse(kScript, "bike-test script")->AttachTo(world);

  Report r;
  r.name = def.name;
  r.topSpeed = def.topSpeed;
  const float frame = 1.0f / 60.0f;
  float lastHeading = 0.0f, lastRoll = 0.0f;
  // Time is computed from the frame number, so rounding does not add up over the roughly 960
  // frames of the 16 seconds.
  for (int i = 0; static_cast<float>(i) * frame < kEnd; ++i) {
    world.Frame(frame);
    const float t = static_cast<float>(world.clock().time);
    const platform::Transform& tr = root.transform();
    const platform::Vector3 e = platform::eul(tr.rotation());
    const float speed = glm::length(body->velocity());
    const float roll = Signed(e.z), pitch = Signed(e.x);
    r.maxSpeed = std::max(r.maxSpeed, speed);
    // Overwritten each frame until the hop key goes down, so it ends as the speed in the last
    // frame before that.
    if (t < kHopAt) r.speedBeforeHop = speed;
    // Upright: never rolled or pitched past 40°; steady: roll rate stays sane on the ground.
    r.maxRoll = std::max(r.maxRoll, std::fabs(roll));
    r.maxPitch = std::max(r.maxPitch, std::fabs(pitch));
    // The first frame has no earlier roll to compare with. Dividing by the frame time gives
    // degrees per second: a change of 2 degrees in one frame is 120, and the limit of 200 is
    // reached at about 3.3.
    if (i > 0)
      r.maxRollRate = std::max(r.maxRollRate, std::fabs(platform::DeltaAngle(lastRoll, roll)) / frame);
    lastRoll = roll;
    if (t >= kHopRelease && t < kHopRelease + 1.2f) {
      // Clearance of the lower wheel's bottom above the ground.
      float low = 1e9f;
      // Taking the lower wheel means both must leave the ground: with the front at 0.5 m and the
      // rear at 0.3 m, the frame counts as 0.3. Heights are measured from y = 0, so the hop has to
      // happen where the ground lies at that level.
      for (auto* w : {bike->fPhysicsWheel.get(), bike->rPhysicsWheel.get()}) {
        const float radius = w->GetComponent<platform::SphereCollider>()->radius();
        low = std::min(low, w->transform().position().y - radius);
      }
      r.hopHeight = std::max(r.hopHeight, low);
    }
    // Heading turned from the start of the turn to its end, summed frame by frame.
    if (t > kTurnFrom && t <= kTurnTo) r.headingChange += platform::DeltaAngle(lastHeading, e.y);
    // Updated on every frame, not just during the turn, so the first turning frame is compared
    // with the one right before it.
    lastHeading = e.y;
    // The check for a negative stopTime keeps the first frame below 0.3 m/s; later frames cannot
    // move it.
    if (t > kBrakeFrom && r.stopTime < 0.0f && speed < 0.3f) r.stopTime = t - kBrakeFrom;
  }
  // Has to come before passed() is called, because upright starts out true. The peaks cover the
  // whole ride, including the time in the air.
  r.upright = r.maxRoll < 40.0f && r.maxPitch < 40.0f;

  if (jsonReport) {
    nlohmann::json j = {{"bike", bikeIndex},
                        {"name", r.name},
                        {"topSpeed", r.topSpeed},
                        {"maxSpeed", r.maxSpeed},
                        {"speedBeforeHop", r.speedBeforeHop},
                        {"hopHeight", r.hopHeight},
                        {"headingChange", r.headingChange},
                        {"stopTime", r.stopTime},
                        {"maxRoll", r.maxRoll},
                        {"maxPitch", r.maxPitch},
                        {"maxRollRate", r.maxRollRate},
                        {"upright", r.upright},
                        {"passed", r.passed()}};
    std::printf("%s\n", j.dump().c_str());
  } else {
    // The last word reflects tilt alone: a ride that hops too low still prints "upright", and only
    // the exit code tells that it failed.
    std::printf(
        "bike %d %s: top %.2f of %.2f m/s, hop %.2f m at %.2f m/s, turn %.1f deg, stop %.2f s, "
        "max roll %.1f, max pitch %.1f, roll rate %.0f deg/s, %s\n",
        bikeIndex, r.name.c_str(), r.maxSpeed, r.topSpeed, r.hopHeight, r.speedBeforeHop, r.headingChange,
        r.stopTime, r.maxRoll, r.maxPitch, r.maxRollRate, r.upright ? "upright" : "FELL");
  }
  return r.passed() ? 0 : 1;
}

}  // namespace cranked
