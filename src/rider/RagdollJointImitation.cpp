/*
 * Makes a physical ragdoll follow an animated copy of the same skeleton. Start finds the riding
 * character and the tagged copy, moves this object to the rider's place, then collects bones and
 * joints before pairing them, an order the pairing depends on because it reads the two collected
 * lists. Ragdoll bones, rider bones and copy bones are matched by object name alone. The joint
 * list is kept after setup, since OnDisable uses it to find the components it has to remove.
 */
#include "rider/RagdollJointImitation.h"

#include "bicycle/BicycleController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "rider/CyclistAnimController.h"
#include "rider/RagdollJointConfig.h"

namespace cranked {

namespace {
constexpr const char* kHipsBone = "mixamorig:Hips";

// Depth-first, the transform itself first: the hierarchy order.
template <class F>
void Walk(platform::Transform& t, F&& visit) {
  visit(t);
  // Hands the callable down as an lvalue, so one visitor serves the whole tree and whatever it
  // captures by reference builds up across it. The visitors below leave the child lists alone,
  // which this loop relies on while it iterates.
  for (platform::Transform* c : t.children()) Walk(*c, visit);
}
}  // namespace

void RagdollJointImitation::Start() {
  platform::World& world = gameObject().world();
  bicycleController = world.FindObjectOfType<BicycleController>();
  if (bicycleController) {
    if (auto* rider = bicycleController->gameObject().GetComponentInChildren<CyclistAnimController>(true)) {
      CharacterCopyPosition = rider->gameObject();
    }
  }
  for (platform::Transform* t : world.FindObjectsOfType<platform::Transform>()) {
    if (t->gameObject().CompareTag("AnimationToFollow")) {
      CharacterCopyAnimations = t->gameObject();
      break;
    }
  }
  // Horizontal place and heading of the rider; the ragdoll keeps its own spawn height.
  if (CharacterCopyPosition) {
    const platform::Transform& rider = CharacterCopyPosition->transform();
    const platform::Vector3 p = rider.position();
    transform().SetPositionAndRotation({p.x, transform().position().y, p.z}, rider.rotation());
  }
  PopulateArrays();
  AddJointFollowScript();
}

// Empties both lists first, so a repeated call rebuilds them instead of appending duplicates.
// Without an animated copy, or without a hips bone in it, the bone list stays empty while the
// ragdoll's own joints and bodies are still set up.
void RagdollJointImitation::PopulateArrays() {
  allAnimTrans.clear();
  confJoints.clear();
  animRoot = nullptr;
  if (CharacterCopyAnimations) {
    platform::Transform* hips = nullptr;
    Walk(CharacterCopyAnimations->transform(), [&](platform::Transform& t) {
      // The walk cannot stop early, so the null test keeps the first match in hierarchy order. The
      // copy's own root is left out even if it bears the bone's name.
      if (!hips && &t != &CharacterCopyAnimations->transform() && t.gameObject().name() == kHipsBone)
        hips = &t;
    });
    animRoot = hips;
  }
  if (platform::Transform* root = animRoot.get()) {
    Walk(*root, [&](platform::Transform& t) {
      if (t.gameObject().CompareTag(limbTag)) allAnimTrans.emplace_back(&t);
    });
  }
  platform::Vector3 launch{0, 0, 0};
  // Without a bicycle or its body the launch stays zero and the ragdoll starts at rest. A velocity
  // of (0, 0, 8) with a multiplier of 1.5 launches every body at (0, 0, 12).
  if (bicycleController && bicycleController->rb) {
    launch = bicycleController->rb->velocity() * launchVelocityMultiplier;
  }
  // Every body is launched, the unjointed root of the chain (the hips) included: launching
  // only the jointed ones would leave the root behind and tear the ragdoll apart.
  Walk(transform(), [&](platform::Transform& t) {
    auto* joint = t.gameObject().GetComponent<platform::ConfigurableJoint>();
    if (joint) {
      confJoints.emplace_back(joint);
      joint->projectionMode = platform::JointProjectionMode::PositionAndRotation;
      joint->projectionDistance = 5.0f;
      joint->projectionAngle = 5.0f;
    }
    if (auto* body = t.gameObject().GetComponent<platform::Rigidbody>()) {
      body->solverIterations = 4;
      body->SetMass(static_cast<float>(bodyPartMass));
      body->SetVelocity(launch);
      body->maxAngularVelocity = platform::Rigidbody::kUnlimited;
    }
  });
}

void RagdollJointImitation::AddJointFollowScript() {
  for (const auto& ref : confJoints) {
    platform::ConfigurableJoint* joint = ref.get();
    if (!joint) continue;
    // Added before the bone search, so a joint with no bone of its name still gets the component,
    // with that component's default settings and target.
    auto& config = joint->gameObject().AddComponent<RagdollJointConfig>();
    for (const auto& bone : allAnimTrans) {
      if (bone && bone->gameObject().name() == joint->gameObject().name()) {
        config.torqueForce = Stiffness;
        config.angularDamping = jointAngularDamping;
        config.target = bone;  // a later bone of the same name replaces an earlier one
      }
    }
  }
}

// Two passes whose order matters: the ragdoll first takes the rider's local rotations, and the
// second pass hands the result on to the animated copy. Only local rotations are written, so bone
// positions stay as they were.
void RagdollJointImitation::CopyInitialPositions() {
  std::vector<platform::Transform*> jointed;
  Walk(transform(), [&](platform::Transform& t) {
    if (t.gameObject().GetComponent<platform::ConfigurableJoint>() || t.gameObject().name() == kHipsBone) {
      jointed.push_back(&t);
    }
  });
  if (CharacterCopyPosition) {
    for (platform::Transform* mine : jointed) {
      Walk(CharacterCopyPosition->transform(), [&](platform::Transform& t) {
        if (t.gameObject().name() == mine->gameObject().name()) mine->SetLocalRotation(t.localRotation());
      });
    }
  }
  if (CharacterCopyAnimations) {
    for (platform::Transform* mine : jointed) {
      // Hips without a joint took part in the first pass but are skipped here, so the copy's hips
      // keep the rotation they had.
      if (!mine->gameObject().GetComponent<platform::ConfigurableJoint>()) continue;
      Walk(CharacterCopyAnimations->transform(), [&](platform::Transform& t) {
        if (t.gameObject().name() == mine->gameObject().name()) t.SetLocalRotation(mine->localRotation());
      });
    }
  }
}

void RagdollJointImitation::OnDisable() {
  for (const auto& ref : confJoints) {
    if (!ref) continue;
    if (auto* config = ref->gameObject().GetComponent<RagdollJointConfig>()) {
      platform::GameObject::Destroy(*config);
    }
  }
}

}  // namespace cranked
