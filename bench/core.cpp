// The frame loop's own cost: 1,000 idle behaviours and 100 routines waiting on scaled time.
#include <benchmark/benchmark.h>

#include <chrono>

#include "AllocationCounter.h"
#include "platform/core/Behaviour.h"
#include "platform/core/World.h"

namespace {

struct Idle : platform::Behaviour {
  int updates = 0;
  void Update() override { ++updates; }
};

struct Waiter : platform::Behaviour {
  platform::Routine Wait() {
    // A wait of 1,000 s lasts about 60,000 frames of 1/60 s, so nearly every measured frame finds
    // the routine still waiting, and the loop puts it back to waiting whenever it wakes.
    for (;;) co_await platform::Seconds{1000.0f};
  }
  void Start() override { StartRoutine(Wait()); }
};

void BM_FrameWithIdleBehaviours(benchmark::State& state) {
  platform::World world;
  for (int i = 0; i < 1000; ++i) platform::GameObject::Create("idle").AddComponent<Idle>();
  for (int i = 0; i < 100; ++i) platform::GameObject::Create("waiter").AddComponent<Waiter>();
  for (int i = 0; i < 10; ++i) world.Frame(1.0f / 60.0f);  // settle: everything started

  // Read after the settling frames, so that creating the objects and starting the routines stay
  // out of the count.
  const long long before = bench::Allocations();
  long long frames = 0;
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) {
    world.Frame(1.0f / 60.0f);
    ++frames;
  }
  // For example, 2.2 ms over 10 frames is 2,200,000 / (10 * 1,100) = 200 ns per behaviour.
  const double ns =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
  // Taken before the counters are filled in, because adding entries to their map allocates too.
  const long long allocations = bench::Allocations() - before;
  // Wall nanoseconds of a frame over its 1,100 behaviours (idle and waiting alike).
  state.counters["ns_per_behaviour"] = frames > 0 ? ns / (static_cast<double>(frames) * 1100.0) : 0.0;
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
