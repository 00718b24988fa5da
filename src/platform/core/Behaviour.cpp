#include "platform/core/Behaviour.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace platform {

Behaviour::~Behaviour() = default;

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  // An inactive object cannot run routines (as on every platform of this kind).
  if (!gameObject().ActiveInHierarchy() || !gameObject().scene().live()) return {};
  return gameObject().world().routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  if (handle) gameObject().world().routines().Stop(handle);
}

void Behaviour::StopAllRoutines() { gameObject().world().routines().StopAllOf(this); }

}  // namespace platform
