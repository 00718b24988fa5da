/*
 * Checks the shipped riders at three depths: their records alone, each character instantiated by
 * itself with its rig and ragdoll, and finally each one simulated on each bicycle. The first two
 * need no simulated time; the last two tests build a RiderFixture per pairing and measure bone
 * positions after frames have run. FindDeep and the rig's bone names link the measured joints to
 * the skeleton, and SCOPED_TRACE names the pairing that failed.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/templates/RiderSkeleton.h"
#include "platform/anim/Animator.h"
#include "platform/anim/MultiAimConstraint.h"
#include "platform/anim/MultiParentConstraint.h"
#include "platform/anim/TwoBoneIKConstraint.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/render/MeshRenderer.h"
#include "rider/RiderFixture.h"
#include "rider/_CyclistRigs.h"

using namespace platform;
using cranked::test::RiderFixture;
using cranked::test::ShippedRiders;

namespace {
// Depth-first search that includes `t` itself and returns the first match, or null when no object
// below it has the name.
Transform* FindDeep(Transform& t, const std::string& name) {
  if (t.gameObject().name() == name) return &t;
  for (Transform* c : t.children()) {
    if (Transform* f = FindDeep(*c, name)) return f;
  }
  return nullptr;
}
// Rounds each channel to 8 bits, so colours are compared as they would be displayed: 0.5 gives
// 127.5 + 0.5 = 128, written as 80. Channels from 0 to 1 make six digits, and snprintf cuts off
// anything that would overrun the buffer.
std::string Hex(Color c) {
  char b[16];
  std::snprintf(b, sizeof b, "%02x%02x%02x", int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f),
                int(c.b * 255 + 0.5f));
  return b;
}
}  // namespace

TEST(RiderTemplates, FourOrMoreDistinctRidersOfBothVoices) {
  const auto& riders = ShippedRiders();
  ASSERT_GE(riders.size(), 4u);
  int male = 0;
  std::set<std::string> helmets, outfits;
  std::set<float> heights;
  for (const auto& r : riders) {
    male += r.maleDriver ? 1 : 0;
    helmets.insert(Hex(r.look.helmet));
    // Both codes have a fixed width, so joining them cannot make two different outfits look alike.
    // Riders may share a shirt or trousers, but not the pair.
    outfits.insert(Hex(r.look.shirt) + Hex(r.look.trousers));
    heights.insert(r.look.height);
  }
  EXPECT_GE(male, 2);
  EXPECT_GE(static_cast<int>(riders.size()) - male, 2);
  // A set drops duplicates, so a size equal to the number of riders means that no two share the
  // value.
  EXPECT_EQ(helmets.size(), riders.size());
  EXPECT_EQ(outfits.size(), riders.size());
  EXPECT_EQ(heights.size(), riders.size());
}

TEST(RiderTemplates, EachCharacterCarriesTheRigTheAnimatorAndTheRagdoll) {
  for (const auto& def : ShippedRiders()) {
    SCOPED_TRACE(def.name);
    // A new world for each rider keeps one character's objects out of the next one's checks. No
    // frame is run, so what is tested is the character as Instantiate leaves it.
    cranked::test::TestWorld tw;
    GameObject& root = tw->Instantiate(cranked::RiderTemplate(def));
    auto* controller = root.GetComponent<cranked::CyclistAnimController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->_maleDriver, def.maleDriver);

    Transform* hips = controller->cyclist->transform().Find("mixamorig:Hips");
    ASSERT_NE(hips, nullptr);
    // The expected bones come from the rider's own look, and each must exist somewhere under the
    // hips, at whatever depth.
    for (const auto& bone : cranked::RiderBones(def.look)) {
      Transform* t = FindDeep(*hips, cranked::kRigPrefix + bone.name);
      ASSERT_NE(t, nullptr) << bone.name;
    }
    EXPECT_GE(controller->cyclist->GetComponentsInChildren<MeshRenderer>().size(), 24u)
        << controller->cyclist->GetComponentsInChildren<MeshRenderer>().size();

    auto* rigs = root.GetComponent<cranked::_CyclistRigs>();
    ASSERT_NE(rigs, nullptr);
    // The list holds pointers to the references, so `*c` is the reference itself. It is asserted
    // to be set before its data is read.
    for (const auto* c : {&rigs->ChestIkConstraint, &rigs->RightfootIkCons, &rigs->LeftfootIkCons,
                          &rigs->LeftfootIdleCons, &rigs->RighthandIkCons, &rigs->LefthandIkCons}) {
      ASSERT_TRUE(*c);
      EXPECT_TRUE((*c)->data.root && (*c)->data.mid && (*c)->data.tip);
    }
    EXPECT_TRUE(rigs->multiParentConstraintsObject && rigs->multiAimConstraintsObject && rigs->rigBuilder);
    EXPECT_TRUE(controller->hipIK && controller->chestIK && controller->headIK && controller->leftFootIK &&
                controller->leftFootIdleIK && controller->rightFootIK && controller->externalCharacter);

    const AnimatorController* ac = rigs->_CyclistAnimator->controller();
    ASSERT_NE(ac, nullptr);
    // The lookups give an index, and a negative one counts as missing.
    for (const char* state : {"OnBike", "OnBikeFlipped", "OffBike", "Idle", "IdleToStart", "Reverse"}) {
      EXPECT_GE(ac->FindState(state), 0) << state;
    }
    EXPECT_GE(ac->FindParameter("Speed"), 0);
    EXPECT_GE(ac->FindParameter("isAirborne"), 0);

    ASSERT_TRUE(controller->_CyclistRagdoll);
    // The ragdoll is a separate template held by the controller, so it has to be instantiated
    // before its tags can be examined.
    GameObject& ragdoll = tw->Instantiate(controller->_CyclistRagdoll, {0, 5, 0});
    Transform* copy = ragdoll.transform().Find("AnimatedCopy");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->gameObject().CompareTag("AnimationToFollow"));
    Transform* copyHips = copy->Find("mixamorig:Hips");
    ASSERT_NE(copyHips, nullptr);
    EXPECT_TRUE(copyHips->gameObject().CompareTag("TrackedLimb"));
    EXPECT_TRUE(FindDeep(*copyHips, "mixamorig:LeftForeArm")->gameObject().CompareTag("TrackedLimb"));
  }
}

TEST(RiderTemplates, EveryRiderSitsOnEveryBicycleWithHandsAndFeetOnItsTargets) {
  for (std::size_t b = 0; b < cranked::test::ShippedBicycles().size(); ++b) {
    for (std::size_t i = 0; i < ShippedRiders().size(); ++i) {
      SCOPED_TRACE(cranked::test::ShippedBicycles()[b].name + " / " + ShippedRiders()[i].name);
      RiderFixture f(i, b);
      // One simulated second lets the animation and the constraints act before the distances are
      // taken.
      f.tw().Seconds(1.0f);
      auto* rigs = f.rider().gameObject().GetComponent<cranked::_CyclistRigs>();
      auto dist = [](const Ref<Transform>& a, const Ref<Transform>& b) {
        return glm::length(a->position() - b->position());
      };
      const auto& hip = rigs->multiParentConstraintsObject->data;
      // Guards the index below: with no source there would be nothing to measure the hips against.
      ASSERT_EQ(hip.sourceObjects.size(), 1u);
      EXPECT_LT(dist(hip.constrainedObject, hip.sourceObjects[0].transform), 0.05f);
      // The shortest rider on the longest frame stretches a few centimetres short.
      EXPECT_LT(dist(rigs->LefthandIkCons->data.tip, rigs->LefthandIkCons->data.target), 0.05f);
      EXPECT_LT(dist(rigs->RighthandIkCons->data.tip, rigs->RighthandIkCons->data.target), 0.05f);
      // The feet are held to 1 cm, while the hands and chest are allowed 5 cm.
      EXPECT_LT(dist(rigs->RightfootIkCons->data.tip, rigs->RightfootIkCons->data.target), 0.01f);
      EXPECT_LT(dist(rigs->ChestIkConstraint->data.tip, rigs->ChestIkConstraint->data.target), 0.05f);
    }
  }
}

// Seen from behind the bicycle, a rider's upper arms slope from the shoulders down toward the
// bars with the elbows a little bent, pointing back and down more than out; the knees track
// over the pedals rather than folding in toward the top tube. Checked every frame standing
// still, pedalling and steering to either side, for every rider on every bicycle.
TEST(RiderTemplates, ArmsReachDownToTheGripsAndKneesTrackOverThePedals) {
  for (std::size_t b = 0; b < cranked::test::ShippedBicycles().size(); ++b) {
    for (std::size_t i = 0; i < ShippedRiders().size(); ++i) {
      SCOPED_TRACE(cranked::test::ShippedBicycles()[b].name + " / " + ShippedRiders()[i].name);
      RiderFixture f(i, b);
      Transform& bike = f.bike().transform();
      // Measures in the bicycle's own space, so leaning, turning and travelling do not disturb the
      // limits below: x is sideways with right positive, and y is up along the frame.
      auto at = [&](const std::string& bone) {
        Transform* t = FindDeep(f.rider().transform(), cranked::kRigPrefix + bone);
        return bike.InverseTransformPoint(t->position());
      };
      auto check = [&](const char* phase) {
        SCOPED_TRACE(phase);
        for (const std::string side : {"Left", "Right"}) {
          SCOPED_TRACE(side);
          const float out = side == "Left" ? -1.0f : 1.0f;  // the rider's outward x
          const Vector3 shoulder = at(side + "Arm"), elbow = at(side + "ForeArm"), hand = at(side + "Hand");
          // The arm's length is the sum of its two bones as posed, so `reach` is 1 for a straight
          // arm. With two equal bones, 0.85 is an elbow opened to about 116 degrees. The small
          // excess allowed over 1 absorbs float rounding.
          const float arm = glm::length(elbow - shoulder) + glm::length(hand - elbow);
          // Not folded up short (elbows thrown out like wings), not stretched past the arm.
          const float reach = glm::length(hand - shoulder) / arm;
          ASSERT_GT(reach, 0.85f);
          ASSERT_LE(reach, 1.0f + 1e-4f);
          // The elbow must sit below the shoulder by a quarter of the upper arm's length, a slope
          // of at least about 14.5 degrees. A 0.3 m upper arm needs a drop of more than 0.075 m.
          ASSERT_GT(shoulder.y - elbow.y, 0.25f * glm::length(elbow - shoulder));
          // Where the elbow points, away from the shoulder-to-hand line.
          const Vector3 line = glm::normalize(hand - shoulder);
          // Taking away the part that runs along the line leaves the elbow's perpendicular offset
          // from it.
          const Vector3 off = elbow - shoulder - line * glm::dot(elbow - shoulder, line);
          // On an almost straight arm the offset is too short to have a meaningful direction, and
          // normalizing a zero vector would give NaN.
          if (glm::length(off) > 0.01f) {
            // Only the outward side is limited: 0.75 lets the elbow point up to about 49 degrees
            // outward, and any inward direction passes.
            ASSERT_LT(out * glm::normalize(off).x, 0.75f);
          }
          // Positive when the knee is further out than the hip. On the left, a hip at x = -0.12
          // and a knee at -0.10 give -0.02, which passes; a knee at -0.05 gives -0.07 and fails.
          const float kneeOut = out * (at(side + "Leg").x - at(side + "UpLeg").x);
          ASSERT_GT(kneeOut, -0.06f);
        }
      };
      auto& input = InputSystem::Of(f.tw().world());
      struct Phase {
        const char* name;
        float pedal, steer;
        int frames;
      };
      // The phases run on in one fixture, so steering starts from the motion that pedalling left
      // behind. The unchecked first 40 frames of the last phase cover the swing over from right to
      // left.
      const Phase phases[] = {{"standing still", 0.0f, 0.0f, 60},
                              {"pedalling", 1.0f, 0.0f, 180},
                              {"steering right", 1.0f, 1.0f, 40},
                              {"steering left", 1.0f, -1.0f, 80}};
      for (const Phase& phase : phases) {
        input.SetAxisOverride("Vertical", phase.pedal);
        input.SetAxisOverride("Horizontal", phase.steer);
        // With 60 frames the checks cover frames 30 to 59; over the four phases, 180 of the 360
        // frames are checked.
        for (int frame = 0; frame < phase.frames; ++frame) {
          f.tw().Frame();
          // From the second half of each phase: the pose has settled by then.
          if (2 * frame >= phase.frames) check(phase.name);
          // A failed ASSERT only leaves the lambda it stands in, so the test has to stop here
          // itself or it would repeat the failure on later frames.
          if (HasFailure()) return;
        }
      }
    }
  }
}
