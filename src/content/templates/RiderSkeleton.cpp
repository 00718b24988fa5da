/*
 * Turns a rider's proportions into a table of named bones, builds that table as a hierarchy of
 * game objects, and hangs simple meshes on it. The table's order ties the steps together:
 * BuildSkeleton returns transforms in that order, and later lookups recompute the table and use
 * the index of a name to pick the transform. A list of bones must therefore stay complete and in
 * order. Body measures for the lean over the bars are read from the same table, so they follow any
 * change to it.
 */
#include "content/templates/RiderSkeleton.h"

#include <cmath>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace cranked {

using platform::Color;
using platform::Vector3;

std::vector<BoneDef> RiderBones(const RiderLook& look) {
  // The offsets below are written for a 1.75 m rider and scaled by height, while shoulder and hip
  // widths are taken from the look as they are.
  const float s = look.height / 1.75f;
  // The shoulder bone already sits 0.05 * s out from the spine, so that is taken off here and the
  // arm starts at exactly half the shoulder width. At 1.75 m with a width of 0.40, 0.05 + 0.15 =
  // 0.20.
  const float shoulder = 0.5f * look.shoulderWidth - 0.05f * s;
  const float hip = 0.5f * look.hipWidth;
  std::vector<BoneDef> b = {
      {"Hips", "", {0, 0, 0}},
      {"Spine", "Hips", {0, 0.10f * s, 0}},
      {"Spine1", "Spine", {0, 0.12f * s, 0}},
      {"Spine2", "Spine1", {0, 0.12f * s, 0}},
      {"Neck", "Spine2", {0, 0.15f * s, 0}},
      {"Head", "Neck", {0, 0.09f * s, 0}},
      {"HeadTop_End", "Head", {0, 0.20f * s, 0}},
  };
  for (int side = 0; side < 2; ++side) {
    const std::string n = side == 0 ? "Left" : "Right";
    const float x = side == 0 ? -1.0f : 1.0f;  // the character's left is -x
    b.push_back({n + "Shoulder", "Spine2", {x * 0.05f * s, 0.11f * s, 0}});
    // The arm runs straight out along x, so the unposed skeleton stands with its arms spread; the
    // poses and clips are written against that.
    b.push_back({n + "Arm", n + "Shoulder", {x * shoulder, 0, 0}});
    b.push_back({n + "ForeArm", n + "Arm", {x * 0.31f * s, 0, 0}});
    b.push_back({n + "Hand", n + "ForeArm", {x * 0.29f * s, 0, 0}});
    b.push_back({n + "UpLeg", "Hips", {x * hip, -0.06f * s, 0}});
    b.push_back({n + "Leg", n + "UpLeg", {0, -0.43f * s, 0}});
    b.push_back({n + "Foot", n + "Leg", {0, -0.42f * s, 0}});
    b.push_back({n + "ToeBase", n + "Foot", {0, -0.06f * s, 0.13f * s}});
  }
  return b;
}

std::vector<platform::Transform*> BuildSkeleton(platform::Transform& parent, const RiderLook& look,
                                                const std::string& prefix, Vector3 hipsPosition,
                                                const std::string& tag) {
  const auto defs = RiderBones(look);
  std::vector<platform::Transform*> bones;
  for (const BoneDef& def : defs) {
    // A bone whose parent name matches nothing built so far hangs directly under `parent`. That is
    // how the hips, with their empty parent name, get there.
    platform::Transform* p = &parent;
    // Searches just the bones already created, which is why RiderBones must list parents before
    // children.
    for (std::size_t i = 0; i < bones.size(); ++i) {
      if (defs[i].name == def.parent) p = bones[i];
    }
    platform::GameObject& g = platform::GameObject::Create(prefix + def.name, p);
    // The hips take the caller's position and their table offset is ignored.
    g.transform().SetLocalPosition(def.parent.empty() ? hipsPosition : def.offset);
    if (!tag.empty()) g.SetTag(tag);
    bones.push_back(&g.transform());
  }
  return bones;
}

ReachBody ReachBodyOf(const RiderLook& look) {
  const auto bones = RiderBones(look);
  // An unknown name yields a zero offset, so renaming a bone in RiderBones would shorten these
  // lengths without any error.
  auto offset = [&](const char* name) {
    for (const BoneDef& b : bones) {
      if (b.name == name) return b.offset;
    }
    return Vector3(0.0f);
  };
  ReachBody body;
  body.spineRoot = offset("Spine");
  const float back = glm::length(offset("Spine1")) + glm::length(offset("Spine2"));
  body.toNeck = back + glm::length(offset("Neck"));
  // Takes just the height of the shoulder, since its sideways part goes into shoulderX. At 1.75 m
  // this is 0.24 + 0.11 = 0.35 m, against 0.39 m to the neck.
  body.toShoulder = back + offset("LeftShoulder").y;
  // The left side is -x, hence the absolute value; the sum comes to half the shoulder width.
  body.shoulderX = std::fabs(offset("LeftShoulder").x + offset("LeftArm").x);
  // Upper arm plus forearm, 0.60 m at 1.75 m, measured to the origin of the hand bone.
  body.arm = glm::length(offset("LeftForeArm")) + glm::length(offset("LeftHand"));
  return body;
}

// Returns null when the name is not in the table or the list is too short to hold it.
platform::Transform* Bone(const std::vector<platform::Transform*>& bones, const RiderLook& look,
                          const std::string& name) {
  const auto defs = RiderBones(look);
  for (std::size_t i = 0; i < defs.size() && i < bones.size(); ++i) {
    if (defs[i].name == name) return bones[i];
  }
  return nullptr;
}

namespace {

// Here `s` scales with height and `g` with girth, so a heavier build thickens the limbs without
// lengthening them. The look is held by reference and must outlive the dresser.
struct Dresser {
  const RiderLook& look;
  float s, g;

  void Add(platform::Transform& bone, std::shared_ptr<platform::Mesh> mesh, Color color, Vector3 position,
           platform::Quaternion rotation = platform::kIdentityRotation, Vector3 scale = {1, 1, 1}) {
    // The mesh sits on its own child object, so its offset, turn and scale do not carry over to
    // the bones further down.
    platform::GameObject& m = platform::GameObject::Create("mesh", &bone);
    m.transform().SetLocalPosition(position);
    m.transform().SetLocalRotation(rotation);
    m.transform().SetLocalScale(scale);
    m.AddComponent<platform::MeshRenderer>(std::move(mesh), platform::Material::Create(color));
  }
  // A capsule from the bone's origin to `toward` (its child's offset).
  void Limb(platform::Transform& bone, Vector3 toward, float radius, Color color) {
    const float length = glm::length(toward);
    // A zero offset has no direction, and the division by length below would fail.
    if (length <= 0.0f) return;
    // The capsule is longer than the bone by one radius, so it runs half a radius past both joints
    // and bent elbows and knees show no gap. A 0.29 m forearm of radius 0.042 gives 0.332 m.
    Add(bone, platform::MeshBuilder::Capsule(radius, std::fmax(length + radius, 2.0f * radius), 10, 3, color),
        color, 0.5f * toward, platform::FromToRotation({0, 1, 0}, toward / length));
  }
};

}  // namespace

void DressSkeleton(const std::vector<platform::Transform*>& bones, const RiderLook& look) {
  Dresser d{look, look.height / 1.75f, look.girth};
  const float s = d.s, g = d.g;
  // Dereferences the lookup unchecked, so the list must hold the full skeleton.
  auto bone = [&](const char* name) -> platform::Transform& { return *Bone(bones, look, name); };
  // Reads the position from the built bone, which a pose does not alter because poses only rotate.
  // The skeleton can be dressed before or after posing.
  auto child = [&](const char* name) { return Bone(bones, look, name)->localPosition(); };

  // Torso and hips: boxes in the shirt and trouser colours.
  d.Add(bone("Hips"), platform::MeshBuilder::Box({look.hipWidth + 0.12f * g, 0.16f * s, 0.2f * g}),
        look.trousers, {0, 0.0f, 0});
  d.Add(bone("Spine"), platform::MeshBuilder::Box({look.hipWidth + 0.1f * g, 0.14f * s, 0.19f * g}),
        look.shirt, {0, 0.06f * s, 0});
  d.Add(bone("Spine1"), platform::MeshBuilder::Box({look.shoulderWidth * 0.8f, 0.16f * s, 0.2f * g}),
        look.shirt, {0, 0.07f * s, 0});
  d.Add(bone("Spine2"), platform::MeshBuilder::Box({look.shoulderWidth * 0.95f, 0.16f * s, 0.21f * g}),
        look.shirt, {0, 0.08f * s, 0});
  // With height scale and girth both 1, the pack spans z from -0.18 to -0.10, and its front face
  // meets the back of the Spine1 box.
  if (look.backpack) {
    // A small pack low on the back, clear of the helmet when the rider leans over the bars.
    d.Add(bone("Spine1"), platform::MeshBuilder::Box({0.24f * s, 0.16f * s, 0.08f * s}), look.helmetStripe,
          {0, 0.04f * s, -0.14f * g});
  }
  d.Limb(bone("Neck"), child("Head"), 0.045f * g, look.skin);

  // Head, helmet with a stripe and visor, hair.
  platform::Transform& head = bone("Head");
  d.Add(head, platform::MeshBuilder::Sphere(0.1f * s, 14, 10, look.skin), look.skin,
        {0, 0.08f * s, 0.01f * s});
  d.Add(head, platform::MeshBuilder::Sphere(0.118f * s, 14, 10, look.helmet), look.helmet,
        {0, 0.12f * s, -0.005f * s}, platform::kIdentityRotation, {1.0f, 0.82f, 1.12f});
  // The flattened helmet tops out near 0.217 * s and the stripe at 0.225 * s, so the stripe stands
  // just proud of it. Changing the helmet's size or its 0.82 scale can bury the stripe.
  d.Add(head, platform::MeshBuilder::Box({0.03f * s, 0.04f * s, 0.24f * s}), look.helmetStripe,
        {0, 0.205f * s, -0.01f * s});
  d.Add(head, platform::MeshBuilder::Box({0.2f * s, 0.02f * s, 0.06f * s}), look.helmet,
        {0, 0.15f * s, 0.13f * s}, platform::rot(-10, 0, 0));
  if (look.ponytail) {
    // Out from under the back of the helmet, trailing behind.
    d.Add(head, platform::MeshBuilder::Capsule(0.035f * s, 0.18f * s, 8, 3, look.hair), look.hair,
          {0, 0.04f * s, -0.16f * s}, platform::rot(-70, 0, 0));
  } else {
    d.Add(head, platform::MeshBuilder::Box({0.17f * s, 0.05f * s, 0.04f * s}), look.hair,
          {0, 0.06f * s, -0.09f * s});
  }

  for (const char* side : {"Left", "Right"}) {
    const std::string n = side;
    auto named = [&](const std::string& suffix) { return (n + suffix); };
    // The temporary strings live until the end of the statement, long enough for the lookups that
    // read them.
    d.Limb(bone(named("Shoulder").c_str()), child(named("Arm").c_str()), 0.055f * g, look.shirt);
    d.Limb(bone(named("Arm").c_str()), child(named("ForeArm").c_str()), 0.05f * g, look.sleeves);
    d.Limb(bone(named("ForeArm").c_str()), child(named("Hand").c_str()), 0.042f * g, look.skin);
    // The hand has no child bone to span, so a ball stands in, pushed 0.04 * s outwards beyond the
    // wrist.
    d.Add(bone(named("Hand").c_str()), platform::MeshBuilder::Sphere(0.05f * s, 10, 8, look.gloves),
          look.gloves, {(n == "Left" ? -0.04f : 0.04f) * s, 0, 0});
    d.Limb(bone(named("UpLeg").c_str()), child(named("Leg").c_str()), 0.075f * g, look.trousers);
    d.Limb(bone(named("Leg").c_str()), child(named("Foot").c_str()), 0.058f * g, look.trousers);
    // The shoe reaches from 0.065 * s behind the ankle to 0.205 * s ahead, covering the toe bone,
    // which gets no mesh of its own.
    d.Add(bone(named("Foot").c_str()), platform::MeshBuilder::Box({0.1f * g, 0.08f * s, 0.27f * s}),
          look.shoes, {0, -0.04f * s, 0.07f * s});
  }
}

}  // namespace cranked
