/*
 * Parameters, states and transitions are only ever appended or overwritten in place, so the index
 * an add returns stays valid as the handle that transitions and lookups use.
 */
#include "platform/anim/AnimatorController.h"

namespace platform {

int AnimatorController::AddParameter(Parameter p) {
  int existing = FindParameter(p.name);
  // Adding a known name again replaces that slot and returns its old index, which keeps parameter
  // names unique; states get no such check.
  if (existing >= 0) {
    parameters_[static_cast<std::size_t>(existing)] = std::move(p);
    return existing;
  }
  parameters_.push_back(std::move(p));
  return static_cast<int>(parameters_.size()) - 1;
}

int AnimatorController::AddState(State s) {
  states_.push_back(std::move(s));
  return static_cast<int>(states_.size()) - 1;
}

void AnimatorController::AddTransition(Transition t) { transitions_.push_back(std::move(t)); }

int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace platform
