#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bicycle/BicycleController.h"
#include "bicycle/BicycleStatus.h"
#include "content/loaders/DataReader.h"
#include "content/loaders/TrackData.h"
#include "content/track/TrackBuilder.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Environment.h"
#include "props/AirEffect.h"
#include "props/MaterialOffsetController.h"
#include "props/OffsetChanger.h"
#include "props/RampRotation.h"
#include "props/RotateObj.h"
#include "race/LevelHandler.h"
#include "race/MegaStuntModeHandler.h"
#include "race/TrackPath.h"
#include "support/BikeFixture.h"
#include "support/RideFixture.h"
#include "support/TestWorld.h"

using namespace platform;
using namespace cranked;

namespace {

struct Built {
  test::TestWorld tw;
  GameObject* root = nullptr;
  TrackPath* path = nullptr;
  explicit Built(const Template& t) {
    root = &tw->Instantiate(t);
    path = root->GetComponent<TrackPath>();
    tw.Frame();
  }
  std::vector<std::string> Tags() const {
    std::vector<std::string> tags;
    for (auto* c : root->GetComponentsInChildren<BoxCollider>(true)) {
      if (c->isTrigger()) tags.push_back(c->gameObject().tag());
    }
    return tags;
  }
};

int Count(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<int>(std::count(v.begin(), v.end(), s));
}

}  // namespace

TEST(TrackBuilder, EveryTrackFileLoadsWithOneFinishAndCheckpointsInOrder) {
  // Each built track is compared with its own file: the checkpoints the designer placed are
  // exactly the ones the built track holds, so a level added or edited needs no test change.
  struct Case {
    std::string label;  // names the track in failure messages
    Template tmpl;
    bool stunt;
    int checkpoints;
  };
  std::vector<Case> cases;
  {
    const TrackDefinition def = LoadTrackDefinition(StuntTrackFile());
    cases.push_back({"stunt track (" + StuntTrackFile().string() + ")", StuntTrackTemplate(), true,
                     def.checkpointCount()});
  }
  for (int level = 1; level <= CareerLevelCount(); ++level) {
    const TrackDefinition def = LoadTrackDefinition(CareerLevelFile(level));
    cases.push_back({"level " + std::to_string(level) + " (" + CareerLevelFile(level).string() + ")",
                     CareerLevelTemplate(level), false, def.checkpointCount()});
  }
  for (const Case& c : cases) {
    EXPECT_GT(c.checkpoints, 0) << c.label << ": the file places no checkpoint";
    Built b(c.tmpl);
    ASSERT_NE(b.path, nullptr) << c.label;
    const auto tags = b.Tags();
    EXPECT_EQ(Count(tags, "CheckPoint"), c.checkpoints)
        << c.label << ": checkpoint triggers built vs. in the file";
    EXPECT_EQ(Count(tags, c.stunt ? "MegaFinishLine" : "FinishLine"), 1) << c.label;
    EXPECT_EQ(Count(tags, "StuntTrack"), Count(tags, "StuntFalse")) << c.label;
    // Checkpoints come before the finish along the line, in order.
    float last = -1.0f;
    int seen = 0;
    for (const auto& m : b.path->markers) {
      if (m.kind == TrackPath::Marker::Kind::Checkpoint) {
        EXPECT_GT(m.distance, last) << c.label << ": checkpoint " << seen + 1 << " out of order";
        last = m.distance;
        ++seen;
      }
      if (m.kind == TrackPath::Marker::Kind::Finish) {
        EXPECT_GT(m.distance, last) << c.label << ": finish before the last checkpoint";
        EXPECT_EQ(seen, c.checkpoints)
            << c.label << ": checkpoints on the line before the finish vs. in the file";
      }
    }
    if (c.stunt) {
      ASSERT_TRUE(MegaStuntModeHandler::Instance);
      EXPECT_EQ(MegaStuntModeHandler::Instance->_reward, 5000);
      EXPECT_EQ(MegaStuntModeHandler::Instance->TitleText.size(), 10u);
    } else {
      ASSERT_TRUE(LevelHandler::Instance);
      EXPECT_GT(LevelHandler::Instance->LevelReward, 0);
    }
  }
}

TEST(TrackBuilder, TheLineNeverCrossesItselfAndTheSurfaceIsUnderIt) {
  std::vector<Template> tracks = {StuntTrackTemplate()};
  for (int level = 1; level <= CareerLevelCount(); ++level) tracks.push_back(CareerLevelTemplate(level));
  for (const Template& t : tracks) {
    Built b(t);
    const auto& s = b.path->samples;
    // Samples far apart along the line stay apart on the ground.
    for (std::size_t i = 0; i < s.size(); i += 4) {
      for (std::size_t j = i + 1; j < s.size(); j += 4) {
        if (s[j].distance - s[i].distance < 60.0f) continue;
        const Vector3 d = s[j].position - s[i].position;
        const float flat = std::hypot(d.x, d.z);
        EXPECT_GT(flat, s[i].width + 6.0f) << t.name << " at " << s[i].distance << " and " << s[j].distance;
      }
    }
    // A ray down onto the centre line finds the riding surface right there.
    // Hurdle bars stand over the line, and a gap's lip is the surface's last edge.
    auto nearHurdleOrLip = [&](float d) {
      for (const auto& m : b.path->markers) {
        const bool marked =
            m.kind == TrackPath::Marker::Kind::Hurdle || m.kind == TrackPath::Marker::Kind::Gap;
        if (marked && std::abs(m.distance - d) < 0.5f) return true;
      }
      return false;
    };
    // No sharp crest along the riding surface: convex kinks kick wheels up, so they are rounded.
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
      if (!s[i - 1].surface || !s[i].surface || !s[i + 1].surface) continue;
      auto farSide = [&](float d) {  // where a gap's far side begins, the surface restarts
        for (const auto& m : b.path->markers) {
          if (m.kind == TrackPath::Marker::Kind::Gap && std::abs(m.distance + m.length - d) < 0.5f)
            return true;
        }
        return false;
      };
      if (nearHurdleOrLip(s[i].distance) || farSide(s[i].distance) || farSide(s[i + 1].distance)) continue;
      auto slope = [&](std::size_t a, std::size_t c) {
        return (s[c].position.y - s[a].position.y) / (s[c].distance - s[a].distance);
      };
      EXPECT_LT(slope(i - 1, i) - slope(i, i + 1), 0.12f) << t.name << " crest at " << s[i].distance;
    }
    for (std::size_t i = 0; i + 1 < s.size(); i += 3) {
      if (!s[i].surface || nearHurdleOrLip(s[i].distance)) continue;
      // A little off the line: the line itself runs along the mesh's shared edges.
      const Vector3 side = glm::cross(Vector3(0, 1, 0), s[i].forward) * 0.8f + s[i].forward * 0.1f;
      const Vector3 above = b.path->WorldPosition(s[i]) + side + Vector3(0.0f, 3.0f, 0.0f);
      RaycastHit hit;
      ASSERT_TRUE(Physics::Raycast(above, {0, -1, 0}, hit, 10.0f)) << t.name << " at " << s[i].distance;
      EXPECT_NEAR(hit.point.y, b.path->WorldPosition(s[i]).y, 0.25f) << t.name << " at " << s[i].distance;
      EXPECT_GT(hit.point.y, -0.3f) << t.name << " at " << s[i].distance;  // the track, not the ground
      // Near both edges too, banked curves included: the ground must never show through (or
      // stand up through) the surface, so a ray finds the surface's own mesh there.
      for (float edge : {-1.0f, 1.0f}) {
        const Vector3 across =
            glm::cross(Vector3(0, 1, 0), s[i].forward) * (edge * (s[i].width * 0.5f - 0.3f));
        RaycastHit edgeHit;
        ASSERT_TRUE(Physics::Raycast(
            b.path->WorldPosition(s[i]) + across + s[i].forward * 0.1f + Vector3(0.0f, 3.0f, 0.0f),
            {0, -1, 0}, edgeHit, 10.0f));
        EXPECT_NE(dynamic_cast<platform::MeshCollider*>(edgeHit.collider.get()), nullptr)
            << t.name << " at " << s[i].distance << ", edge " << edge << ": "
            << edgeHit.transform()->gameObject().name();
      }
    }
  }
}

// Every bicycle, ridden by the autopilot from a long run-up (the fastest arrive near their top
// speed), climbs onto a narrow bridge, crosses it and comes down again with both wheels on the
// surface, its heading close to the line's and its frame well inside the railings. A wheel
// lifted off the slope (a frame pulled nose-down on the climb) or off the crest (one bent too
// sharply for the speed) leaves the bicycle on its front wheel alone, and it slews round into
// a railing.
TEST(TrackBuilder, EveryBicycleRidesOverABridgeWithBothWheelsDownAlongTheLine) {
  const TrackDefinition bridge = ParseTrackDefinition(R"({"name": "Bridge", "about": "x", "reward": 100,
      "parTime": 60, "width": 7,
      "pieces": [{"type": "straight", "length": 80},
                 {"type": "ramp", "length": 18, "rise": 3, "railings": true},
                 {"type": "bridge", "length": 30, "width": 4.5},
                 {"type": "ramp", "length": 18, "rise": -3, "railings": true},
                 {"type": "straight", "length": 20}, {"type": "finish"}]})",
                                                      "bridge.json");
  const Template track{"Bridge", [&](GameObject& root) { BuildTrack(bridge, root); }};
  const float from = 80.0f, to = 80.0f + 18.0f + 30.0f + 18.0f;  // the ramps and the deck
  for (std::size_t bike = 0; bike < test::ShippedBicycles().size(); ++bike) {
    test::RideFixture ride(track, static_cast<int>(bike), 0);
    BicycleController& b = ride.bike();
    const BicycleStatus* status = b.gameObject().GetComponent<BicycleStatus>();
    struct Worst {
      float value, at;
    } lift{0.0f, 0.0f}, turn{0.0f, 0.0f}, room{99.0f, 0.0f};
    bool thrown = false;
    for (int frame = 0; frame < 60 * 60 && ride.progress() < to + 5.0f; ++frame) {
      ride.tw().Frame();
      thrown |= status && status->dislodged;
      const Vector3 p = b.transform().position();
      const TrackPath::Sample& s = ride.path().samples[ride.path().Nearest(p)];
      if (s.distance < from || s.distance > to) continue;
      for (const Ref<GameObject>& wheel : {b.fPhysicsWheel, b.rPhysicsWheel}) {
        RaycastHit hit;
        const Vector3 center = wheel->transform().position();
        if (!Physics::Raycast(center, {0, -1, 0}, hit, 5.0f)) continue;
        // Along the surface's normal: on a slope the centre of a touching wheel stands
        // higher above the surface than its radius.
        const float up = hit.distance * hit.normal.y - wheel->GetComponent<SphereCollider>()->radius();
        if (up > lift.value) lift = {up, s.distance};
      }
      const Vector3 line = ride.path().WorldDirection(s.forward);
      Vector3 heading = b.transform().forward();
      heading.y = 0.0f;
      const float degrees =
          std::acos(std::clamp(glm::dot(glm::normalize(heading), line), -1.0f, 1.0f)) * 57.29578f;
      if (degrees > turn.value) turn = {degrees, s.distance};
      Vector3 off = p - ride.path().WorldPosition(s);
      off.y = 0.0f;
      const float inside = s.width * 0.5f - std::abs(glm::dot(off, glm::cross(Vector3(0, 1, 0), line)));
      if (inside < room.value) room = {inside, s.distance};
    }
    EXPECT_GT(ride.progress(), to) << "bicycle " << bike << " did not get over the bridge";
    EXPECT_FALSE(thrown) << "bicycle " << bike;
    EXPECT_LT(lift.value, 0.015f) << "bicycle " << bike << ": a wheel rose " << lift.value << " m at "
                                  << lift.at << " m";
    EXPECT_LT(turn.value, 10.0f) << "bicycle " << bike << " turned " << turn.value << " degrees at "
                                 << turn.at << " m";
    EXPECT_GT(room.value, 1.0f) << "bicycle " << bike << " ran to the railing at " << room.at << " m";
  }
}

TEST(TrackData, BrokenFilesNameTheFileThePathAndTheReason) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"name":"x","about":"y","reward":1,"pieces":[{"type":"loop"},{"type":"finish"}]})",
       "t.json: /pieces/0/type: \"loop\" is not one of"},
      {R"({"name":"x","about":"y","reward":1,"pieces":[{"type":"straight","length":-2},{"type":"finish"}]})",
       "t.json: /pieces/0/length: -2 is out of range (expected above 0, at most 200)"},
      {R"({"name":"x","about":"y","reward":1,"pieces":[{"type":"straight","length":5}]})",
       "t.json: /pieces: must hold exactly one finish, found 0"},
      {R"({"name":"x","about":"y","reward":1,"pieces":[{"type":"finish"},{"type":"straight","length":5}]})",
       "t.json: /pieces: must end with the finish"},
      {R"({"name":"x","about":"y","pieces":[{"type":"finish"}]})", "t.json: /reward: missing"},
      {R"({"name":"x","about":"y","reward":1,"pieces":[{"type":"stuntEnd"},{"type":"finish"}]})",
       "t.json: /pieces/0: no stunt section is open"},
      {R"({"name":"x","about":"y","reward":1,"pieces":[{"type":"wind","length":8},{"type":"finish"}]})",
       "t.json: /pieces/0/force: missing"},
      {R"({"name":"x", "about":)", "t.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    try {
      ParseTrackDefinition(c.json, "t.json");
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(TrackBuilder, AWindPieceLiftsOverTheStretchAfterIt) {
  test::TestWorld tw;
  const TrackDefinition def = ParseTrackDefinition(
      R"({"name":"w","about":"a","reward":1,"pieces":[{"type":"straight","length":20},
          {"type":"wind","length":12,"force":80},{"type":"kicker","length":4,"rise":1},
          {"type":"gap","length":8},{"type":"straight","length":20},{"type":"finish"}]})",
      "w.json");
  GameObject& root = GameObject::Create("Track");
  BuildTrack(def, root);
  tw.Frame();
  const auto zones = root.GetComponentsInChildren<AirEffect>();
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(zones[0]->direction, AirEffect::Direction::Upward);
  EXPECT_EQ(zones[0]->upwardForce, 80.0f);
  const auto* box = zones[0]->gameObject().GetComponent<BoxCollider>();
  ASSERT_TRUE(box && box->isTrigger());
  // Inside: the gap's middle, a metre up (20 + 4 + 4 m along); outside: before the zone.
  auto inside = [&](float along, float up) {
    const Vector3 local = zones[0]->transform().InverseTransformPoint({0.0f, up, along}) - box->center();
    const Vector3 half = box->size() * 0.5f;
    return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
  };
  EXPECT_TRUE(inside(28.0f, 1.0f));
  EXPECT_FALSE(inside(15.0f, 1.0f));
  EXPECT_FALSE(inside(40.0f, 1.0f));
}

TEST(TrackBuilder, EachThemeLightsItsOwnSkyAndGrowsItsProps) {
  struct Case {
    const char* theme;
    bool sea;  // a scrolling sea
  } cases[] = {{"park", false}, {"canyon", false}, {"harbour", true}, {"city", false}, {"snow", false}};
  std::vector<std::uint32_t> horizons;
  for (const auto& c : cases) {
    test::TestWorld tw;
    TrackDefinition def = LoadTrackDefinition(CareerLevelFile(1));
    def.theme = c.theme;
    GameObject& root = GameObject::Create("Track");
    BuildTrack(def, root);
    tw.Frame();
    const auto* env = root.GetComponent<Environment>();
    ASSERT_NE(env, nullptr) << c.theme;
    const Color h = env->settings.skyHorizonColor;
    horizons.push_back(static_cast<std::uint32_t>(h.r * 255) << 16 |
                       static_cast<std::uint32_t>(h.g * 255) << 8 | static_cast<std::uint32_t>(h.b * 255));
    EXPECT_FALSE(root.GetComponentsInChildren<RotateObj>().empty()) << c.theme;
    EXPECT_FALSE(root.GetComponentsInChildren<OffsetChanger>().empty()) << c.theme;
    EXPECT_EQ(!root.GetComponentsInChildren<MaterialOffsetController>().empty(), c.sea) << c.theme;
  }
  std::sort(horizons.begin(), horizons.end());
  EXPECT_EQ(std::unique(horizons.begin(), horizons.end()), horizons.end()) << "two themes share a sky";
}

// A headless build leaves out what is only drawn and nothing else: every object but the
// drawn tiles, where it stands, and every collider are those of a drawn build of the same
// track, in every theme (each scatters different things from the same draws).
TEST(TrackBuilder, AHeadlessBuildHasTheDrawnBuildsObjectsAndColliders) {
  struct Build {
    std::vector<std::string> objects, colliders;
    std::size_t tiles = 0;
  };
  auto build = [](const char* theme, bool visuals) {
    test::TestWorld tw(1, visuals);
    TrackDefinition def = LoadTrackDefinition(CareerLevelFile(4));
    def.theme = theme;
    GameObject& root = GameObject::Create("Track");
    BuildTrack(def, root);
    tw.Frame();
    auto at = [](const Transform& t) {
      const Vector3 p = t.position();
      return t.gameObject().name() + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
             std::to_string(p.z);
    };
    Build b;
    for (Transform* t : root.GetComponentsInChildren<Transform>(true)) {
      if (t->gameObject().name().ends_with("Tile"))
        ++b.tiles;
      else
        b.objects.push_back(at(*t));
    }
    for (Collider* c : root.GetComponentsInChildren<Collider>(true))
      b.colliders.push_back(at(c->transform()));
    return b;
  };
  for (const char* theme : {"park", "canyon", "harbour", "city", "snow"}) {
    SCOPED_TRACE(theme);
    const Build drawn = build(theme, true), headless = build(theme, false);
    EXPECT_EQ(headless.objects, drawn.objects);
    EXPECT_EQ(headless.colliders, drawn.colliders);
    EXPECT_GT(drawn.tiles, 0u);
    EXPECT_EQ(headless.tiles, 0u);
  }
}

TEST(TrackBuilder, ATurntableStandsBesideTheLineWithItsRampOnIt) {
  for (int level : {8, 13}) {
    Built b(CareerLevelTemplate(level));
    const auto tables = b.root->GetComponentsInChildren<RampRotation>();
    ASSERT_EQ(tables.size(), 1u) << "level " << level;
    const Vector3 at = tables[0]->transform().position();
    const auto& line = b.path->samples[b.path->Nearest(at)];
    EXPECT_GT(glm::length(at - b.path->WorldPosition(line)), line.width * 0.5f + 3.0f) << "level " << level;
    // Its deck and kicker are solid, and turn with it.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(at + tables[0]->transform().forward() * 1.5f + Vector3(0, 3, 0), {0, -1, 0},
                                 hit, 5.0f));
    EXPECT_GT(hit.point.y, 0.3f) << "the kicker's slope";
  }
}

TEST(TrackData, TheCareerGrowsInRewardAndEachLevelSaysWhatItTeaches) {
  int lastReward = 0;
  for (int level = 1; level <= CareerLevelCount(); ++level) {
    const TrackDefinition d = LoadTrackDefinition(CareerLevelFile(level));
    EXPECT_GT(d.reward, lastReward) << "level " << level;
    lastReward = d.reward;
    EXPECT_FALSE(d.about.empty()) << "level " << level;
    EXPECT_EQ(std::fmod(d.parTime, 5.0f), 0.0f) << "level " << level << ": par " << d.parTime;
    if (level > 1) {
      EXPECT_GE(d.checkpointCount(), 2) << "level " << level;
      EXPECT_LE(d.checkpointCount(), 6) << "level " << level;
    }
  }
}

TEST(TrackData, AMissingLevelFileThrowsWhenItsTemplateIsInstantiated) {
  test::TestWorld tw;
  const Template missing = CareerLevelTemplate(99);
  EXPECT_THROW(tw->Instantiate(missing), DataError);
  EXPECT_EQ(GameObject::Find("Level99"), nullptr);
}

// Ground is solid wherever it is drawn, and it reaches well beyond where the riding area
// ends: a rider who leaves the area at top speed is sent back (2 s later) long before the
// scenery's edge. Far from the line, a ray down meets the ground or, where hills are drawn,
// the hills at their drawn height.
TEST(TrackBuilder, TheDrawnGroundIsSolidWellBeyondTheRidingArea) {
  for (const Template& t : {CareerLevelTemplate(1), CareerLevelTemplate(4), StuntTrackTemplate()}) {
    SCOPED_TRACE(t.name);
    Built b(t);
    const auto* hills = b.root->GetComponentInChildren<HeightfieldCollider>();
    ASSERT_NE(hills, nullptr);
    int onHills = 0;
    for (float d = 0.0f; d < b.path->length(); d += 40.0f) {
      const TrackPath::Sample s = b.path->At(d);
      const Vector3 right(s.forward.z, 0.0f, -s.forward.x);
      for (float side : {-120.0f, -60.0f, 60.0f, 120.0f}) {
        const Vector3 p = b.path->WorldPosition(s) + b.path->WorldDirection(right * side);
        const std::size_t near = b.path->Nearest(p);
        if (glm::length(b.path->WorldPosition(b.path->samples[near]) - p) < 55.0f)
          continue;  // near another part
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vector3(p.x, 200.0f, p.z), {0, -1, 0}, hit)) << d << " " << side;
        const Vector3 local = hills->transform().InverseTransformPoint(p);
        const float drawn =
            hills->transform().TransformPoint({local.x, hills->SampleHeight(local.x, local.z), local.z}).y;
        EXPECT_NEAR(hit.point.y, std::max(drawn, b.path->WorldPosition(b.path->samples[0]).y - 0.1f), 0.1f)
            << d << " " << side;
        if (hit.collider.get() == hills) ++onHills;
      }
    }
    EXPECT_GT(onHills, 0) << "some of it hills";
  }
}
