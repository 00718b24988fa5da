#pragma once

namespace platform {

// Threads that work beside the game thread (making sounds at start, for one) and must not
// slow its frames.
class WorkerThreads {
 public:
  // How many may work at once without taking the game thread's core: the cores this process
  // may run on (its affinity, which a pinned run narrows, not the machine's count), less the
  // game thread's; at least one.
  static unsigned Spare();
  // Lowers the calling thread's scheduling priority to the lowest (nice 19): on a core it
  // shares with the game thread it gets the time that thread leaves idle (waiting for its
  // frame's time) and a share of about 1.5% beside it, so a busy frame comes first.
  static void LowerPriority();
};

}  // namespace platform
