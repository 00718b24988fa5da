#include <gtest/gtest.h>

#include <vector>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/MultiAimConstraint.h"
#include "platform/anim/MultiParentConstraint.h"
#include "platform/anim/Rig.h"
#include "platform/anim/RigBuilder.h"
#include "platform/anim/TwoBoneIKConstraint.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// A character with a two-segment arm (root at the origin, 1 m + 1 m straight
// up), a rig object holding the constraint, and a free target object. With
// `twists`, each segment has a bone half-way along it turned about the arm's
// axis (as twist bones are), so mid and tip are not children of the bones
// above them in the chain.
struct ArmFixture {
  cranked::test::TestWorld tw;
  GameObject& character = GameObject::Create("character");
  GameObject& root = GameObject::Create("root", &character.transform());
  GameObject& mid = GameObject::Create("mid", &root.transform());
  GameObject& tip = GameObject::Create("tip", &mid.transform());
  GameObject& rigObject = GameObject::Create("rig", &character.transform());
  GameObject& holder = GameObject::Create("armIK", &rigObject.transform());
  GameObject& target = GameObject::Create("target");
  Rig& rig = rigObject.AddComponent<Rig>();
  TwoBoneIKConstraint& ik = holder.AddComponent<TwoBoneIKConstraint>();
  RigBuilder* builder = nullptr;

  explicit ArmFixture(bool twists = false) {
    mid.transform().SetLocalPosition({0, 1, 0});
    tip.transform().SetLocalPosition({0, 1, 0});
    if (twists) {
      GameObject& upper = GameObject::Create("upperTwist", &root.transform());
      GameObject& lower = GameObject::Create("lowerTwist", &mid.transform());
      upper.transform().SetLocalPosition({0, 0.5f, 0});
      upper.transform().SetLocalRotation(rot(0, 40, 0));
      lower.transform().SetLocalPosition({0, 0.5f, 0});
      lower.transform().SetLocalRotation(rot(0, -70, 0));
      mid.transform().SetParent(&upper.transform(), false);
      mid.transform().SetLocalPosition({0, 0.5f, 0});
      tip.transform().SetParent(&lower.transform(), false);
      tip.transform().SetLocalPosition({0, 0.5f, 0});
    }
    ik.data.root = root.transform();
    ik.data.mid = mid.transform();
    ik.data.tip = tip.transform();
    ik.data.target = target.transform();
    ik.data.targetRotationWeight = 0.0f;
    builder = &character.AddComponent<RigBuilder>();
    builder->layers.push_back({rig, true});
    builder->Build();
  }
  Vector3 Tip() const { return tip.transform().position(); }
};

float Distance(Vector3 a, Vector3 b) { return glm::length(a - b); }

}  // namespace

TEST(TwoBoneIK, ReachesReachableTargetsAndPointsAtOthers) {
  struct Case {
    Vector3 target;
    bool reachable;
  };
  const Case cases[] = {
      {{1, 1, 0}, true},  {{0.5f, 1.2f, 0.3f}, true}, {{0, 0.3f, 0.2f}, true}, {{-1.2f, 0.4f, -0.9f}, true},
      {{3, 3, 0}, false}, {{0, -5, 1}, false},
  };
  for (const bool twists : {false, true}) {
    for (const Case& c : cases) {
      ArmFixture f(twists);
      f.target.transform().SetPosition(c.target);
      f.target.transform().SetRotation(rot(10, 20, 30));
      f.ik.data.targetRotationWeight = 1.0f;
      // Several frames: the solution must not drift or accumulate on itself.
      f.tw.Frames(3);
      SCOPED_TRACE(twists ? "with twist bones" : "plain chain");
      if (c.reachable) {
        EXPECT_LT(Distance(f.Tip(), c.target), 0.001f) << c.target.x << "," << c.target.y;
      } else {
        Vector3 dir = glm::normalize(c.target);
        EXPECT_LT(Distance(f.Tip(), dir * 2.0f), 0.001f) << c.target.x << "," << c.target.y;
        EXPECT_LT(Distance(f.mid.transform().position(), dir), 0.001f);
      }
      EXPECT_LT(Angle(f.tip.transform().rotation(), rot(10, 20, 30)), 0.05f);
    }
  }
}

TEST(TwoBoneIK, HintChoosesBendSideAndTipTakesTargetRotation) {
  ArmFixture f;
  GameObject& hint = GameObject::Create("hint");
  hint.transform().SetPosition({0, 1, -3});
  f.ik.data.hint = hint.transform();
  f.ik.data.targetRotationWeight = 1.0f;
  f.target.transform().SetPosition({0, 1.5f, 0});
  f.target.transform().SetRotation(rot(10, 20, 30));
  f.tw.Frame();
  EXPECT_LT(Distance(f.Tip(), {0, 1.5f, 0}), 0.001f);
  EXPECT_LT(f.mid.transform().position().z, -0.5f);  // bent toward the hint
  EXPECT_LT(Angle(f.tip.transform().rotation(), rot(10, 20, 30)), 0.05f);
}

TEST(TwoBoneIK, ConstraintAndRigWeightsBlendFromTheAnimatedPose) {
  // Effective weight = constraint weight x rig weight: each pair must land at
  // the same place, 0 leaves the recorded pose and values outside [0, 1] are
  // clamped.
  struct Case {
    float constraint, rig;
    float effective;
  };
  const Case cases[] = {{0, 1, 0}, {1, 0, 0},  {0.5f, 1, 0.5f}, {1, 0.5f, 0.5f},
                        {2, 1, 1}, {-1, 1, 0}, {1, 1, 1}};
  for (const Case& c : cases) {
    ArmFixture f;
    f.target.transform().SetPosition({2, 0, 0});  // arm swings 90 degrees
    f.ik.SetWeight(c.constraint);
    f.rig.SetWeight(c.rig);
    f.tw.Frames(2);
    // The tip moves along the arc from straight up (0) to pointing along +x
    // (1).
    float angle = glm::degrees(std::atan2(f.Tip().x, f.Tip().y));
    EXPECT_NEAR(angle, 90.0f * c.effective, 0.1f) << c.constraint << " x " << c.rig;
    EXPECT_NEAR(glm::length(f.Tip()), 2.0f, 1e-3f);
  }
}

TEST(MultiParent, FollowsWeightedSourcesAndKeepsBuildOffset) {
  cranked::test::TestWorld tw;
  GameObject& character = GameObject::Create("character");
  GameObject& hips = GameObject::Create("hips", &character.transform());
  GameObject& rigObject = GameObject::Create("rig", &character.transform());
  auto& mp = GameObject::Create("hipIK", &rigObject.transform()).AddComponent<MultiParentConstraint>();
  GameObject& a = GameObject::Create("a");
  GameObject& b = GameObject::Create("b");
  a.transform().SetPosition({0, 1, 0});
  b.transform().SetPosition({4, 1, 0});
  hips.transform().SetPosition({0, 1.5f, 0});
  mp.data.constrainedObject = hips.transform();
  mp.data.sourceObjects = {{a.transform(), 1.0f}};
  auto& builder = character.AddComponent<RigBuilder>();
  builder.layers.push_back({rigObject.AddComponent<Rig>(), true});
  builder.Build();

  // One source with the build-time offset (0.5 m above): the hips ride along as
  // a child.
  a.transform().SetPosition({2, 0, 3});
  a.transform().SetRotation(rot(0, 90, 0));
  tw.Frame();
  EXPECT_LT(Distance(hips.transform().position(), {2, 0.5f, 3}), 1e-4f);
  EXPECT_LT(Angle(hips.transform().rotation(), rot(0, 90, 0)), 0.05f);

  // Replacing the sources rebinds without an explicit build; weights 1 : 3 with
  // no offset.
  mp.data.maintainPositionOffset = mp.data.maintainRotationOffset = false;
  mp.data.sourceObjects = {{a.transform(), 1.0f}, {b.transform(), 3.0f}};
  tw.Frame();
  EXPECT_LT(Distance(hips.transform().position(), Vector3(2, 0, 3) * 0.25f + Vector3(4, 1, 0) * 0.75f),
            1e-4f);
}

TEST(MultiAim, PointsAimAxisAtSourcesWithUpKept) {
  cranked::test::TestWorld tw;
  GameObject& character = GameObject::Create("character");
  GameObject& head = GameObject::Create("head", &character.transform());
  GameObject& rigObject = GameObject::Create("rig", &character.transform());
  auto& aim = GameObject::Create("headIK", &rigObject.transform()).AddComponent<MultiAimConstraint>();
  GameObject& look = GameObject::Create("look");
  look.transform().SetPosition({3, 0, 3});
  aim.data.constrainedObject = head.transform();
  aim.data.sourceObjects = {{look.transform(), 1.0f}};
  auto& builder = character.AddComponent<RigBuilder>();
  builder.layers.push_back({rigObject.AddComponent<Rig>(), true});
  builder.Build();
  tw.Frame();
  Vector3 fwd = head.transform().forward();
  EXPECT_LT(Distance(fwd, glm::normalize(Vector3(1, 0, 1))), 1e-4f);
  EXPECT_GT(head.transform().up().y, 0.9999f);

  aim.SetWeight(0.5f);  // half way from the recorded pose (forward +z) to the aim
  tw.Frame();
  EXPECT_NEAR(glm::degrees(std::atan2(head.transform().forward().x, head.transform().forward().z)), 22.5f,
              0.05f);
}

TEST(TwoBoneIK, KeptRotationOffsetAddsTheTargetsTurnsToTheTipsPose) {
  ArmFixture f;
  f.tip.transform().SetLocalRotation(rot(30, 0, 0));  // the tip's own pose at build time
  f.target.transform().SetPosition({0, 2, 0});
  f.ik.data.targetRotationWeight = 1.0f;
  f.ik.data.maintainTargetRotationOffset = true;
  f.ik.Bind();  // what the builder does when the rig is built
  f.target.transform().SetRotation(rot(0, 90, 0));
  f.tw.Frame();
  EXPECT_LT(Angle(f.tip.transform().rotation(), rot(0, 90, 0) * rot(30, 0, 0)), 0.05f);
}

// Rigs on demand: a frame's constraints, evaluated when something reads the pose, give bit for
// bit the pose the animation phase gives them (with the weights of that frame, not later
// ones); a frame nobody reads is never evaluated; a builder switched off with a frame pending
// keeps that frame's constrained pose.
TEST(RigBuilder, OnDemandGivesTheEagerPoseWheneverItIsRead) {
  enum Read { kNone, kPose, kSwitchOff };
  struct Step {
    Vector3 target;
    float weight;
    Read read;
  };
  const std::vector<Step> steps = {
      {{1, 1, 0}, 1.0f, kPose},
      {{0.9f, 1.1f, 0.2f}, 1.0f, kNone},
      {{0.5f, 1.2f, 0.3f}, 0.6f, kPose},
      {{-1, 0.5f, 0.4f}, 1.0f, kNone},
      {{-1.2f, 0.4f, -0.9f}, 0.8f, kSwitchOff},
      {{0.2f, 1.5f, 1}, 1.0f, kPose},
      {{3, 3, 0}, 1.0f, kSwitchOff},
  };
  struct Pose {
    Quaternion root, mid, tip;
    bool operator==(const Pose&) const = default;
  };
  const auto ride = [&](bool onDemand) {
    ArmFixture f;
    AnimationSystem::Of(f.tw.world()).SetRigsOnDemand(onDemand);
    f.ik.data.targetRotationWeight = 1.0f;
    const auto pose = [&] {
      return Pose{f.root.transform().localRotation(), f.mid.transform().localRotation(),
                  f.tip.transform().localRotation()};
    };
    std::vector<Pose> read;
    for (const Step& s : steps) {
      f.target.transform().SetPosition(s.target);
      f.target.transform().SetRotation(rot(20.0f * s.target.x, 10, 5.0f * s.target.z));
      f.ik.SetWeight(s.weight);
      f.tw.Frame();
      f.ik.SetWeight(0.3f);  // after the frame: the pose read is still the frame's
      if (s.read == kPose) {
        AnimationSystem::Of(f.tw.world()).PoseRigs();
        read.push_back(pose());
      } else if (s.read == kSwitchOff) {
        f.character.SetActive(false);
        read.push_back(pose());
        f.character.SetActive(true);
      } else if (onDemand) {
        EXPECT_TRUE(f.builder->pending());
        EXPECT_EQ(f.root.transform().localRotation(), kIdentityRotation)
            << "an unread frame is left unevaluated";
      }
    }
    return read;
  };
  const std::vector<Pose> eager = ride(false), onDemand = ride(true);
  ASSERT_EQ(eager.size(), onDemand.size());
  for (std::size_t i = 0; i < eager.size(); ++i) {
    EXPECT_TRUE(eager[i] == onDemand[i]) << "read " << i;
    EXPECT_NE(eager[i].root, kIdentityRotation) << "read " << i << " was evaluated at all";
  }
}
