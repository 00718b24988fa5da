// One bicycle riding the proving ground: the game's whole fixed step (input, the
// bicycle's step, Bullet, trigger and contact dispatch, the frame's updates) against
// Bullet's bare step of the same bodies in the same run, and heap allocations per steady
// step while riding.
// The counting operator new below pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "bicycle/BicycleController.h"
#include "content/loaders/BicycleData.h"
#include "content/loaders/DataPaths.h"
#include "content/templates/BicycleTemplates.h"
#include "content/templates/RiderTemplates.h"
#include "content/track/BikeTestTrack.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "race/GameManager.h"

namespace {

std::atomic<long long> gAllocations{0};

}  // namespace

void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A world with bicycle `bike` riding at speed with the throttle held; with `rider` the
// seated rider (its animation and IK run in the frame's work) and its ragdoll come along.
struct Ride {
  platform::World world{platform::WorldOptions{1, true}};
  cranked::BikeTestTrack track;
  explicit Ride(int bike, bool rider = false) {
    track = cranked::BikeTestTrack::Build();
    const auto defs = cranked::LoadBicycles(cranked::DataFile("bicycles.json"));
    platform::GameObject& root = world.Instantiate(
        cranked::BicycleTemplate(defs.at(static_cast<std::size_t>(bike)),
                                 rider ? cranked::RiderTemplates() : std::vector<platform::Template>{}),
        cranked::BikeTestTrack::Spawn(cranked::BikeTestTrack::kFlat));
    track.gameManager->_currentCycle = root.GetComponent<cranked::BicycleController>();
    platform::InputSystem::Of(world).SetKey(platform::Key::W, true);
    platform::InputSystem::Of(world).SetKey(platform::Key::LeftShift, true);
    for (int i = 0; i < 150; ++i) world.Frame(0.02f);  // up to speed, steady
  }
};

// One frame of 0.02 s: exactly one fixed step (the bicycle's step, Bullet, trigger and
// contact dispatch) and the little frame work a bicycle alone has (its input and hop).
void BM_GameFixedStep(benchmark::State& state) {
  Ride ride(static_cast<int>(state.range(0)));
  for (auto _ : state) ride.world.Frame(0.02f);
  state.SetLabel("one bicycle, whole game step");
}
BENCHMARK(BM_GameFixedStep)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same with the rider seated: its animation, IK and rigs add frame work on top.
void BM_GameFrameWithRider(benchmark::State& state) {
  Ride ride(static_cast<int>(state.range(0)), true);
  for (auto _ : state) ride.world.Frame(0.02f);
  state.SetLabel("bicycle and rider, whole frame");
}
BENCHMARK(BM_GameFrameWithRider)->Arg(1)->Unit(benchmark::kMicrosecond);

// Bullet alone stepping the same bodies: four 5 ms substeps, as the game's physics does.
// Between timed steps an untimed game frame keeps the ride going as in the game's own
// benchmark (left alone, Bullet would let the bicycle topple and time a different scene).
void BM_BareBulletStep(benchmark::State& state) {
  Ride ride(static_cast<int>(state.range(0)));
  btDiscreteDynamicsWorld& bullet = platform::PhysicsWorld::Of(ride.world).bulletWorld();
  for (auto _ : state) {
    ride.world.Frame(0.02f);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i) bullet.stepSimulation(0.005f, 0, 0.005f);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.SetLabel("same bodies, bare stepSimulation x4");
}
BENCHMARK(BM_BareBulletStep)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Heap allocations per steady fixed step while riding (the aim is none).
void BM_AllocationsPerStep(benchmark::State& state) {
  Ride ride(static_cast<int>(state.range(0)), true);
  long long allocations = 0, steps = 0;
  for (auto _ : state) {
    const long long before = gAllocations.load(std::memory_order_relaxed);
    ride.world.Frame(0.02f);
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
    ++steps;
  }
  state.counters["allocs_per_step"] =
      static_cast<double>(allocations) / static_cast<double>(steps ? steps : 1);
}
BENCHMARK(BM_AllocationsPerStep)->Arg(1)->Iterations(500);

}  // namespace

BENCHMARK_MAIN();
