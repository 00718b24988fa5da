/*
 * Links the moving parts of a bicycle and its rider to the slots of a ghost sample, for recording
 * and for playback. Of collects the parts of a real bicycle, In finds the same parts in a mesh
 * copy, Capture writes a pose into a sample and Apply sets a blend of two samples. Wheels, pedals
 * and hips are stored relative to the frame, while steering parts, crank and bones are stored as
 * local rotations. A part that was not found stays null and is passed over.
 */
#include "race/GhostParts.h"

#include <string>
#include <string_view>
#include <vector>

#include "bicycle/BicycleController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace cranked {

using platform::Quaternion;
using platform::Transform;
using platform::Vector3;

namespace {

Transform* TransformOf(const platform::Ref<platform::GameObject>& g) { return g ? &g->transform() : nullptr; }

// A bone is named as the skeleton names it, with or without its rig's prefix ("rig:Hips").
bool IsBone(std::string_view name, std::string_view bone) {
  if (name == bone) return true;
  // The colon must stand right before the bone's name: "rig:Hips" matches "Hips", but "LeftHips"
  // does not. The size test comes first so that the index cannot drop below zero.
  return name.size() > bone.size() && name.ends_with(bone) && name[name.size() - bone.size() - 1] == ':';
}

// Searches depth first and tests a node before its children, so the first match on the way down
// wins.
Transform* FindBone(Transform& under, std::string_view bone) {
  if (IsBone(under.gameObject().Name(), bone)) return &under;
  for (Transform* child : under.children())
    if (Transform* found = FindBone(*child, bone)) return found;
  return nullptr;
}

// The names from `root` (exclusive) down to `t`, joined by '/'; empty when `t` is not under it.
std::string PathFrom(const Transform& root, const Transform* t) {
  std::vector<std::string_view> names;
  // The walk climbs from the part to the root, so the names arrive in reverse and are joined from
  // the back: Wheel, Fork, Frame gives "Frame/Fork/Wheel". Ending on null means the root was never
  // met.
  for (; t && t != &root; t = t->parent()) names.push_back(t->gameObject().Name());
  if (!t) return {};
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += *it;
  }
  return path;
}

Transform* Twin(const Transform& root, Transform& copyRoot, const Transform* t) {
  if (!t) return nullptr;
  // The root has to be handled apart, because its path is empty and would read as not found.
  if (t == &root) return &copyRoot;
  const std::string path = PathFrom(root, t);
  return path.empty() ? nullptr : copyRoot.Find(path);
}

// Packed rotations are plain integers that cannot be averaged, so both are unpacked before
// blending.
Quaternion Blend(std::uint32_t a, std::uint32_t b, float t) {
  return platform::Nlerp(GhostRide::UnpackRotation(a), GhostRide::UnpackRotation(b), t);
}

}  // namespace

GhostParts GhostParts::Of(BicycleController& bike, platform::GameObject* rider) {
  GhostParts p;
  p.root = &bike.transform();
  const CycleGeometry& g = bike.cycleGeometry;
  // The position in these lists is the slot in the sample. A changed order would make rides
  // already recorded move the wrong parts.
  p.placed = {TransformOf(g.fWheelVisual), TransformOf(g.RWheel), TransformOf(g.lPedal),
              TransformOf(g.rPedal)};
  p.turned = {TransformOf(g.handles), TransformOf(g.lowerFork), TransformOf(g.crank)};
  if (rider) {
    Transform* model = rider->transform().Find("Model");
    // Without a "Model" child the bones are sought under the rider itself, and riderModel stays
    // null, so GhostModel has nothing to switch off after a fall.
    Transform& bones = model ? *model : rider->transform();
    p.riderModel = model ? &model->gameObject() : nullptr;
    p.hips = FindBone(bones, "Hips");
    // The other bones are looked for below the hips only, so without hips none is recorded or
    // posed.
    if (p.hips)
      for (std::size_t i = 0; i < GhostRide::kRiderBones.size(); ++i)
        p.bones[i] = FindBone(*p.hips, GhostRide::kRiderBones[i]);
  }
  return p;
}

// Parts left out of the copy, such as hidden ones, have no twin and come back null.
GhostParts GhostParts::In(Transform& copyRoot) const {
  GhostParts c;
  if (!root) return c;
  c.root = &copyRoot;
  for (std::size_t i = 0; i < placed.size(); ++i) c.placed[i] = Twin(*root, copyRoot, placed[i]);
  for (std::size_t i = 0; i < turned.size(); ++i) c.turned[i] = Twin(*root, copyRoot, turned[i]);
  c.hips = Twin(*root, copyRoot, hips);
  for (std::size_t i = 0; i < bones.size(); ++i) c.bones[i] = Twin(*root, copyRoot, bones[i]);
  if (riderModel) {
    if (Transform* m = Twin(*root, copyRoot, &riderModel->transform())) c.riderModel = &m->gameObject();
  }
  return c;
}

// Fills only the pose; the sample's time and state are left to the caller, and so are the slots of
// absent parts.
void GhostParts::Capture(GhostRide::Sample& s) const {
  if (!root) return;
  const Vector3 at = root->position();
  const Quaternion turn = root->rotation();
  const Quaternion back = glm::inverse(turn);
  s.position[0] = at.x;
  s.position[1] = at.y;
  s.position[2] = at.z;
  s.rotation = GhostRide::PackRotation(turn);
  // Undoing the frame's position and turn gives the pose as seen from the frame. With an unturned
  // frame at (10, 0, 5), a wheel at (10, 0.3, 6) is stored as (0, 0.3, 1), wherever the part hangs
  // in the hierarchy.
  const auto fromFrame = [&](const Transform* t) {
    return GhostRide::PackPose(back * (t->position() - at), back * t->rotation());
  };
  for (std::size_t i = 0; i < placed.size(); ++i)
    if (placed[i]) s.placed[i] = fromFrame(placed[i]);
  for (std::size_t i = 0; i < turned.size(); ++i)
    if (turned[i]) s.turned[i] = GhostRide::PackRotation(turned[i]->localRotation());
  if (hips) s.hips = fromFrame(hips);
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i]) GhostRide::PackRotation24(bones[i]->localRotation(), s.bones[i]);
}

void GhostParts::Apply(const GhostRide::Sample& a, const GhostRide::Sample& b, float t) const {
  if (!root) return;
  const Vector3 at = platform::Lerp(Vector3(a.position[0], a.position[1], a.position[2]),
                                    Vector3(b.position[0], b.position[1], b.position[2]), t);
  const Quaternion turn = Blend(a.rotation, b.rotation, t);
  // The frame moves first because the other parts hang below it and would be dragged along if it
  // moved after they were placed.
  root->SetPositionAndRotation(at, turn);
  // Turned parts first: placed parts may hang below them.
  for (std::size_t i = 0; i < turned.size(); ++i)
    if (turned[i]) turned[i]->SetLocalRotation(Blend(a.turned[i], b.turned[i], t));
  const auto place = [&](Transform* part, const GhostRide::PackedPose& pa, const GhostRide::PackedPose& pb) {
    // Blending happens in the frame's space and the result is then carried into the world by the
    // blended frame pose, so wheels and hips stay attached while the bicycle moves and turns.
    const Vector3 local = platform::Lerp(GhostRide::PosePosition(pa), GhostRide::PosePosition(pb), t);
    part->SetPositionAndRotation(at + turn * local, turn * Blend(pa.rotation, pb.rotation, t));
  };
  for (std::size_t i = 0; i < placed.size(); ++i)
    if (placed[i]) place(placed[i], a.placed[i], b.placed[i]);
  if (hips) place(hips, a.hips, b.hips);
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i])
      bones[i]->SetLocalRotation(platform::Nlerp(GhostRide::UnpackRotation24(a.bones[i]),
                                                 GhostRide::UnpackRotation24(b.bones[i]), t));
}

}  // namespace cranked
