#include <gtest/gtest.h>

#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/ConfigurableJoint.h"
#include "rider/RagdollJointConfig.h"
#include "rider/RagdollJointImitation.h"
#include "rider/RiderFixture.h"

using namespace platform;
using cranked::RagdollJointConfig;
using cranked::RagdollJointImitation;
using cranked::test::RiderFixture;

namespace {

Transform* FindDeep(Transform& t, const std::string& name) {
  if (t.gameObject().name() == name) return &t;
  for (Transform* c : t.children()) {
    if (Transform* f = FindDeep(*c, name)) return f;
  }
  return nullptr;
}

// A rider rolling at 6 m/s, and its ragdoll placed beside it 3 m up. Time stands still
// (scale 0) for the ragdoll's first frame so its set-up is seen before any physics step.
struct Thrown {
  RiderFixture f;
  GameObject* ragdoll = nullptr;
  RagdollJointImitation* imitation = nullptr;
  Transform* copy = nullptr;

  explicit Thrown(float multiplier, const std::function<void(Transform& copy)>& edit = {}) {
    f.Roll(6.0f);
    f.tw().Frames(5);
    Time::SetTimeScale(0.0f);
    ragdoll = &f.tw()->Instantiate(cranked::RagdollTemplate(cranked::test::ShippedRiders().at(0)), {2, 3, 7});
    imitation = ragdoll->GetComponent<RagdollJointImitation>();
    imitation->launchVelocityMultiplier = multiplier;
    copy = ragdoll->transform().Find("AnimatedCopy");
    if (edit) edit(*copy);
    f.tw().Frame();
  }
  RagdollJointConfig& Config(const char* bone) {
    return *FindDeep(ragdoll->transform(), bone)->gameObject().GetComponent<RagdollJointConfig>();
  }
};

}  // namespace

TEST(Ragdoll, SpawnedAtSpeedEveryBodyCarriesTheScaledBicycleVelocity) {
  for (float multiplier : {1.0f, 0.5f, 2.0f}) {
    Thrown t(multiplier);
    const Vector3 launch = t.f.body().velocity() * multiplier;
    ASSERT_GT(glm::length(t.f.body().velocity()), 3.0f);
    ASSERT_EQ(t.imitation->confJoints.size(), 11u);
    const auto bodies = t.ragdoll->GetComponentsInChildren<Rigidbody>();
    ASSERT_EQ(bodies.size(), 12u);  // the eleven jointed bones and the hips they hang from
    for (Rigidbody* body : bodies) {
      EXPECT_LT(glm::length(body->velocity() - launch), 1e-4f)
          << body->gameObject().name() << " x" << multiplier;
      EXPECT_EQ(body->solverIterations, 4);
      EXPECT_EQ(body->maxAngularVelocity, Rigidbody::kUnlimited);
    }
  }
}

TEST(Ragdoll, TakesTheRidersPlaceButKeepsItsOwnHeight) {
  Thrown t(1.0f);
  const Transform& rider = t.f.rider().transform();
  const Vector3 p = t.ragdoll->transform().position();
  EXPECT_NEAR(p.x, rider.position().x, 1e-4f);
  EXPECT_NEAR(p.z, rider.position().z, 1e-4f);
  EXPECT_NEAR(p.y, 3.0f, 1e-4f);
  EXPECT_LT(Angle(t.ragdoll->transform().rotation(), rider.rotation()), 0.01f);
}

TEST(Ragdoll, JointsFollowTheirNamesakeAndAJointWithoutOneStaysLimp) {
  // Untag the copy's left forearm; give the head a second tagged namesake later in the
  // hierarchy (under the right hand).
  GameObject* second = nullptr;
  Thrown t(1.0f, [&](Transform& copy) {
    FindDeep(copy, "mixamorig:LeftForeArm")->gameObject().SetTag("Untagged");
    second = &GameObject::Create("mixamorig:Head", FindDeep(copy, "mixamorig:RightHand"));
    second->SetTag("TrackedLimb");
  });
  RagdollJointConfig& limp = t.Config("mixamorig:LeftForeArm");
  EXPECT_FALSE(limp.target);
  EXPECT_EQ(limp.joint->slerpDrive.positionSpring, 0.0f);
  EXPECT_EQ(limp.joint->slerpDrive.positionDamper, 0.0f);

  RagdollJointConfig& head = t.Config("mixamorig:Head");
  EXPECT_EQ(head.target.get(), &second->transform());

  RagdollJointConfig& arm = t.Config("mixamorig:RightArm");
  EXPECT_EQ(arm.target.get(), FindDeep(*t.copy, "mixamorig:RightArm"));
  EXPECT_EQ(arm.joint->slerpDrive.positionSpring, t.imitation->Stiffness);
  EXPECT_EQ(arm.joint->slerpDrive.positionDamper, t.imitation->jointAngularDamping);
  EXPECT_EQ(arm.joint->slerpDrive.maximumForce, 2000.0f);
  EXPECT_EQ(arm.joint->rotationDriveMode, RotationDriveMode::Slerp);
  EXPECT_EQ(arm.joint->xMotion, ConfigurableJointMotion::Locked);
  EXPECT_TRUE(arm.onAnimatorIK);

  // Once time runs, the ragdoll falls under its drives without blowing up.
  Time::SetTimeScale(1.0f);
  t.f.tw().Seconds(1.0f);
  for (Rigidbody* body : t.ragdoll->GetComponentsInChildren<Rigidbody>()) {
    const Vector3 p = body->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_LT(glm::length(p - Vector3(2, 3, 7)), 20.0f);
  }

  // Switching the imitation off removes every joint's follower; the joints keep their drive.
  ConfigurableJoint* armJoint = arm.joint.get();
  t.imitation->SetEnabled(false);
  t.f.tw().Frame();
  EXPECT_TRUE(t.ragdoll->GetComponentsInChildren<RagdollJointConfig>().empty());
  EXPECT_EQ(armJoint->slerpDrive.positionSpring, t.imitation->Stiffness);
}
