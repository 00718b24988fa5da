/*
 * Turns bicycle definitions into templates that build a complete bicycle under a given root
 * object. LoadBicycleTemplates reads the definitions and wraps each with BicycleTemplate, whose
 * closure runs Build. Build calls the Add functions in a fixed order and passes a BuiltParts
 * record along: early steps make meshes, bodies and joints and store pointers to them, later ones
 * wire those pointers into the status, driver, controller and suspension components.
 * WithChosenSkin wraps a template and recolours what it built. The definition's anchors are in the
 * root's space, so a part placed under another holder has that holder's position subtracted.
 */
#include "content/templates/BicycleTemplates.h"

#include <cmath>
#include <memory>
#include <string>

#include "bicycle/BicycleController.h"
#include "bicycle/BicyclePaint.h"
#include "bicycle/BicycleSounds.h"
#include "bicycle/BicycleStatus.h"
#include "bicycle/SuspensionManager.h"
#include "bicycle/WheelImpactRelay.h"
#include "content/loaders/DataPaths.h"
#include "content/synth/SoundBank.h"
#include "content/templates/BicycleSoundsBuilder.h"
#include "content/templates/RiderSkeleton.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "player/PrefKeys.h"
#include "race/DriverController.h"

namespace cranked {
namespace {

using platform::GameObject;
using platform::Material;
using platform::MeshBuilder;
using platform::Quaternion;
using platform::Vector3;

// One material per colour, shared by all the pieces of one bicycle that use it. AddPaint finds the
// skinnable meshes by comparing pointers with `frame`, so a painted part must use this very
// material and not a copy.
struct Paint {
  std::shared_ptr<Material> frame, accent, tyre, metal, dark;
};

// An object without a mesh that serves as a pivot or attachment point. The position is in the
// parent's space, and no rotation is set, so plain subtraction converts points from the parent's
// space into the holder's.
GameObject& Holder(GameObject& parent, const char* name, Vector3 localPosition) {
  GameObject& g = GameObject::Create(name, &parent.transform());
  g.transform().SetLocalPosition(localPosition);
  return g;
}

GameObject& Piece(GameObject& parent, const std::string& name, std::shared_ptr<platform::Mesh> mesh,
                  const std::shared_ptr<Material>& material, Vector3 position,
                  Quaternion rotation = platform::kIdentityRotation) {
  GameObject& g = GameObject::Create(name, &parent.transform());
  g.transform().SetLocalPosition(position);
  g.transform().SetLocalRotation(rotation);
  g.AddComponent<platform::MeshRenderer>(std::move(mesh), material);
  return g;
}

// The vertex colour of painted parts: white, so the material alone gives their colour and a
// skin shows its own colour (vertex colours multiply the material's).
constexpr platform::Color kNeutral = platform::Color::White();

// A box of square section `d` from a to b (both in the parent's space), its vertices in
// `vertexColor`.
void Tube(GameObject& parent, const std::string& name, Vector3 a, Vector3 b, float d,
          const std::shared_ptr<Material>& material, platform::Color vertexColor) {
  const Vector3 dir = b - a;
  const float len = glm::length(dir);
  // Ends that coincide would make the division by len below blow up, so such a tube is left out.
  if (len < 1e-4f) return;
  // The box is long in z and sits at the midpoint; LookRotation turns its z axis along the tube.
  // The up vector is normally y, but for a tube within about 8 degrees of vertical (cosine above
  // 0.99) y would be nearly parallel to the direction and fix no roll, so z is used.
  Piece(parent, name, MeshBuilder::Box({d, d, len}, vertexColor), material, (a + b) * 0.5f,
        platform::LookRotation(dir / len,
                               std::fabs(dir.y / len) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0)));
}

// For parts a skin leaves alone: the vertices take the material's own colour. Tubes in the frame's
// paint call the other overload with kNeutral.
void Tube(GameObject& parent, const std::string& name, Vector3 a, Vector3 b, float d,
          const std::shared_ptr<Material>& material) {
  Tube(parent, name, a, b, d, material, material->color);
}

// Tyre, rim, hub and spokes around the local x axle.
void WheelMesh(GameObject& parent, float r, float tyre, const Paint& p) {
  const Quaternion axleX = platform::rot(0.0f, 0.0f, 90.0f);  // y axis of the primitives onto x
  // The ring radius plus the tube radius equals r, so the drawn tyre ends where the wheel's sphere
  // collider does. With r = 0.35 and tyre = 0.05 the ring is 0.325, the tube 0.025, and the outer
  // edge 0.35. The rim below then lies at 0.30, on the tyre's inner edge.
  Piece(parent, "Tyre", MeshBuilder::Torus(r - tyre * 0.5f, tyre * 0.5f, 28, 10, p.tyre->color), p.tyre, {},
        axleX);
  Piece(parent, "Rim", MeshBuilder::Torus(r - tyre, 0.012f, 28, 6, p.metal->color), p.metal, {}, axleX);
  Piece(parent, "Hub", MeshBuilder::Cylinder(0.025f, 0.1f, 10, p.metal->color), p.metal, {}, axleX);
  // Each box spans the whole diameter inside the tyre, so six of them at 0 to 150 degrees look
  // like twelve spokes.
  for (int i = 0; i < 6; ++i)
    Piece(parent, "Spoke" + std::to_string(i),
          MeshBuilder::Box({0.004f, 2.0f * (r - tyre), 0.004f}, p.metal->color), p.metal, {},
          platform::rot(30.0f * static_cast<float>(i), 0.0f, 0.0f));
}

// Resolves the end of a tube to a point in the root's space. A new point name needs its own line
// here, or it falls through to the front axle.
Vector3 Point(const BicycleDef& d, const std::string& name) {
  if (name == "headTop") return d.headTop;
  if (name == "headBottom") return d.headBottom;
  if (name == "seatTop") return d.seatTop;
  if (name == "bottomBracket") return d.bottomBracket;
  if (name == "saddle") return d.saddle;
  if (name == "rearAxle") return d.rear.anchor;
  return d.front.anchor;  // "frontAxle"; the loader admits no other names
}

platform::Rigidbody& Body(GameObject& g, float mass, float drag, float angularDrag) {
  auto& b = g.AddComponent<platform::Rigidbody>();
  b.SetMass(mass);
  b.drag = drag;
  b.angularDrag = angularDrag;
  return b;
}

// A wheel body jointed to `to`: all linear axes locked, free about its axle (local x), the
// other two turns locked. The front wheel's heading is imposed by the controller each step.
GameObject& PhysicsWheel(GameObject& root, const char* name, const WheelDef& w, platform::Rigidbody& to,
                         Vector3 localPosition, GameObject* parent = nullptr) {
  // localPosition is in the space of `parent` when one is given and of root otherwise. The parent
  // only places the object; the body it is jointed to is `to`, and callers must pass a matching
  // pair.
  GameObject& g = Holder(parent ? *parent : root, name, localPosition);
  g.SetLayer(kBicycleLayer);
  Body(g, w.mass, w.drag, w.angularDrag);
  auto& c = g.AddComponent<platform::SphereCollider>();
  c.SetRadius(w.radius);
  // Each wheel gets a material of its own, because AddController hands the two to the controller
  // separately, with separate friction values.
  auto material = std::make_shared<platform::PhysicMaterial>();
  material->name = std::string(name) + " tyre";
  material->staticFriction = w.friction.x;
  material->dynamicFriction = w.friction.y;
  material->bounciness = 0.0f;
  c.SetMaterial(std::move(material));
  auto& j = g.AddComponent<platform::ConfigurableJoint>();
  j.SetConnectedBody(&to);
  j.xMotion = j.yMotion = j.zMotion = platform::ConfigurableJointMotion::Locked;
  j.angularXMotion = platform::ConfigurableJointMotion::Free;
  j.angularYMotion = j.angularZMotion = platform::ConfigurableJointMotion::Locked;
  return g;
}

// The parts of one bicycle that later pieces of its build wire together.
struct BuiltParts {
  // These pointers own nothing; the objects belong to the tree under the root. Each stays null
  // until the step that makes its part has run, which is why the order in Build matters.
  GameObject* handles = nullptr;
  GameObject* fork = nullptr;
  GameObject* fWheelVisual = nullptr;
  GameObject* crank = nullptr;
  GameObject* lPedal = nullptr;
  GameObject* rPedal = nullptr;
  GameObject* fGear = nullptr;
  GameObject* fWheel = nullptr;
  GameObject* swingArm = nullptr;  // null on a bicycle without rear suspension
  GameObject* rWheel = nullptr;
  GameObject* rWheelVisual = nullptr;
  GameObject* rGear = nullptr;
  GameObject* frontMesh = nullptr;  // the suspension visuals, null where there are none
  GameObject* chain = nullptr;
  GameObject* spring = nullptr;
  GameObject* inactive = nullptr;
  GameObject* seat = nullptr;
  // Fork geometry, shared by the fork legs and the suspension's stanchions.
  Vector3 axle{};  // front axle from the head tube's foot
  // Distance of each fork leg from the centre line, along x.
  float legX = 0.0f;
};

// The rider rig's targets on the bicycle.
struct RigTargets {
  GameObject *hip, *chest, *rFoot, *lFoot, *lFootIdle, *rHand, *lHand, *head;
};

// Called once per Build, so two bicycles made from the same definition do not share materials.
Paint PaintOf(const BicycleDef& d) {
  return Paint{Material::Create(d.frameColor, d.name + " frame"),
               Material::Create(d.accentColor, d.name + " accent"),
               Material::Create(d.tyreColor, d.name + " tyre"),
               Material::Create(platform::Color::Hex(0xB8BCC4), d.name + " metal"),
               Material::Create(platform::Color::Hex(0x1C1C1C), d.name + " dark")};
}

// Makes the root itself the main body. The front wheel is jointed to the returned body, and so is
// the swing arm or, without one, the rear wheel.
platform::Rigidbody& AddFrameBody(const BicycleDef& d, GameObject& root) {
  auto& frameBody = Body(root, d.frameMass, d.frameDrag, d.frameAngularDrag);
  frameBody.SetCenterOfMass(d.centerOfMassOffset);
  auto& box = root.AddComponent<platform::BoxCollider>();
  box.SetCenter(d.boxCenter);
  box.SetSize(d.boxSize);
  return frameBody;
}

// The frame's tubes and saddle, the handlebar, the fork, the front visual wheel and the
// drivetrain.
void AddVisualFrame(const BicycleDef& d, const Paint& p, GameObject& root, BuiltParts& parts) {
  GameObject& frame = Holder(root, "Frame", {});
  for (std::size_t i = 0; i < d.tubes.size(); ++i) {
    const TubeDef& t = d.tubes[i];
    // The frame's paint with neutral vertices: this pairing is what lets a skin show its true
    // colour on the tubes.
    Tube(frame, "Tube" + std::to_string(i), Point(d, t.from), Point(d, t.to), t.diameter, p.frame, kNeutral);
  }
  Piece(frame, "Saddle", MeshBuilder::Box({0.14f, 0.05f, 0.26f}, p.dark->color), p.dark, d.saddle);

  // Handlebar: turned about the head tube by the steering.
  GameObject& handles = Holder(root, "Handles", d.headTop);
  // Positions from here to the grips are relative to the head tube's top, so turning the holder
  // swings the stem, bar and grips together.
  Tube(handles, "Stem", {}, {0.0f, d.barRise, 0.06f}, 0.035f, p.metal);
  Piece(handles, "Bar", MeshBuilder::Box({d.barWidth, 0.025f, 0.025f}, p.metal->color), p.metal,
        {0.0f, d.barRise, 0.06f});
  // Side -1 is left and +1 is right. Each grip is centred 0.05 in from the bar's end: for a width
  // of 0.7 that is x = 0.30 either way. The hand targets in AddRigTargets use the same inset, so
  // change both together.
  for (float side : {-1.0f, 1.0f})
    Piece(handles, side < 0 ? "LeftGrip" : "RightGrip",
          MeshBuilder::Box({0.11f, 0.035f, 0.035f}, p.dark->color), p.dark,
          {side * (d.barWidth * 0.5f - 0.05f), d.barRise, 0.06f});
  parts.handles = &handles;

  // Fork: two legs from the head tube's foot to the front axle.
  GameObject& fork = Holder(root, "LowerFork", d.headBottom);
  // The front axle seen from the fork's holder, which stands at headBottom. It is kept in `parts`
  // for the stanchions.
  const Vector3 axle = d.front.anchor - d.headBottom;
  // Half the tyre plus a gap, so the legs pass outside the wheel: a tyre 0.05 wide gives 0.055.
  const float legX = d.front.tyreWidth * 0.5f + 0.03f;
  // With suspension the legs are thicker and in the accent colour, so a skin does not touch them.
  // A rigid fork wears the frame's paint and is recoloured with it.
  for (float side : {-1.0f, 1.0f})
    Tube(fork, side < 0 ? "LeftLeg" : "RightLeg", {side * legX, 0.0f, 0.0f}, {side * legX, axle.y, axle.z},
         d.suspension.enable ? 0.038f : 0.026f, d.suspension.enable ? p.accent : p.frame,
         d.suspension.enable ? p.accent->color : kNeutral);
  Piece(fork, "Crown", MeshBuilder::Box({2.0f * legX + 0.03f, 0.04f, 0.05f}, kNeutral), p.frame, {});
  parts.fork = &fork;
  parts.axle = axle;
  parts.legX = legX;

  // Front visual wheel: its holder is steered and raked, its first child spins.
  GameObject& fWheelVisual = Holder(root, "FWheelVisual", d.front.anchor);
  GameObject& fWheelMesh = Holder(fWheelVisual, "FWheelMesh", {});
  WheelMesh(fWheelMesh, d.front.radius, d.front.tyreWidth, p);
  parts.fWheelVisual = &fWheelVisual;

  // Drivetrain at the bottom bracket.
  GameObject& drive = Holder(root, "Drivetrain", d.bottomBracket);
  GameObject& crank = Holder(drive, "Crank", {});
  // The arms point opposite ways, right up and left down. Each box is moved by half the crank
  // radius, so its inner end lies on the spindle and its outer end at the full radius.
  Piece(crank, "RightArm", MeshBuilder::Box({0.02f, d.crankRadius, 0.03f}, p.metal->color), p.metal,
        {0.08f, d.crankRadius * 0.5f, 0.0f});
  Piece(crank, "LeftArm", MeshBuilder::Box({0.02f, d.crankRadius, 0.03f}, p.metal->color), p.metal,
        {-0.08f, -d.crankRadius * 0.5f, 0.0f});
  Piece(crank, "Spindle", MeshBuilder::Cylinder(0.015f, 0.18f, 8, p.metal->color), p.metal, {},
        platform::rot(0.0f, 0.0f, 90.0f));
  // The pedals hang on the drivetrain and not on the crank, so turning the crank alone does not
  // carry them round. The controller receives them, their offsets and the crank radius to place
  // them.
  GameObject& lPedal = Holder(drive, "LPedal", d.lPedalOffset);
  Piece(lPedal, "Body", MeshBuilder::Box({0.1f, 0.02f, 0.08f}, p.dark->color), p.dark, {-0.04f, 0.0f, 0.0f});
  GameObject& rPedal = Holder(drive, "RPedal", d.rPedalOffset);
  Piece(rPedal, "Body", MeshBuilder::Box({0.1f, 0.02f, 0.08f}, p.dark->color), p.dark, {0.04f, 0.0f, 0.0f});
  // The same x = 0.06 is used for the rear sprocket and the chain, which keeps all three in one
  // plane.
  GameObject& fGear = Holder(drive, "FGear", {0.06f, 0.0f, 0.0f});
  Piece(fGear, "Ring", MeshBuilder::Cylinder(d.chainringRadius, 0.006f, 24, p.accent->color), p.accent, {},
        platform::rot(0.0f, 0.0f, 90.0f));
  parts.crank = &crank;
  parts.lPedal = &lPedal;
  parts.rPedal = &rPedal;
  parts.fGear = &fGear;
}

// The rear suspension's swing arm, jointed to the frame and limited to the designer's travel;
// returns the arm's body.
platform::Rigidbody& AddSwingArm(const BicycleDef& d, const Paint& p, GameObject& root,
                                 platform::Rigidbody& frameBody) {
  GameObject& swingArm = Holder(root, "RSuspension", d.suspension.rearPivot);
  swingArm.SetLayer(kBicycleLayer);
  auto& armBody = Body(swingArm, 3.0f, 0.0f, 0.05f);
  auto& armBox = swingArm.AddComponent<platform::BoxCollider>();
  // The axle in the arm's space. This holds because the arm sits directly under the root without
  // rotation.
  const Vector3 toAxle = d.rear.anchor - swingArm.transform().localPosition();
  // Along the arm, so its inertia is not tiny next to the wheel it carries.
  armBox.SetCenter(toAxle * 0.5f);
  armBox.SetSize({0.12f, 0.06f, glm::length(toAxle)});
  swingArm.transform().SetLocalRotation(platform::kIdentityRotation);
  auto& j = swingArm.AddComponent<platform::ConfigurableJoint>();
  j.SetConnectedBody(&frameBody);
  j.xMotion = j.yMotion = j.zMotion = platform::ConfigurableJointMotion::Locked;
  j.angularXMotion = platform::ConfigurableJointMotion::Limited;
  // The limits mirror each other around zero, so rearTravel must not be negative: the low limit
  // would then lie above the high one.
  j.lowAngularXLimit.limit = -d.suspension.rearTravel;
  j.highAngularXLimit.limit = d.suspension.rearTravel;
  j.angularYMotion = j.angularZMotion = platform::ConfigurableJointMotion::Locked;
  // The stays start 0.05 either side of the pivot and end beside the tyre, half its width plus
  // 0.025 from the centre.
  for (float side : {-1.0f, 1.0f})
    Tube(swingArm, side < 0 ? "LeftStay" : "RightStay", {side * 0.05f, 0.0f, 0.0f},
         toAxle + Vector3(side * (d.rear.tyreWidth * 0.5f + 0.025f), 0.0f, 0.0f), 0.03f, p.frame, kNeutral);
  return armBody;
}

// The physics wheels; the rear one hangs on a swing arm where the bicycle has one.
void AddPhysicsWheels(const BicycleDef& d, const Paint& p, GameObject& root, platform::Rigidbody& frameBody,
                      BuiltParts& parts) {
  GameObject& fWheel = PhysicsWheel(root, "FPhysicsWheel", d.front, frameBody, d.front.anchor);
  GameObject* swingArm = nullptr;
  platform::Rigidbody* rearTo = &frameBody;
  // Both conditions are needed for an arm. A bicycle with suspension enabled but a rearSpring of 0
  // keeps its rear wheel jointed straight to the frame, and swingArm stays null for all later
  // steps.
  if (d.suspension.enable && d.suspension.rearSpring > 0.0f) {
    rearTo = &AddSwingArm(d, p, root, frameBody);
    swingArm = &rearTo->gameObject();
  }
  // Under an arm the wheel's position is measured from the pivot: an anchor at z = -0.5 and a
  // pivot at z = -0.1 give -0.4, which lands on the same spot in the root's space.
  GameObject& rWheel = PhysicsWheel(
      root, "RPhysicsWheel", d.rear, *rearTo,
      swingArm ? d.rear.anchor - swingArm->transform().localPosition() : d.rear.anchor, swingArm);
  // The rear visual is a child of the physics wheel and follows its motion. The front one has a
  // holder of its own under the root instead.
  GameObject& rWheelVisual = Holder(rWheel, "RWheel", {});
  WheelMesh(rWheelVisual, d.rear.radius, d.rear.tyreWidth, p);
  // Hung on the root and not on the wheel, so the wheel's spin does not turn it; the controller
  // gets it among the geometry it moves.
  GameObject& rGear = Holder(root, "RGear", d.rear.anchor + Vector3(0.06f, 0.0f, 0.0f));
  Piece(rGear, "Sprocket", MeshBuilder::Cylinder(d.sprocketRadius, 0.006f, 16, p.metal->color), p.metal, {},
        platform::rot(0.0f, 0.0f, 90.0f));
  parts.fWheel = &fWheel;
  parts.swingArm = swingArm;
  parts.rWheel = &rWheel;
  parts.rWheelVisual = &rWheelVisual;
  parts.rGear = &rGear;
}

// Reads axle, legX and swingArm from `parts`, so it must come after AddVisualFrame and
// AddPhysicsWheels. Returning early leaves the visuals null, and AddSuspension passes them on that
// way.
void AddSuspensionVisuals(const BicycleDef& d, const Paint& p, GameObject& root, BuiltParts& parts) {
  if (!d.suspension.enable) return;
  const Vector3 axle = parts.axle;
  const float legX = parts.legX;
  parts.frontMesh = &Holder(root, "FrontSuspensionMesh", d.headBottom);
  // Each stanchion runs from 0.02 above the fork's top to 45% of the way to the axle: with axle.y
  // = -0.4 it ends at y = -0.18. It is a sibling of the fork's legs, so the two can slide against
  // each other.
  for (float side : {-1.0f, 1.0f})
    Tube(*parts.frontMesh, side < 0 ? "LeftStanchion" : "RightStanchion", {side * legX, 0.02f, 0.0f},
         {side * legX, axle.y * 0.45f, axle.z * 0.45f}, 0.03f, p.metal);
  // Chain and spring exist only with a swing arm. The chain's holder is already shifted sideways
  // by 0.06, so its run is the plain difference between the rear axle and the bottom bracket.
  if (parts.swingArm) {
    parts.chain = &Holder(root, "Chain", d.bottomBracket + Vector3(0.06f, 0.0f, 0.0f));
    Tube(*parts.chain, "Run", {}, d.rear.anchor - d.bottomBracket, 0.012f, p.dark);
    parts.spring =
        &Holder(root, "Spring", (d.seatTop + d.bottomBracket) * 0.5f + Vector3(0.0f, 0.0f, -0.02f));
    Piece(*parts.spring, "Coil", MeshBuilder::Cylinder(0.03f, 0.2f, 10, p.accent->color), p.accent, {},
          platform::rot(35.0f, 0.0f, 0.0f));
  }
}

// The colliders that hold the dropped bicycle while the rider is thrown.
GameObject& AddInactiveColliders(const BicycleDef& d, GameObject& root) {
  GameObject& inactive = Holder(root, "InactiveColliders", {});
  inactive.SetLayer(kBicycleLayer);
  auto& lying = inactive.AddComponent<platform::BoxCollider>();
  lying.SetCenter({0.0f, 0.45f, 0.0f});
  // Long enough for the wheelbase plus one front radius: axles at z = 0.6 and -0.5 with a radius
  // of 0.35 give 1.45.
  lying.SetSize({0.6f, 0.3f, d.front.anchor.z - d.rear.anchor.z + d.front.radius});
  // Built switched off, so it takes no part while the frame's own box does the work. AddStatus
  // hands the object to BicycleStatus.
  inactive.SetActive(false);
  return inactive;
}

// The rider's seat (kept in `parts`) and the rig's targets.
RigTargets AddRigTargets(const BicycleDef& d, GameObject& root, BuiltParts& parts) {
  parts.seat = &Holder(root, "CyclistSpawn", d.saddle);
  const Vector3 hipTarget = d.saddle + Vector3(0.0f, 0.08f, -0.02f);
  // The middle of the handlebar in the root's space. It repeats the offset the bar's mesh has
  // inside Handles, so moving one without the other lifts the hands off the grips.
  const Vector3 bar = d.headTop + Vector3(0.0f, d.barRise, 0.06f);
  const Vector3 leftGrip = bar + Vector3(-d.barWidth * 0.5f + 0.05f, 0.02f, 0.0f);
  GameObject& hip = Holder(root, "HipIk", hipTarget);
  // The back leans to a rider of average build's reach; the rider's IK handler fits it to
  // the rider seated.
  GameObject& chest = Holder(root, "ChestIk", ReachBodyOf(RiderLook{}).ChestTarget(hipTarget, leftGrip));
  // Feet ride on the pedals, hands on the grips: the targets move with them.
  GameObject& rFoot = Holder(*parts.rPedal, "RightFootIk", Vector3(0.06f, 0.03f, 0.0f));
  GameObject& lFoot = Holder(*parts.lPedal, "LeftFootIk", Vector3(-0.06f, 0.03f, 0.0f));
  // Hangs on the root and not on a pedal, at the root's own height and 0.35 to the left, so it
  // stays put while the pedals turn.
  GameObject& lFootIdle = Holder(root, "LeftfootIdleIk", {-0.35f, 0.0f, d.bottomBracket.z + 0.1f});
  // Subtracting headTop turns the bar's middle into the space of Handles, where it is just (0,
  // barRise, 0.06).
  GameObject& rHand = Holder(*parts.handles, "RighthandIk",
                             bar - d.headTop + Vector3(d.barWidth * 0.5f - 0.05f, 0.02f, 0.0f));
  GameObject& lHand = Holder(*parts.handles, "LeftHandIk",
                             bar - d.headTop + Vector3(-d.barWidth * 0.5f + 0.05f, 0.02f, 0.0f));
  GameObject& head = Holder(root, "HeadIk", (d.saddle + bar) * 0.5f + Vector3(0.0f, 0.75f, 0.1f));
  // The order must match the fields of RigTargets. All of them are pointers of one type, so a
  // swapped pair would still compile and send a limb to the wrong target.
  return {&hip, &chest, &rFoot, &lFoot, &lFootIdle, &rHand, &lHand, &head};
}

// Needs both physics wheels and the inactive colliders in `parts`. The status comes first because
// the relays point to it; its link back to the driver is filled in by AddDriver.
BicycleStatus& AddStatus(const BicycleDef& d, GameObject& root, const BuiltParts& parts) {
  auto& status = root.AddComponent<BicycleStatus>();
  status.impactThreshold = d.impactThreshold;
  status.HurdleimpactThreshold = d.HurdleimpactThreshold;
  status.inactiveColliders = parts.inactive;
  // The wheels are bodies apart from the frame's, so each carries its own relay to the one status
  // on the root.
  for (GameObject* wheel : {parts.fWheel, parts.rWheel})
    wheel->AddComponent<WheelImpactRelay>().status = &status;
  return status;
}

// The rider's trigger handler: the rig's targets, the rider's voice and the bicycle's sounds.
DriverController& AddDriver(const BicycleDef& d, const std::vector<platform::Template>& riders,
                            GameObject& root, const BuiltParts& parts, const RigTargets& rig,
                            BicycleStatus& status) {
  auto& driver = root.AddComponent<DriverController>();
  driver.DriversPrefab = riders;
  driver.HipIk = &rig.hip->transform();
  driver.ChestIk = &rig.chest->transform();
  driver.RightFootIk = &rig.rFoot->transform();
  driver.LeftFootIk = &rig.lFoot->transform();
  driver.LeftfootIdleIk = &rig.lFootIdle->transform();
  driver.RighthandIk = &rig.rHand->transform();
  driver.LeftHandIk = &rig.lHand->transform();
  driver.HeadIk = &rig.head->transform();
  driver._bStatus = &status;
  // The rider's voice: one source on the bicycle, clips from the shared sound bank.
  GameObject& voice = Holder(root, "Voice", d.saddle + Vector3(0.0f, 0.6f, 0.0f));
  driver._audioSource = &voice.AddComponent<platform::AudioSource>();
  // Names the bank does not know are dropped, so the lists hold no null clips but may be shorter
  // than the list of names.
  auto clips = [](const std::vector<std::string>& names) {
    std::vector<platform::AudioClipRef> out;
    for (const std::string& n : names)
      if (auto c = SoundBank::Shared().Clip(n)) out.push_back(std::move(c));
    return out;
  };
  driver._maleHurtEffects = clips(SoundBank::HurtCries(false));
  driver._femaleHurtEffects = clips(SoundBank::HurtCries(true));
  driver.MaleStuntClips = clips(SoundBank::CelebrationCries(false));
  driver.FemaleStuntClips = clips(SoundBank::CelebrationCries(true));
  driver._CyclistSpawn = &parts.seat->transform();
  // Closes the loop between the two components: the driver got its status above, and the status
  // could not know the driver when it was made.
  status._driverController = &driver;
  driver._cycleSFXs = &AddBicycleSounds(root).gameObject();
  return driver;
}

// The controller, given the parts it moves and the designer's handling values.
void AddController(const BicycleDef& d, GameObject& root, const BuiltParts& parts, DriverController& driver) {
  auto& bike = root.AddComponent<BicycleController>();
  // Clears the bits of the bicycle and ragdoll layers from the default mask, so the controller's
  // rays pass through the bicycle itself and a thrown rider. A layer numbered 8, for example,
  // would clear the bit of value 256.
  bike.raycastLayer =
      platform::Physics::kDefaultRaycastLayers & ~(1 << kBicycleLayer) & ~(1 << kRagdollLayer);
  // Filled by position with pointers of one type, so the order here must follow the fields of the
  // struct; the compiler would not notice a swap.
  bike.cycleGeometry = {parts.handles, parts.fork,   parts.fWheelVisual, parts.rWheelVisual, parts.crank,
                        parts.lPedal,  parts.rPedal, parts.fGear,        parts.rGear};
  bike.fPhysicsWheel = parts.fWheel;
  bike.rPhysicsWheel = parts.rWheel;
  // A raw pointer: the collider keeps the material alive. PhysicsWheel gives each wheel a
  // SphereCollider with a material, so neither lookup comes back empty.
  bike.wheelFrictionSettings.fPhysicMaterial =
      parts.fWheel->GetComponent<platform::SphereCollider>()->material().get();
  bike.wheelFrictionSettings.rPhysicMaterial =
      parts.rWheel->GetComponent<platform::SphereCollider>()->material().get();
  bike.wheelFrictionSettings.fFriction = d.front.friction;
  bike.wheelFrictionSettings.rFriction = d.rear.friction;
  bike.accelerationCurve = d.accelerationCurve;
  bike.steerAngle = d.steerAngle;
  bike.steerSensitivity = d.steerSensitivity;
  bike.steerGravity = d.steerGravity;
  bike.axisAngle = d.axisAngle;
  bike.leanCurve = d.leanCurve;
  bike.torque = d.torque;
  bike.topSpeed = d.topSpeed;
  bike.relaxedSpeed = d.relaxedSpeed;
  bike.reversingSpeed = d.reversingSpeed;
  // The same offset AddFrameBody has already set on the body, so body and controller start out
  // agreeing.
  bike.centerOfMassOffset = d.centerOfMassOffset;
  bike.oscillationAmount = d.oscillationAmount;
  bike.oscillationAffectSteerRatio = d.oscillationAffectSteerRatio;
  bike.pedalAdjustments = {d.crankRadius, d.lPedalOffset, d.rPedalOffset, d.pedalingSpeed};
  bike.wheelieToggle = d.wheelieToggle;
  bike.groundConformity = d.groundConformity;
  bike.inelasticCollision = d.inelasticCollision;
  bike.bunnyHopStrength = d.bunnyHopStrength;
  bike.airTimeSettings = {d.freestyle, d.airTimeRotationSensitivity, d.heightThreshold,
                          d.groundSnapSensitivity};
  bike._dcontroll = &driver;
}

// Added to each bicycle, suspended or not. Without suspension `enable` is false and the visual
// pointers are null; without a swing arm rSuspension, chain and spring are null too.
void AddSuspension(const BicycleDef& d, GameObject& root, const BuiltParts& parts) {
  auto& suspension = root.AddComponent<SuspensionManager>();
  suspension.enable = d.suspension.enable;
  suspension.fSuspension = parts.fWheel;
  suspension.rSuspension = parts.swingArm;
  suspension.frontSpring = d.suspension.frontSpring;
  suspension.frontDamper = d.suspension.frontDamper;
  suspension.rearSpring = d.suspension.rearSpring;
  suspension.rearDamper = d.suspension.rearDamper;
  suspension.chain = parts.chain;
  suspension.frontSuspensionMesh = parts.frontMesh;
  suspension.spring = parts.spring;
}

// Whatever wears the frame's paint is what a skin colours.
void AddPaint(GameObject& root, const Paint& p) {
  auto& paint = root.AddComponent<BicyclePaint>();
  // The true argument takes in inactive objects. Only meshes that exist by now are found, so a
  // painted part added after this step would keep its colour when a skin is applied.
  for (platform::MeshRenderer* mesh : root.GetComponentsInChildren<platform::MeshRenderer>(true))
    if (mesh->material() == p.frame.get()) paint.parts.emplace_back(mesh);
}

// The pieces in build order: a changed order changes the order the objects, bodies and
// joints are made in.
void Build(const BicycleDef& d, const std::vector<platform::Template>& riders, GameObject& root) {
  // The colliders of wheels, arm and frame overlap within one bicycle and must not push each other
  // apart. The rule holds for whole layers, so bicycles also pass through one another and through
  // ragdolls.
  platform::Physics::IgnoreLayerCollision(kBicycleLayer, kBicycleLayer, true);
  platform::Physics::IgnoreLayerCollision(kBicycleLayer, kRagdollLayer, true);
  root.SetLayer(kBicycleLayer);
  const Paint p = PaintOf(d);
  BuiltParts parts;
  platform::Rigidbody& frameBody = AddFrameBody(d, root);
  AddVisualFrame(d, p, root, parts);
  AddPhysicsWheels(d, p, root, frameBody, parts);
  // Depends on the two steps before it: the fork geometry comes from the first, the swing arm from
  // the second.
  AddSuspensionVisuals(d, p, root, parts);
  parts.inactive = &AddInactiveColliders(d, root);
  // The feet hang on the pedals and the hands on the handlebar, so AddVisualFrame must have run.
  const RigTargets rig = AddRigTargets(d, root, parts);
  BicycleStatus& status = AddStatus(d, root, parts);
  DriverController& driver = AddDriver(d, riders, root, parts, rig, status);
  AddController(d, root, parts, driver);
  AddSuspension(d, root, parts);
  // Last, so that the search covers the meshes of all the steps above.
  AddPaint(root, p);
}

}  // namespace

platform::Template BicycleTemplate(const BicycleDef& def, std::vector<platform::Template> riders) {
  // The closure holds its own copies of the definition and the riders, so the template can outlive
  // the arguments and build more than one bicycle.
  return platform::Template{"Bicycle" + def.name, [def, riders = std::move(riders)](GameObject& root) {
                              Build(def, riders, root);
                            }};
}

platform::Template WithChosenSkin(platform::Template bicycle, std::vector<std::shared_ptr<Material>> skins) {
  return {bicycle.name, [build = bicycle.build, skins = std::move(skins)](GameObject& root) {
            build(root);
            // Read when a bicycle is built and not when the template is made, so a newly chosen
            // skin shows on the next one built.
            const int chosen = platform::PreferenceStore::ReadInt(keys::kSelectedSkin, 0);
            // An index outside the list keeps the bicycle's own colours. With three skins 0 to 2
            // are applied while -1 and 3 are not, and with an empty list even the default 0
            // changes nothing.
            if (chosen < 0 || chosen >= static_cast<int>(skins.size())) return;
            if (auto* paint = root.GetComponent<BicyclePaint>())
              paint->Apply(skins[static_cast<std::size_t>(chosen)]);
          }};
}

std::vector<platform::Template> LoadBicycleTemplates(std::vector<platform::Template> riders) {
  std::vector<platform::Template> out;
  // The templates keep the order LoadBicycles gives. `riders` is copied on each pass and not
  // moved, since the next bicycle needs it again.
  for (const BicycleDef& d : LoadBicycles(DataFile("bicycles.json")))
    out.push_back(BicycleTemplate(d, riders));
  return out;
}

}  // namespace cranked
