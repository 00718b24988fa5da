#pragma once
// The rider characters a bicycle seats: one template per entry of data/riders.json.
#include <vector>

#include "content/loaders/RiderData.h"
#include "platform/core/Template.h"

namespace cranked {

// A rider character: root with the animator, rig builder, rigs, animation controller and
// IK handler; "Model" (the riding skeleton, root bone "mixamorig:Hips", dressed); "Rig"
// with the eight constraint holders; "Walker" (the character on foot, hidden while riding).
// Its _CyclistRagdoll is RagdollTemplate(def).
platform::Template RiderTemplate(const RiderDef& def);

// The ragdoll thrown off the bicycle: jointed bodies per bone that follow an animated copy
// (tagged "AnimationToFollow", tracked bones tagged "TrackedLimb").
platform::Template RagdollTemplate(const RiderDef& def);

// The riders of data/riders.json in garage order. Throws DataError for a bad file.
std::vector<platform::Template> RiderTemplates();

// Where the riding model's hips rest relative to the rider's origin (the bicycle's rider
// spawn point at ground level), m; the rig moves them onto the bicycle's hip target.
platform::Vector3 SeatedHips(const RiderLook& look);

}  // namespace cranked
