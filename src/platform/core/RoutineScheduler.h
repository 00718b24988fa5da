#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Routine.h"

namespace platform {

class Behaviour;

// Keeps every running routine of one World and resumes them in the frame phases.
// Routines resume in the order they were started.
class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine up to its first wait; returns an empty handle if it finished already.
  RoutineHandle Start(Behaviour* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAllOf(const Behaviour* owner);
  void StopAll();
  bool IsRunning(RoutineHandle handle) const;
  std::size_t RunningCount() const;

  // Frame phases. `frame` is the current frame number, `dt`/`unscaledDt` this frame's times.
  void ResumeFrameWaits(std::uint64_t frame, double dt, double unscaledDt);
  void ResumeEndOfFrame();
  void ResumeFixedStep();

  std::uint64_t currentFrame() const { return frame_; }
  std::uint64_t NextPhase() { return ++phase_; }
  std::uint64_t currentPhase() const { return phase_; }
  void SetFrame(std::uint64_t frame) { frame_ = frame; }

 private:
  struct Slot {
    Routine::Handle handle;
    Behaviour* owner;
    std::uint32_t id;
    bool dead;     // stopped or finished; its frame goes at the next compaction
    bool running;  // executing now (a stop waits until it suspends)
  };
  void Resume(std::size_t index);
  void Compact();
  template <class Ready>
  void ResumeWhere(Ready ready);

  std::vector<Slot> slots_;
  std::uint32_t nextId_ = 1;
  std::uint64_t frame_ = 0;
  std::uint64_t phase_ = 0;
  int depth_ = 0;  // nesting of resume loops (compaction waits for 0)
};

}  // namespace platform
