/*
 * Turns rider definitions into templates whose lambdas build a GameObject hierarchy when they run.
 * BuildRider lays out the riding skeleton, hangs IK constraints on its bones, adds a second
 * skeleton for walking, and then wires everything into scripts on the root. It also hands the
 * animation controller a RagdollTemplate, so the ragdoll is built separately, from the same
 * definition. BuildRagdoll uses the same bone prefix and riding pose as the riding model, then
 * adds bodies, joints and an animated copy. Bones come first in both builders, because the later
 * steps look them up by name and keep pointers to them.
 */
#include "content/templates/RiderTemplates.h"

#include <algorithm>

#include "content/loaders/DataPaths.h"
#include "content/templates/BicycleTemplates.h"
#include "content/templates/RiderAnimations.h"
#include "content/templates/RiderSkeleton.h"
#include "platform/anim/Animator.h"
#include "platform/anim/MultiAimConstraint.h"
#include "platform/anim/MultiParentConstraint.h"
#include "platform/anim/Rig.h"
#include "platform/anim/RigBuilder.h"
#include "platform/anim/TwoBoneIKConstraint.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "rider/CyclistAnimController.h"
#include "rider/ProceduralIKHandler.h"
#include "rider/RagdollJointImitation.h"
#include "rider/WalkingCharacter.h"
#include "rider/_CyclistRigs.h"

namespace cranked {

using platform::GameObject;
using platform::Transform;
using platform::TwoBoneIKConstraint;
using platform::Vector3;

// The look is ignored, so riders of any height rest at the same offset. The riding skeleton and
// its animator controller use the whole vector, the ragdoll just its y.
platform::Vector3 SeatedHips(const RiderLook&) {
  // The bicycle's hip target sits this far above and behind its rider spawn point.
  return {0.0f, 0.08f, -0.02f};
}

namespace {

// Keeps the walker's bone names apart from the riding model's, as both skeletons hang under one
// root. The skeleton and the walker's animator controller must get the same prefix.
const std::string kWalkerPrefix = "walker:";

// Adds a two-bone IK to the holder and fills in its bones, bend hint and rotation weight. No
// target is assigned here. A null hint is passed for the chest, which has no bend direction to
// steer.
TwoBoneIKConstraint& Chain(GameObject& holder, Transform* root, Transform* mid, Transform* tip,
                           Transform* hint, float rotationWeight) {
  auto& ik = holder.AddComponent<TwoBoneIKConstraint>();
  ik.data.root = root;
  ik.data.mid = mid;
  ik.data.tip = tip;
  ik.data.hint = hint;
  ik.data.targetRotationWeight = rotationWeight;
  return ik;
}

// Creates an empty child whose position is in the parent's local space, so the hint moves and
// turns with that bone.
Transform& Hint(const char* name, Transform& parent, Vector3 position) {
  GameObject& g = GameObject::Create(name, &parent);
  g.transform().SetLocalPosition(position);
  return g.transform();
}

void BuildRider(GameObject& root, const RiderDef& def) {
  const RiderLook& look = def.look;
  // Scale against a 1.75 m rider: at 1.925 m, s is 1.1 and the 0.7 m forward knee offset below
  // becomes 0.77 m.
  const float s = look.height / 1.75f;

  // The riding model, resting in the seated pose.
  GameObject& model = GameObject::Create("Model", &root.transform());
  const auto bones = BuildSkeleton(model.transform(), look, kRigPrefix, SeatedHips(look));
  ApplyRidingPose(bones, look);
  DressSkeleton(bones, look);
  // Looks a bone up by its unprefixed name. Hips and Spine2 are dereferenced straight away below,
  // so the skeleton has to contain them.
  auto bone = [&](const char* name) { return Bone(bones, look, name); };

  // Bend hints ride on the body: the knees forward and in line with the pedals, the elbows
  // down the back and a little out, so the upper arms slope from the shoulders to the bars.
  Transform& hips = *bone("Hips");
  Transform& chest = *bone("Spine2");
  // With hips 0.3 m wide and s = 1, the hints sit 0.15 + 0.06 = 0.21 m either side of the centre,
  // a little wider than the hip joints.
  const float kneeX = 0.5f * look.hipWidth + 0.06f * s;
  Transform& leftKnee = Hint("LeftKneeHint", hips, {-kneeX, -0.1f * s, 0.7f * s});
  Transform& rightKnee = Hint("RightKneeHint", hips, {kneeX, -0.1f * s, 0.7f * s});
  const float elbowX = 0.5f * look.shoulderWidth + 0.05f * s;
  Transform& leftElbow = Hint("LeftElbowHint", chest, {-elbowX, -0.25f * s, -0.1f * s});
  Transform& rightElbow = Hint("RightElbowHint", chest, {elbowX, -0.25f * s, -0.1f * s});

  // The rig: hip, chest, feet, hands and head, evaluated in this order.
  GameObject& rigObject = GameObject::Create("Rig", &root.transform());
  platform::Rig& rig = rigObject.AddComponent<platform::Rig>();
  // Gives a constraint its own child object, so that the animation controller can be handed the
  // object while _CyclistRigs gets the component.
  auto holder = [&](const char* name) -> GameObject& {
    return GameObject::Create(name, &rigObject.transform());
  };
  GameObject& hipHolder = holder("HipIK");
  auto& hip = hipHolder.AddComponent<platform::MultiParentConstraint>();
  hip.data.constrainedObject = hips;
  // With both offsets off, the hips take the source's pose itself instead of keeping their
  // starting distance from it.
  hip.data.maintainPositionOffset = false;
  hip.data.maintainRotationOffset = false;
  GameObject& chestHolder = holder("ChestIK");
  // The chest keeps its riding lean and takes the turns the IK handler gives its target.
  auto& chestIk = Chain(chestHolder, bone("Spine"), bone("Spine2"), bone("Neck"), nullptr, 1.0f);
  chestIk.data.maintainTargetRotationOffset = true;
  GameObject& leftFootHolder = holder("LeftFootIK");
  // A rotation weight of 0.7 turns the foot most of the way to its target's rotation and leaves
  // the rest to the animation.
  auto& leftFoot =
      Chain(leftFootHolder, bone("LeftUpLeg"), bone("LeftLeg"), bone("LeftFoot"), &leftKnee, 0.7f);
  GameObject& leftIdleHolder = holder("LeftFootIdleIK");
  // Drives the same three bones and hint as LeftFootIK and comes after it in the rig. Its rotation
  // weight is 0, so it places the foot without turning it.
  auto& leftIdle =
      Chain(leftIdleHolder, bone("LeftUpLeg"), bone("LeftLeg"), bone("LeftFoot"), &leftKnee, 0.0f);
  GameObject& rightFootHolder = holder("RightFootIK");
  auto& rightFoot =
      Chain(rightFootHolder, bone("RightUpLeg"), bone("RightLeg"), bone("RightFoot"), &rightKnee, 0.7f);
  // Both hands use rotation weight 0: the arm reaches for the target, but the hand keeps its
  // animated rotation. Their holders go into no variable because the controller is given just the
  // other six; the hands are reached through _CyclistRigs.
  auto& leftHand =
      Chain(holder("LeftHandIK"), bone("LeftArm"), bone("LeftForeArm"), bone("LeftHand"), &leftElbow, 0.0f);
  auto& rightHand = Chain(holder("RightHandIK"), bone("RightArm"), bone("RightForeArm"), bone("RightHand"),
                          &rightElbow, 0.0f);
  GameObject& headHolder = holder("HeadIK");
  auto& head = headHolder.AddComponent<platform::MultiAimConstraint>();
  head.data.constrainedObject = bone("Head");
  // The head's local +z is the side turned toward the aim source, with +y as its up direction.
  head.data.aimAxis = {0, 0, 1};
  head.data.upAxis = {0, 1, 0};

  // The character on foot, hidden while riding.
  GameObject& walker = GameObject::Create("Walker", &root.transform());
  // This skeleton gets no ApplyRidingPose and starts from a standing hip height, unlike the riding
  // model.
  const auto walkerBones =
      BuildSkeleton(walker.transform(), look, kWalkerPrefix, {0, StandingHipsHeight(look), 0});
  DressSkeleton(walkerBones, look);
  auto& walkerAnim = walker.AddComponent<platform::Animator>();
  walkerAnim.SetController(WalkerAnimatorController(kWalkerPrefix));
  auto& walking = walker.AddComponent<WalkingCharacter>();
  walking.walkSpeed = def.walkSpeed;
  walking.animator = walkerAnim;
  // Clears the bicycle and ragdoll bits from the default mask, so neither the parked bicycle nor a
  // thrown body counts as ground. A layer numbered 8, for example, would clear bit 0x100.
  walking.groundLayers =
      platform::Physics::kDefaultRaycastLayers & ~(1u << kBicycleLayer) & ~(1u << kRagdollLayer);
  walker.SetActive(false);

  // The scripts on the root.
  auto& animator = root.AddComponent<platform::Animator>();
  // Takes the same SeatedHips as the skeleton above, so that a change to the resting position
  // reaches the model and its animation together.
  animator.SetController(RiderAnimatorController(look, SeatedHips(look)));
  auto& builder = root.AddComponent<platform::RigBuilder>();
  // The flag marks the layer as active. The rig's constraints take effect through this list, so a
  // rig left out of it would not be evaluated.
  builder.layers.push_back({rig, true});

  // Holds typed references to all eight constraints, plus the animator and rig builder, for
  // scripts that change targets or weights.
  auto& rigs = root.AddComponent<_CyclistRigs>();
  rigs.multiParentConstraintsObject = hip;
  rigs.ChestIkConstraint = chestIk;
  rigs.RightfootIkCons = rightFoot;
  rigs.LeftfootIkCons = leftFoot;
  rigs.LeftfootIdleCons = leftIdle;
  rigs.RighthandIkCons = rightHand;
  rigs.LefthandIkCons = leftHand;
  rigs.multiAimConstraintsObject = head;
  rigs._CyclistAnimator = animator;
  rigs.rigBuilder = builder;

  auto& controller = root.AddComponent<CyclistAnimController>();
  controller._maleDriver = def.maleDriver;
  controller.hipIK = hipHolder;
  controller.chestIK = chestHolder;
  controller.leftFootIK = leftFootHolder;
  controller.leftFootIdleIK = leftIdleHolder;
  controller.rightFootIK = rightFootHolder;
  controller.headIK = headHolder;
  controller.cyclist = model;
  controller.externalCharacter = walker;
  // Stores a recipe, not an object: the ragdoll's bones and bodies come into being when this
  // template is instantiated.
  controller._CyclistRagdoll = RagdollTemplate(def);

  auto& ik = root.AddComponent<ProceduralIKHandler>();
  const RiderIkTuning& t = def.ik;
  ik.chestIKRange = t.chestIKRange;
  ik.hipIKRange = t.hipIKRange;
  ik.headIKRange = t.headIKRange;
  ik.hipVerticalOscillation = t.hipVerticalOscillation;
  ik.hipMovementAggression = t.hipMovementAggression;
  ik.hipHorizontalCounterRotation = t.hipHorizontalCounterRotation;
  ik.chestVerticalOscillation = t.chestVerticalOscillation;
  ik.chestHorizontalCounterRotation = t.chestHorizontalCounterRotation;
  ik.chestMovementAggression = t.chestMovementAggression;
  ik.centered = t.centered;
  ik.noiseProperties = t.noise;
  ik.bodyDampingProperties = t.bodyDamping;
  // The tuning above is copied from the rider's data, but the reach is worked out from the body's
  // measurements, so it follows a changed look without retuning.
  ik.reachBody = ReachBodyOf(look);
}

// Reaches the children present at the time of the call; anything parented later keeps its own
// layer.
void SetLayerRecursively(Transform& t, int layer) {
  t.gameObject().SetLayer(layer);
  for (Transform* c : t.children()) SetLayerRecursively(*c, layer);
}

// Bones of the ragdoll that carry a body, with the bone their capsule reaches toward and its
// radius for an average build (m), and the swing limit of their joint (degrees).
struct RagdollPart {
  const char* bone;
  const char* toward;
  float radius;
  // Zero marks the free root, which gets no joint. Other values are the full swing about x and
  // twice the swing about y and z.
  float limit;
};
// Parents must stand before their children. BuildRagdoll joins a part to the nearest ancestor that
// already has a body, so with LeftForeArm listed before LeftArm the forearm would be tied to the
// torso instead of the upper arm.
constexpr RagdollPart kRagdollParts[] = {
    {"Hips", "Spine", 0.12f, 0.0f},
    {"Spine", "Spine2", 0.12f, 30.0f},
    {"Spine2", "Neck", 0.13f, 30.0f},
    {"Head", "HeadTop_End", 0.11f, 45.0f},
    {"LeftArm", "LeftForeArm", 0.05f, 80.0f},
    {"LeftForeArm", "LeftHand", 0.045f, 70.0f},
    {"RightArm", "RightForeArm", 0.05f, 80.0f},
    {"RightForeArm", "RightHand", 0.045f, 70.0f},
    {"LeftUpLeg", "LeftLeg", 0.075f, 60.0f},
    {"LeftLeg", "LeftFoot", 0.06f, 70.0f},
    {"RightUpLeg", "RightLeg", 0.075f, 60.0f},
    {"RightLeg", "RightFoot", 0.06f, 70.0f},
};

void BuildRagdoll(GameObject& root, const RiderDef& def) {
  const RiderLook& look = def.look;
  // The ragdoll is spawned at the bicycle's ground point: its hips start at saddle height.
  const Vector3 hips(0.0f, kTypicalSaddleHeight + SeatedHips(look).y, 0.0f);
  const auto bones = BuildSkeleton(root.transform(), look, kRigPrefix, hips);
  ApplyRidingPose(bones, look);
  DressSkeleton(bones, look);
  for (const RagdollPart& part : kRagdollParts) {
    Transform& bone = *Bone(bones, look, part.bone);
    // A local position is measured from the bone's own parent, so this is the capsule's span when
    // "toward" is a direct child of "bone".
    const Vector3 toward = Bone(bones, look, part.toward)->localPosition();
    auto& body = bone.gameObject().AddComponent<platform::Rigidbody>();
    // The twelve parts weigh the same, whatever their size, so the whole ragdoll has twelve times
    // this mass.
    body.SetMass(static_cast<float>(def.ragdoll.bodyPartMass));
    body.angularDrag = 0.5f;
    auto& capsule = bone.gameObject().AddComponent<platform::CapsuleCollider>();
    const float radius = part.radius * look.girth;
    const Vector3 a = glm::abs(toward);
    // Picks the local axis the bone mostly runs along: 0 is x, 1 is y, 2 is z. Absolute values let
    // a bone pointing down count too: (0.02, -0.45, 0.05) gives 1. On a tie x wins over y, and y
    // over z.
    const int axis = a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
    capsule.SetDirection(axis);
    capsule.SetRadius(radius);
    // The height includes the round caps. A 0.45 m bone with radius 0.06 gets 0.51 m; a 0.05 m
    // bone with radius 0.12 would get 0.17, less than its own caps, and is raised to 0.24, a
    // sphere.
    capsule.SetHeight(std::max(glm::length(toward) + radius, 2.0f * radius));
    capsule.SetCenter(0.5f * toward);
    if (part.limit <= 0.0f) continue;  // the hips are the free root of the chain
    Transform* parentBody = bone.parent();
    // Climbs past bones that carry no body. If it runs out of parents, the part keeps its body and
    // capsule but gets no joint.
    while (parentBody && !parentBody->gameObject().GetComponent<platform::Rigidbody>())
      parentBody = parentBody->parent();
    if (!parentBody) continue;
    auto& joint = bone.gameObject().AddComponent<platform::ConfigurableJoint>();
    joint.SetConnectedBody(parentBody->gameObject().GetComponent<platform::Rigidbody>());
    // Locked linear motion keeps the limb attached at the joint; the angles alone may move, within
    // the limits below.
    joint.xMotion = joint.yMotion = joint.zMotion = platform::ConfigurableJointMotion::Locked;
    joint.angularXMotion = joint.angularYMotion = joint.angularZMotion =
        platform::ConfigurableJointMotion::Limited;
    // A limit of 60 allows -60 to 60 degrees about x and 30 degrees either way about y and z.
    joint.lowAngularXLimit.limit = -part.limit;
    joint.highAngularXLimit.limit = part.limit;
    joint.angularYLimit.limit = 0.5f * part.limit;
    joint.angularZLimit.limit = 0.5f * part.limit;
  }

  // The animated copy the joints follow: same bones, no bodies, nothing drawn.
  GameObject& copy = GameObject::Create("AnimatedCopy", &root.transform());
  copy.SetTag("AnimationToFollow");
  // Starts from the same hip position and pose as the bodies, so the joints have no difference to
  // make up at first. The last argument is the tag for the tracked bones.
  const auto copyBones = BuildSkeleton(copy.transform(), look, kRigPrefix, hips, "TrackedLimb");
  ApplyRidingPose(copyBones, look);
  copy.AddComponent<platform::Animator>().SetController(RagdollAnimatorController());

  // Has to follow the creation of the copy, so that it lands on the ragdoll layer as well.
  SetLayerRecursively(root.transform(), kRagdollLayer);
  auto& imitation = root.AddComponent<RagdollJointImitation>();
  imitation.bodyPartMass = def.ragdoll.bodyPartMass;
  imitation.jointAngularDamping = def.ragdoll.jointAngularDamping;
  imitation.Stiffness = def.ragdoll.Stiffness;
  imitation.launchVelocityMultiplier = def.ragdoll.launchVelocityMultiplier;
}

}  // namespace

platform::Template RagdollTemplate(const RiderDef& def) {
  // The lambda captures the definition by value, because the template may run long after the
  // caller's reference is gone.
  return platform::Template{"Ragdoll_" + def.name, [def](GameObject& root) { BuildRagdoll(root, def); }};
}

platform::Template RiderTemplate(const RiderDef& def) {
  return platform::Template{"Rider_" + def.name, [def](GameObject& root) { BuildRider(root, def); }};
}

std::vector<platform::Template> RiderTemplates() {
  std::vector<platform::Template> out;
  // The loop's definition belongs to a list that ends with the loop; the templates live on through
  // their own copies.
  for (const RiderDef& def : LoadRiders(DataFile("riders.json"))) out.push_back(RiderTemplate(def));
  return out;
}

}  // namespace cranked
