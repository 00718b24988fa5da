#include "platform/core/Routine.h"

#include "platform/core/World.h"

namespace platform {

Routine::WaitAwaiter Routine::promise_type::Begin(WaitKind kind, double seconds) {
  RoutineScheduler& scheduler = World::Current().routines();
  wait = kind;
  target = seconds;
  elapsed = 0.0;
  waitFrame = scheduler.currentFrame();
  waitPhase = scheduler.currentPhase();
  return WaitAwaiter{this};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(Seconds s) {
  return Begin(WaitKind::Scaled, s.value);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(RealSeconds s) {
  return Begin(WaitKind::Real, s.value);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
  return Begin(WaitKind::Frame, 0.0);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(EndOfFrame) {
  return Begin(WaitKind::EndOfFrame, 0.0);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(NextFixedStep) {
  return Begin(WaitKind::FixedStep, 0.0);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
  until = std::move(w.condition);
  return Begin(WaitKind::Until, 0.0);
}
Routine::ChildAwaiter Routine::promise_type::await_transform(Routine child) {
  return ChildAwaiter{child.Release(), this};
}

bool Routine::ChildAwaiter::await_suspend(Handle) {
  RoutineScheduler& scheduler = World::Current().routines();
  RoutineHandle started = scheduler.Start(parent->owner, Routine(child));
  if (!started) return false;  // finished synchronously: carry on at once
  parent->Begin(WaitKind::Until, 0.0);
  parent->until = [&scheduler, started] { return !scheduler.IsRunning(started); };
  return true;
}

}  // namespace platform
