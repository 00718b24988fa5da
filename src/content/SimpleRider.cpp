/*
 * Builds two capsule figures as templates, each a name plus a function that fills in a given root
 * object. The ragdoll gives its root a body and collider and joints six more bodies to it, from
 * the standing pose in kParts. The seated rider has its own table of poses and gets visible
 * capsules only. The two meet in the rider's CyclistAnimController, which is handed the ragdoll
 * template. Both draw their parts through Capsule, so they share one look.
 */
#include "content/SimpleRider.h"

#include <memory>

#include "content/BicycleTemplates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "rider/CyclistAnimController.h"

namespace cranked {
namespace {

using platform::GameObject;
using platform::Vector3;

const platform::Color kSkin = platform::Color::Hex(0xE0B090);
const platform::Color kShirt = platform::Color::Hex(0x2060C0);
const platform::Color kTrousers = platform::Color::Hex(0x303848);

// One jointed ragdoll part; the pelvis has no entry because it is the root itself.
struct Part {
  const char* name;
  Vector3 position;  // of the capsule's centre, relative to the pelvis
  Vector3 euler;     // capsule axis is local y
  // The radius and length feed both the collider and the visible mesh, so a change here keeps the
  // two in step.
  float radius, length, mass;
  platform::Color color;
};

// Standing pose, pelvis at the origin.
const Part kParts[] = {
    {"Torso", {0.0f, 0.32f, 0.0f}, {0, 0, 0}, 0.14f, 0.5f, 22.0f, kShirt},
    {"Head", {0.0f, 0.7f, 0.0f}, {0, 0, 0}, 0.11f, 0.22f, 5.0f, kSkin},
    {"LeftArm", {-0.24f, 0.3f, 0.0f}, {0, 0, 0}, 0.05f, 0.6f, 4.0f, kShirt},
    {"RightArm", {0.24f, 0.3f, 0.0f}, {0, 0, 0}, 0.05f, 0.6f, 4.0f, kShirt},
    {"LeftLeg", {-0.1f, -0.48f, 0.0f}, {0, 0, 0}, 0.07f, 0.85f, 10.0f, kTrousers},
    {"RightLeg", {0.1f, -0.48f, 0.0f}, {0, 0, 0}, 0.07f, 0.85f, 10.0f, kTrousers},
};

// Adds the renderer alone. Colliders and bodies are added separately by the ragdoll, which is how
// the seated figure can share this helper.
void Capsule(GameObject& g, float radius, float length, platform::Color color) {
  g.AddComponent<platform::MeshRenderer>(platform::MeshBuilder::Capsule(radius, length, 12, 3, color),
                                         platform::Material::Create(color));
}

}  // namespace

platform::Template SimpleRagdollTemplate() {
  return platform::Template{"SimpleRagdoll", [](GameObject& root) {
    root.SetLayer(kRagdollLayer);
    auto& pelvis = root.AddComponent<platform::Rigidbody>();
    // With the parts in kParts (22 + 5 + 4 + 4 + 10 + 10) the whole ragdoll comes to 67.
    pelvis.SetMass(12.0f);
    pelvis.drag = 0.05f;
    pelvis.angularDrag = 0.5f;
    auto& pc = root.AddComponent<platform::CapsuleCollider>();
    pc.SetRadius(0.13f);
    pc.SetHeight(0.3f);
    Capsule(root, 0.13f, 0.3f, kTrousers);
    // Each part hangs directly on the pelvis and not on its neighbour: the head is not joined to
    // the torso, and arms and legs are single capsules without elbows or knees.
    for (const Part& part : kParts) {
      GameObject& g = GameObject::Create(part.name, &root.transform());
      g.SetLayer(kRagdollLayer);
      g.transform().SetLocalPosition(part.position);
      g.transform().SetLocalRotation(platform::rot(part.euler));
      auto& b = g.AddComponent<platform::Rigidbody>();
      b.SetMass(part.mass);
      b.drag = 0.05f;
      b.angularDrag = 0.5f;
      auto& c = g.AddComponent<platform::CapsuleCollider>();
      c.SetRadius(part.radius);
      c.SetHeight(part.length);
      Capsule(g, part.radius, part.length, part.color);
      // Jointed at the end of the capsule nearest the pelvis, bending up to 45° each way.
      auto& j = g.AddComponent<platform::ConfigurableJoint>();
      j.SetConnectedBody(&pelvis);
      // A part above the pelvis is held at its lower end, one below at its upper end. For a leg,
      // centre -0.48 and half length 0.425 put the joint at -0.055; for the torso, 0.32 - 0.25
      // gives 0.07. The sign relies on the capsules standing upright, as the zero angles in kParts
      // keep them.
      j.SetAnchor(Vector3(0.0f, part.position.y > 0.0f ? -part.length * 0.5f : part.length * 0.5f, 0.0f));
      // Locking all three linear axes keeps the part attached at its anchor, leaving only the
      // limited rotations below.
      j.xMotion = j.yMotion = j.zMotion = platform::ConfigurableJointMotion::Locked;
      j.angularXMotion = j.angularYMotion = j.angularZMotion = platform::ConfigurableJointMotion::Limited;
      // X has separate low and high limits, so both signs are written out; Y and Z take one value
      // each.
      j.lowAngularXLimit.limit = -45.0f;
      j.highAngularXLimit.limit = 45.0f;
      j.angularYLimit.limit = 45.0f;
      j.angularZLimit.limit = 45.0f;
    }
  }};
}

// Every use of the template adds a fresh controller and six child capsules to the given root.
platform::Template SimpleRiderTemplate() {
  return platform::Template{"SimpleRider", [](GameObject& root) {
    auto& anim = root.AddComponent<CyclistAnimController>();
    anim._CyclistRagdoll = SimpleRagdollTemplate();
    anim._maleDriver = true;
    // Seated: root on the saddle, leaning to the bars.
    struct Seated {
      const char* name;
      Vector3 position, euler;
      float radius, length;
      platform::Color color;
    };
    const Seated parts[] = {
        {"Torso", {0.0f, 0.3f, 0.12f}, {30, 0, 0}, 0.14f, 0.55f, kShirt},
        {"Head", {0.0f, 0.66f, 0.3f}, {0, 0, 0}, 0.11f, 0.22f, kSkin},
        {"LeftArm", {-0.2f, 0.35f, 0.32f}, {70, 0, 0}, 0.045f, 0.55f, kShirt},
        {"RightArm", {0.2f, 0.35f, 0.32f}, {70, 0, 0}, 0.045f, 0.55f, kShirt},
        {"LeftLeg", {-0.1f, -0.28f, 0.12f}, {-20, 0, 0}, 0.065f, 0.75f, kTrousers},
        {"RightLeg", {0.1f, -0.28f, 0.12f}, {-20, 0, 0}, 0.065f, 0.75f, kTrousers},
    };
    // Poses are local to the root, so the parts follow it without bodies or joints of their own.
    for (const Seated& s : parts) {
      GameObject& g = GameObject::Create(s.name, &root.transform());
      g.transform().SetLocalPosition(s.position);
      g.transform().SetLocalRotation(platform::rot(s.euler));
      Capsule(g, s.radius, s.length, s.color);
    }
  }};
}

}  // namespace cranked
