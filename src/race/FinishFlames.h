#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace cranked {

// Scene glue for the finish effect: on its first frame (after the race controller has placed
// the track) it moves its `flames` to the placed track's finish line and hands them to the
// track's descriptor as its Flameparticles, unless the track brings its own.
class FinishFlames : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> flames;  // hidden until the finish; children spread across

  FinishFlames() { SetExecutionOrder(100); }

 protected:
  void Start() override;
};

}  // namespace cranked
