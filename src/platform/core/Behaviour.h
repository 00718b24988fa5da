#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace platform {

class Collider;
class Collider2D;
struct Collision;

// The base of the game's scripts. The World calls the hooks in the order documented above
// World::Frame. Start runs once, before the first FixedUpdate or Update, only while enabled.
class Behaviour : public Component {
 public:
  ~Behaviour() override;

  // Runs the routine synchronously up to its first wait, then schedules it. The routine
  // belongs to this behaviour: it stops when the object is deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  bool started() const { return started_; }

  // Behaviours with a lower order run first in every phase; equal orders run in the order
  // they woke. Cameras use a high order so they follow everything else. Set before Awake.
  int executionOrder() const { return executionOrder_; }
  void SetExecutionOrder(int order) { executionOrder_ = order; }

  // Physics callbacks, delivered once per fixed step to behaviours on the collider's object
  // (and, for a rigid body's compound, on the body's object).
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}

 protected:
  // The base hooks do nothing. The first call of one a script does not override marks it,
  // and the World skips that hook for the script from then on (most scripts have one or
  // two of the three; a frame need not visit every script three times).
  virtual void Start() {}
  virtual void FixedUpdate() { hooks_ &= ~kFixedUpdateHook; }
  virtual void Update() { hooks_ &= ~kUpdateHook; }
  virtual void LateUpdate() { hooks_ &= ~kLateUpdateHook; }

 private:
  friend class World;
  static constexpr std::uint8_t kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4;
  bool Runs(std::uint8_t hook) const { return (hooks_ & hook) != 0 && started_ && isActiveAndEnabled(); }
  std::uint8_t hooks_ = kFixedUpdateHook | kUpdateHook | kLateUpdateHook;
  bool started_ = false;
  int executionOrder_ = 0;
  std::int32_t slot_ = -1;  // index in the World's behaviour list; -2 while waiting to join
};

}  // namespace platform
