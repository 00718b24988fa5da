#pragma once
// Counts heap allocations by replacing the global operator new. Include in exactly one
// translation unit of a benchmark program. To find where they come from, set
// bench::gTraceAllocations to N: the next N allocations write a backtrace to stderr
// (addresses resolve with addr2line -Cfpe on a build with -g).
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// The replacements below pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench {
inline std::atomic<long long> gAllocations{0};
inline long long Allocations() { return gAllocations.load(std::memory_order_relaxed); }
inline std::atomic<int> gTraceAllocations{0};

// backtrace() and backtrace_symbols_fd() do not allocate once backtrace has run once, so
// tracing is primed before it is switched on.
inline void TraceAllocation(std::size_t size) {
  static thread_local bool inside = false;
  if (inside || gTraceAllocations.load(std::memory_order_relaxed) <= 0) return;
  inside = true;
  gTraceAllocations.fetch_sub(1, std::memory_order_relaxed);
  void* frames[32];
  const int n = backtrace(frames, 32);
  char line[64];
  const int len = __builtin_snprintf(line, sizeof line, "allocation of %zu bytes:\n", size);
  if (write(2, line, static_cast<std::size_t>(len)) < 0) {
  }
  backtrace_symbols_fd(frames, n, 2);
  inside = false;
}
inline void StartTracingAllocations(int count) {
  void* frames[2];
  backtrace(frames, 2);
  gTraceAllocations.store(count, std::memory_order_relaxed);
}
}  // namespace bench

void* operator new(std::size_t size) {
  bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
  bench::TraceAllocation(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
  bench::TraceAllocation(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
