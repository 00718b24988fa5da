#include "platform/core/Routine.h"

#include "platform/core/World.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define CRANKED_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define CRANKED_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define CRANKED_POISON(p, n) ((void)(p), (void)(n))
#define CRANKED_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace platform {

namespace {

// Freed routine frames, one list per size class. Per thread and never handed back: the
// lists stay reachable, and a frame freed after the thread's own teardown just joins one.
// A free frame holds only the link to the next; the rest of it is poisoned under the
// address sanitizer, so a routine used after it ended is still caught.
constexpr std::size_t kFrameGranule = 64;
constexpr std::size_t kFrameClasses = 64;  // frames up to 4 KiB
struct FreeFrame {
  FreeFrame* next;
};
thread_local FreeFrame* tFreeFrames[kFrameClasses] = {};

std::size_t FrameClass(std::size_t size) { return (size + kFrameGranule - 1) / kFrameGranule; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t c = FrameClass(size);
  if (c == 0 || c > kFrameClasses) return ::operator new(size);
  FreeFrame*& list = tFreeFrames[c - 1];
  if (FreeFrame* f = list) {
    CRANKED_UNPOISON(f, c * kFrameGranule);
    list = f->next;
    return f;
  }
  return ::operator new(c* kFrameGranule);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t c = FrameClass(size);
  if (c == 0 || c > kFrameClasses) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = tFreeFrames[c - 1];
  tFreeFrames[c - 1] = f;
  CRANKED_POISON(reinterpret_cast<char*>(f) + sizeof(FreeFrame), c * kFrameGranule - sizeof(FreeFrame));
}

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
Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) { return Begin(WaitKind::Frame, 0.0); }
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
