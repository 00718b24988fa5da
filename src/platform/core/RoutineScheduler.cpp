/*
 * Runs coroutines that suspend on a wait and are resumed by the frame phase that matches it. Each
 * resume pass takes a new phase number and passes over waits recorded in that same phase, so a
 * routine cannot go through two waits in one pass. Resumed code may start or stop routines, so a
 * stop only marks the slot dead, and Compact destroys the coroutine frames once no resume is in
 * progress.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

namespace platform {

namespace {
constexpr double kWaitEpsilon = 1e-6;  // float frame times summed in double
}

RoutineScheduler::RoutineScheduler() { slots_.reserve(256); }

RoutineScheduler::~RoutineScheduler() {
  for (Slot& s : slots_) {
    if (s.handle) s.handle.destroy();
  }
}

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  h.promise().owner = owner;
  const std::uint32_t id = nextId_++;
  slots_.push_back(Slot{h, owner, id, false, false});
  Resume(slots_.size() - 1);
  // The slot may have moved while the routine ran (it may have started others).
  for (const Slot& s : slots_) {
    if (s.id == id) return s.dead ? RoutineHandle{} : RoutineHandle{id};
  }
  return {};
}

void RoutineScheduler::Resume(std::size_t index) {
  Routine::Handle h = slots_[index].handle;
  const std::uint32_t id = slots_[index].id;
  slots_[index].running = true;
  // Cleared before resuming so that the next pass sees only a wait set during this resume, not the
  // one just served.
  h.promise().wait = WaitKind::None;
  ++depth_;
  // Lowers depth_ on every way out, an exception included; a count left above 0 would keep Compact
  // from ever running again.
  struct DepthGuard {
    int& d;
    ~DepthGuard() { --d; }
  } guard{depth_};
  h.resume();
  // Find the slot again: resuming may have grown the vector.
  for (Slot& s : slots_) {
    if (s.id != id) continue;
    s.running = false;
    if (h.done()) s.dead = true;
    break;
  }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (Slot& s : slots_) {
    if (s.id == handle.id) s.dead = true;
  }
  // A routine that stops itself is still running, so its slot outlives this call and goes at a
  // later compaction.
  Compact();
}

void RoutineScheduler::StopAllOf(const Behaviour* owner) {
  bool any = false;
  for (Slot& s : slots_) {
    if (s.owner == owner && !s.dead) {
      s.dead = true;
      any = true;
    }
  }
  if (any) Compact();
}

void RoutineScheduler::StopAll() {
  for (Slot& s : slots_) s.dead = true;
  Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  if (!handle) return false;
  return std::any_of(slots_.begin(), slots_.end(),
                     [&](const Slot& s) { return s.id == handle.id && !s.dead; });
}

std::size_t RoutineScheduler::RunningCount() const {
  return static_cast<std::size_t>(
      std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.dead; }));
}

template <class Ready>
void RoutineScheduler::ResumeWhere(Ready ready) {
  // Held above 0 for the whole loop, so a Stop inside a routine cannot shift the slots under index
  // i.
  ++depth_;
  // Index loop: routines started while resuming are appended and checked too, but their
  // wait began in this phase or frame, so `ready` refuses them.
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].dead || slots_[i].running) continue;
    Routine::promise_type& p = slots_[i].handle.promise();
    if (ready(p)) Resume(i);
  }
  --depth_;
  Compact();
}

void RoutineScheduler::ResumeFrameWaits(std::uint64_t frame, double dt, double unscaledDt) {
  frame_ = frame;
  const std::uint64_t phase = NextPhase();
  ResumeWhere([&](Routine::promise_type& p) {
    if (p.waitFrame >= frame || p.waitPhase >= phase) return false;
    switch (p.wait) {
      case WaitKind::Frame:
        return true;
      case WaitKind::Scaled:
        p.elapsed += dt;
        // Five frames of 0.02f sum to about 0.0999999978, so without the epsilon a wait of 0.1
        // would last a sixth frame.
        return p.elapsed + kWaitEpsilon >= p.target;
      case WaitKind::Real:
        p.elapsed += unscaledDt;
        return p.elapsed + kWaitEpsilon >= p.target;
      case WaitKind::Until:
        // An empty condition counts as met.
        return !p.until || p.until();
      default:
        return false;
    }
  });
}

void RoutineScheduler::ResumeEndOfFrame() {
  const std::uint64_t phase = NextPhase();
  ResumeWhere(
      [&](Routine::promise_type& p) { return p.wait == WaitKind::EndOfFrame && p.waitPhase < phase; });
}

void RoutineScheduler::ResumeFixedStep() {
  const std::uint64_t phase = NextPhase();
  ResumeWhere([&](Routine::promise_type& p) { return p.wait == WaitKind::FixedStep && p.waitPhase < phase; });
}

void RoutineScheduler::Compact() {
  if (depth_ > 0) return;  // a resume loop is walking the vector; it compacts at its end
  // remove_if keeps the remaining slots in order, which is the order in which routines resume.
  auto it = std::remove_if(slots_.begin(), slots_.end(), [](Slot& s) {
    if (!s.dead || s.running) return false;
    s.handle.destroy();
    return true;
  });
  slots_.erase(it, slots_.end());
}

}  // namespace platform
