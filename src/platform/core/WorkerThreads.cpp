#include "platform/core/WorkerThreads.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace platform {

unsigned WorkerThreads::Spare() {
  cpu_set_t set;
  CPU_ZERO(&set);
  int cores = 0;
  if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
  if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::max(1, cores - 1));
}

void WorkerThreads::LowerPriority() {
  // On Linux a nice value belongs to the thread named here (its own id), not to the process.
  constexpr int kNice = 19;
  const auto self = static_cast<id_t>(syscall(SYS_gettid));
  const int now = getpriority(PRIO_PROCESS, self);
  if (now < kNice) setpriority(PRIO_PROCESS, self, kNice);  // failing leaves it as it was
}

}  // namespace platform
