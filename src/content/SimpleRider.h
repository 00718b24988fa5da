#pragma once
// A plain rider for bicycles until the rigged characters take the seat: a seated figure of
// capsules (no colliders, so it never disturbs the bicycle) whose CyclistAnimController
// names a ragdoll of jointed capsules for crashes.
#include "platform/core/Template.h"

namespace cranked {

// Capsule ragdoll: pelvis (the root body), torso, head, arms and legs on limited joints.
platform::Template SimpleRagdollTemplate();
// The seated figure, with SimpleRagdollTemplate as its ragdoll.
platform::Template SimpleRiderTemplate();

}  // namespace cranked
