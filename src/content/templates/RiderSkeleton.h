#pragma once
// The humanoid skeleton every rider model, walking character and ragdoll is built on:
// bone names follow one rig naming ("<prefix>Hips", "<prefix>Spine" ... "<prefix>LeftToeBase"),
// the character faces +z with +x on its right, and every bone's rest rotation is the identity
// unless a pose is applied.
#include <string>
#include <vector>

#include "content/loaders/RiderData.h"
#include "platform/math/Types.h"
#include "rider/ReachBody.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace cranked {

inline constexpr const char* kRigPrefix = "mixamorig:";

struct BoneDef {
  std::string name;                   // without the prefix
  std::string parent;                 // without the prefix; empty for the hips
  platform::Vector3 offset{0, 0, 0};  // local position in the parent, m
};

// Bones in hierarchy order (parents before children), scaled to the rider's proportions.
std::vector<BoneDef> RiderBones(const RiderLook& look);

// Creates the bones under `parent` with the hips at `hipsPosition`; returns the transforms
// in the order of RiderBones. `tag` goes on every bone when not empty.
std::vector<platform::Transform*> BuildSkeleton(platform::Transform& parent, const RiderLook& look,
                                                const std::string& prefix, platform::Vector3 hipsPosition,
                                                const std::string& tag = {});

// The lengths of this build that decide its lean over the bars, read off RiderBones.
ReachBody ReachBodyOf(const RiderLook& look);

// Gives every bone the look's meshes (capsules, boxes and spheres rigidly attached as child
// objects named "<bone>/mesh...").
void DressSkeleton(const std::vector<platform::Transform*>& bones, const RiderLook& look);

// Finds a bone by its name without the prefix.
platform::Transform* Bone(const std::vector<platform::Transform*>& bones, const RiderLook& look,
                          const std::string& name);

}  // namespace cranked
