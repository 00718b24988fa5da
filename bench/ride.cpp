// Headless ride throughput: the autopilot's whole ride of level 1 and of the stunt track, in
// simulated seconds per wall second, split into the physics system's step (Bullet plus its
// sync, drag, write-back and callbacks) and everything else (game logic, rider, triggers, UI
// layout). Beside it, Bullet's bare stepSimulation of the same world: timed on the bodies as
// the ride left them, for as many fixed steps as the ride took.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "AllocationCounter.h"
#include "app/GameRun.h"
#include "platform/core/World.h"
#include "platform/core/WorldSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "race/GameManager.h"

namespace {

using Clock = std::chrono::steady_clock;

// Two systems around the physics world's step: the first starts a stopwatch, the second
// (added after the physics world exists) stops it.
struct StepTimer {
  Clock::time_point started;
  double seconds = 0.0;
  long steps = 0;
};
struct StartWatch : platform::WorldSystem {
  StepTimer* t;
  explicit StartWatch(StepTimer* timer) : t(timer) {}
  void PhysicsStep(float) override { t->started = Clock::now(); }
};
struct StopWatch : platform::WorldSystem {
  StepTimer* t;
  explicit StopWatch(StepTimer* timer) : t(timer) {}
  void PhysicsStep(float) override {
    t->seconds += std::chrono::duration<double>(Clock::now() - t->started).count();
    ++t->steps;
  }
};

void Ride(benchmark::State& state, const std::string& ride) {
  for (auto _ : state) {
    cranked::RunOptions options;
    options.headless = true;
    options.ride = ride;
    options.autopilot = true;
    options.dataDir = "/tmp/cranked-bench-ride";
    StepTimer timer;
    cranked::SelectRide(ride, 0, 0);
    cranked::GameRun run(options);
    platform::World& world = run.world();
    world.AddSystem<StartWatch>(&timer);
    const float dt = 1.0f / 60.0f;
    // Loading (the splash, building the gameplay scene, synthesising its sounds) is not the
    // ride: the stopwatches start once the gameplay scene is up.
    for (int i = 0; i < 60 * 30 && !cranked::GameManager::instance; ++i) world.Frame(dt);
    for (int i = 0; i < 10; ++i) world.Frame(dt);
    world.AddSystem<StopWatch>(&timer);
    timer = StepTimer{};
    long frames = 0;
    const long long allocationsBefore = bench::Allocations();
    const auto begin = Clock::now();
    // Ride until the finish (or ten minutes of game time).
    for (; frames < 60 * 600; ++frames) {
      world.Frame(dt);
      if (cranked::GameManager::instance && cranked::GameManager::instance->_isGameCompleted) break;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
    const long long allocations = bench::Allocations() - allocationsBefore;
    auto* physics = world.GetSystem<platform::PhysicsWorld>();
    const auto bareBegin = Clock::now();
    for (long i = 0; i < timer.steps && physics; ++i) physics->StepBulletOnly(0.02f);
    const double bare = std::chrono::duration<double>(Clock::now() - bareBegin).count();

    state.counters["simulated_s"] = frames * dt;
    state.counters["sim_per_wall"] = frames * dt / wall;
    state.counters["physics_ms"] = timer.seconds * 1e3;
    state.counters["rest_ms"] = (wall - timer.seconds) * 1e3;
    state.counters["bullet_alone_ms"] = bare * 1e3;
    state.counters["whole_vs_bullet"] = bare > 0.0 ? wall / bare : 0.0;
    state.counters["allocations_per_frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0.0;
    state.counters["finished"] = cranked::GameManager::instance && cranked::GameManager::instance->_isGameCompleted;
  }
}

void BM_RideLevel1(benchmark::State& state) { Ride(state, "career:1"); }
void BM_RideStuntTrack(benchmark::State& state) { Ride(state, "stunt"); }
BENCHMARK(BM_RideLevel1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RideStuntTrack)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
