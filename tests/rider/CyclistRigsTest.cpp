/*
 * Checks that a character's eight constraints can be pointed at a new set of targets after they
 * were already wired once. Character builds the bones, constraint holders and optional rig
 * builder; Targets makes eight transforms and Wire hands them over in order. The test wires two
 * sets in a row, compares every constraint with the second set, then runs a frame to see whether
 * the pose follows.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/anim/Animator.h"
#include "platform/anim/MultiAimConstraint.h"
#include "platform/anim/MultiParentConstraint.h"
#include "platform/anim/Rig.h"
#include "platform/anim/RigBuilder.h"
#include "platform/anim/TwoBoneIKConstraint.h"
#include "platform/core/GameObject.h"
#include "rider/_CyclistRigs.h"
#include "support/TestWorld.h"

using namespace platform;
using cranked::_CyclistRigs;

namespace {

// A character whose eight constraint holders sit under one rig; the chest chain is real
// (1 m + 1 m) so a frame shows whether the rebuilt rig uses the new target.
struct Character {
  // Members initialise in declaration order, so each parent must stay declared above the children
  // that use its transform.
  GameObject& root = GameObject::Create("character");
  GameObject& spine = GameObject::Create("spine", &root.transform());
  GameObject& spine1 = GameObject::Create("spine1", &spine.transform());
  GameObject& neck = GameObject::Create("neck", &spine1.transform());
  GameObject& rigObject = GameObject::Create("rig", &root.transform());
  _CyclistRigs& rigs = root.AddComponent<_CyclistRigs>();
  Animator& animator = root.AddComponent<Animator>();

  explicit Character(bool withBuilder) {
    // The chain starts out straight up, with the neck at (0, 2, 0), which is the pose expected
    // when nothing evaluates the rig.
    spine1.transform().SetLocalPosition({0, 1, 0});
    neck.transform().SetLocalPosition({0, 1, 0});
    auto holder = [&](const char* name) -> GameObject& {
      return GameObject::Create(name, &rigObject.transform());
    };
    rigs.multiParentConstraintsObject = holder("hip").AddComponent<MultiParentConstraint>();
    auto& chest = holder("chest").AddComponent<TwoBoneIKConstraint>();
    chest.data.root = spine.transform();
    chest.data.mid = spine1.transform();
    chest.data.tip = neck.transform();
    // Leaves the target's rotation out of the solve; the test looks at the neck's position.
    chest.data.targetRotationWeight = 0.0f;
    rigs.ChestIkConstraint = chest;
    rigs.RightfootIkCons = holder("rfoot").AddComponent<TwoBoneIKConstraint>();
    rigs.LeftfootIkCons = holder("lfoot").AddComponent<TwoBoneIKConstraint>();
    rigs.LeftfootIdleCons = holder("lidle").AddComponent<TwoBoneIKConstraint>();
    rigs.RighthandIkCons = holder("rhand").AddComponent<TwoBoneIKConstraint>();
    rigs.LefthandIkCons = holder("lhand").AddComponent<TwoBoneIKConstraint>();
    rigs.multiAimConstraintsObject = holder("head").AddComponent<MultiAimConstraint>();
    rigs._CyclistAnimator = animator;
    Rig& rig = rigObject.AddComponent<Rig>();
    if (withBuilder) {
      auto& builder = root.AddComponent<RigBuilder>();
      builder.layers.push_back({rig, true});
      rigs.rigBuilder = builder;
    }
  }
};

std::array<Transform*, 8> Targets(const char* prefix, float chestX) {
  std::array<Transform*, 8> t{};
  for (std::size_t i = 0; i < t.size(); ++i) {
    t[i] = &GameObject::Create(std::string(prefix) + std::to_string(i)).transform();
  }
  // Index 1 is the chest target. At (1, 1, 0) or (-1, 1, 0) it is about 1.41 m from the spine,
  // within the chain's 2 m reach, so the neck can get there exactly.
  t[1]->SetPosition({chestX, 1, 0});
  return t;
}

void Wire(_CyclistRigs& rigs, const std::array<Transform*, 8>& t) {
  // The order is hip, chest, right foot, left foot, idle left foot, right hand, left hand, head.
  // All share one type, so a swap would compile and show up only in the checks below.
  rigs.SetIkTransforms(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]);
}

}  // namespace

TEST(CyclistRigs, RewiringReplacesSourcesAndTargetsWithOrWithoutBuilder) {
  for (bool withBuilder : {true, false}) {
    // Declared before the character so that its objects have a world to be created in.
    cranked::test::TestWorld tw;
    Character c(withBuilder);
    // The first frame runs before any wiring, so both calls act on a rig that is already up.
    tw.Frame();
    Wire(c.rigs, Targets("a", 1.0f));
    auto second = Targets("b", -1.0f);
    Wire(c.rigs, second);

    const auto& hip = c.rigs.multiParentConstraintsObject->data.sourceObjects;
    const auto& head = c.rigs.multiAimConstraintsObject->data.sourceObjects;
    // One source, not two: the second call has to replace the first target instead of adding to
    // it.
    ASSERT_EQ(hip.size(), 1u) << withBuilder;
    ASSERT_EQ(head.size(), 1u);
    EXPECT_EQ(hip[0].transform.get(), second[0]);
    EXPECT_FLOAT_EQ(hip[0].weight, 1.0f);
    EXPECT_EQ(head[0].transform.get(), second[7]);
    EXPECT_EQ(c.rigs.ChestIkConstraint->data.target.get(), second[1]);
    EXPECT_EQ(c.rigs.RightfootIkCons->data.target.get(), second[2]);
    EXPECT_EQ(c.rigs.LeftfootIkCons->data.target.get(), second[3]);
    EXPECT_EQ(c.rigs.LeftfootIdleCons->data.target.get(), second[4]);
    EXPECT_EQ(c.rigs.RighthandIkCons->data.target.get(), second[5]);
    EXPECT_EQ(c.rigs.LefthandIkCons->data.target.get(), second[6]);
    EXPECT_TRUE(c.animator.enabled());
    EXPECT_TRUE(c.animator.isActiveAndEnabled());

    tw.Frame();
    if (withBuilder) {  // the rebuilt rig bends the chest chain to the new target
      // A rig still using the first target would leave the neck near (1, 1, 0), 2 m away from this
      // point.
      EXPECT_LT(glm::length(c.neck.transform().position() - Vector3(-1, 1, 0)), 1e-3f);
    } else {  // no rig evaluates: the chain keeps its pose
      EXPECT_LT(glm::length(c.neck.transform().position() - Vector3(0, 2, 0)), 1e-6f);
    }
  }
}
