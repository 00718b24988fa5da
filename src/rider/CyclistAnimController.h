#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Template.h"

namespace cranked {

// The seated rider's controller on a character template. The crash detection spawns
// `_CyclistRagdoll` when the rider is thrown; the trigger handler reads `_maleDriver`.
class CyclistAnimController : public platform::Behaviour {
 public:
  platform::Template _CyclistRagdoll;  // the rider's ragdoll
  bool _maleDriver = true;             // voice set of this rider
};

}  // namespace cranked
