// Headless ride throughput: the autopilot's whole ride of level 1 and of the stunt track, in
// simulated seconds per wall second, split three ways:
//  - bullet: inside Bullet's own stepSimulation during the ride (the same bodies, contacts
//    and substeps the ride had, each substep as it happened); of it, contact_callbacks is
//    the game's own hooks Bullet calls during its step (the pair test, the contact-added
//    fix-up), and bullet_own the rest, Bullet's own work;
//  - physics glue: the rest of the physics system's step (sync of moved objects, drag,
//    joint drives, contact gathering, write-back, trigger and collision callbacks);
//  - game: everything outside the physics step (game logic, rider, animation, routines,
//    UI layout, the game's raycasts).
// whole_vs_bullet is the whole ride's wall time over the bullet part.
//
// BM_WholeProcess runs the game itself (build/release/cranked next to this program) headless
// on the same ride, from process start to exit (start-up, splash, the ride, its end panel,
// saving), and reports its simulated seconds per wall second against Bullet's own rate in
// the ride above (simulated seconds per second inside stepSimulation, the same ride in this
// process, the median of its repetitions): process_vs_bullet, at least 0.8 is the target.
// The same ratio in CPU time, process_vs_bullet_cpu: the child's user and system time against
// Bullet's own rate in CPU time. On a shared machine other programs' time slices fall inside
// wall-clock spans at random, the CPU figures leave them out. Bullet's CPU time is its wall
// time in the ride scaled by the share of the ride's wall time the thread ran (its CPU time
// over its wall time): reading the thread's CPU clock around every substep is a system call
// each time, which would weigh on the ride it measures.
//
// Set RIDE_TRACE_ALLOCATIONS=N to print a backtrace of the first N allocations of the ride.
// Set RIDE_PERF_CTL to the control fifo of `perf record -D -1 --control=fifo:FIFO` to sample
// the rides only (loading and teardown stay out of the profile).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AllocationCounter.h"
#include "app/GameRun.h"
#include "bicycle/BicycleController.h"
#include "platform/core/World.h"
#include "platform/core/WorldSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "race/GameManager.h"
#include "race/GhostModel.h"
#include "race/GhostParts.h"
#include "race/RideRecorder.h"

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

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Tells a waiting `perf record --control` to start or stop sampling.
void PerfControl(const char* command) {
  static std::FILE* fifo =
      std::getenv("RIDE_PERF_CTL") ? std::fopen(std::getenv("RIDE_PERF_CTL"), "w") : nullptr;
  if (!fifo) return;
  std::fputs(command, fifo);
  std::fflush(fifo);
}

// The time trial's costs, measured on the finished ride: one pose sample of the bicycle and
// its rider (the recorder takes 15 a race second, so its cost per frame is that share of a
// sample), and one frame of a ghost posed from the ride's recording. Both run thousands of
// times; allocations are counted over the loops.
struct TrialCosts {
  double recordUsPerSample = 0.0, recordUsPerFrame = 0.0, playUsPerFrame = 0.0, ghostKb = 0.0;
  long long allocations = 0;
};
TrialCosts MeasureTrial(long frames) {
  TrialCosts c;
  cranked::RideRecorder* recorder = cranked::RideRecorder::instance.get();
  cranked::GameManager* gm = cranked::GameManager::instance.get();
  if (!recorder || !gm || !gm->_currentCycle || recorder->ride().samples.size() < 2) return c;
  const cranked::GhostRide& ride = recorder->ride();
  const cranked::GhostParts parts =
      cranked::GhostParts::Of(*gm->_currentCycle, gm->_currentCycle->_FollowObj.get());
  cranked::GhostRide::Sample sample;
  constexpr int kSamples = 20000;
  const long long before = bench::Allocations();
  auto begin = Clock::now();
  for (int i = 0; i < kSamples; ++i) {
    parts.Capture(sample);
    benchmark::DoNotOptimize(sample);
  }
  c.allocations = bench::Allocations() - before;
  c.recordUsPerSample = std::chrono::duration<double>(Clock::now() - begin).count() * 1e6 / kSamples;
  c.recordUsPerFrame =
      frames > 0 ? c.recordUsPerSample * static_cast<double>(ride.samples.size()) / frames : 0.0;
  cranked::GhostModel ghost;
  if (ghost.Build(ride, "BenchGhost", 0.42f)) {
    constexpr int kFrames = 20000;
    const long long built = bench::Allocations();
    begin = Clock::now();
    for (int i = 0; i < kFrames; ++i) ghost.ShowAt(ride, ride.totalTime * static_cast<float>(i) / kFrames);
    c.playUsPerFrame = std::chrono::duration<double>(Clock::now() - begin).count() * 1e6 / kFrames;
    c.allocations += bench::Allocations() - built;
  }
  c.ghostKb = static_cast<double>(ride.Encode().size()) / 1024.0;
  return c;
}

// Rides until the finish (or ten minutes of game time); returns the frames ridden and counts
// those that allocated at all (checkpoints and the finish build their effects; a steady
// riding frame should not). Its own function so a profiler can collect just the ride
// (callgrind --toggle-collect=*RideToFinish*).
[[gnu::noinline]] long RideToFinish(platform::World& world, float dt, long& allocatingFrames) {
  long frames = 0;
  for (; frames < 60 * 600; ++frames) {
    const long long before = bench::Allocations();
    world.Frame(dt);
    if (bench::Allocations() != before) ++allocatingFrames;
    if (cranked::GameManager::instance && cranked::GameManager::instance->_isGameCompleted) break;
  }
  return frames;
}

// Bullet's own rate (simulated seconds per second inside stepSimulation) of each ride of a
// track in this process, by wall time and by the thread's CPU time.
std::map<std::string, std::vector<double>>& BulletRates() {
  static std::map<std::string, std::vector<double>> rates;
  return rates;
}
std::map<std::string, std::vector<double>>& BulletCpuRates() {
  static std::map<std::string, std::vector<double>> rates;
  return rates;
}
double Median(std::vector<double> r) {
  if (r.empty()) return 0.0;
  std::sort(r.begin(), r.end());
  return r[r.size() / 2];
}
double MedianBulletRate(const std::string& ride) { return Median(BulletRates()[ride]); }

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
    auto* physics = world.GetSystem<platform::PhysicsWorld>();
    if (physics) physics->MeasureBulletTime(true);
    const long long allocationsBefore = bench::Allocations();
    if (const char* trace = std::getenv("RIDE_TRACE_ALLOCATIONS"))
      bench::StartTracingAllocations(std::atoi(trace));
    PerfControl("enable\n");
    const double cpuBegin = ThreadCpuSeconds();
    const auto begin = Clock::now();
    long allocatingFrames = 0;
    const long frames = RideToFinish(world, dt, allocatingFrames);
    const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
    const double rideCpu = ThreadCpuSeconds() - cpuBegin;
    PerfControl("disable\n");
    bench::gTraceAllocations.store(0);
    const long long allocations = bench::Allocations() - allocationsBefore;
    const double bullet = physics ? physics->bulletSeconds() : 0.0;
    const double callbacks = physics ? physics->callbackSeconds() : 0.0;
    const double bulletCpu = wall > 0.0 ? bullet * rideCpu / wall : 0.0;
    if (physics) physics->MeasureBulletTime(false);
    if (bullet > 0.0) BulletRates()[ride].push_back(frames * dt / bullet);
    if (bulletCpu > 0.0) BulletCpuRates()[ride].push_back(frames * dt / bulletCpu);

    state.counters["simulated_s"] = frames * dt;
    state.counters["sim_per_wall"] = frames * dt / wall;
    state.counters["whole_ms"] = wall * 1e3;
    state.counters["bullet_ms"] = bullet * 1e3;
    state.counters["bullet_cpu_ms"] = bulletCpu * 1e3;
    state.counters["bullet_own_ms"] = (bullet - callbacks) * 1e3;
    state.counters["contact_callbacks_ms"] = callbacks * 1e3;
    state.counters["physics_glue_ms"] = (timer.seconds - bullet) * 1e3;
    state.counters["game_ms"] = (wall - timer.seconds) * 1e3;
    state.counters["game_us_per_frame"] = frames > 0 ? (wall - timer.seconds) * 1e6 / frames : 0.0;
    state.counters["whole_vs_bullet"] = bullet > 0.0 ? wall / bullet : 0.0;
    state.counters["allocations_per_frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0.0;
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["finished"] =
        cranked::GameManager::instance && cranked::GameManager::instance->_isGameCompleted;
    // Targets: recording at most 2 us a frame and no allocation; a ghost at most 20 us a
    // frame; the stunt track's ghost file under 512 KB.
    const TrialCosts trial = MeasureTrial(frames);
    state.counters["record_us_per_sample"] = trial.recordUsPerSample;
    state.counters["record_us_per_frame"] = trial.recordUsPerFrame;
    state.counters["ghost_play_us_per_frame"] = trial.playUsPerFrame;
    state.counters["trial_allocations"] = static_cast<double>(trial.allocations);
    state.counters["ghost_file_kb"] = trial.ghostKb;
  }
}

void BM_RideLevel1(benchmark::State& state) { Ride(state, "career:1"); }
void BM_RideLevel15(benchmark::State& state) { Ride(state, "career:15"); }
void BM_RideStuntTrack(benchmark::State& state) { Ride(state, "stunt"); }
BENCHMARK(BM_RideLevel1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RideLevel15)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RideStuntTrack)->Iterations(1)->Unit(benchmark::kMillisecond);

// Runs `argv` with its standard output read into `out`; returns its exit status (-1 when it
// did not start or did not exit normally) and its CPU time, user and system, in `cpuSeconds`.
int RunProcess(const std::vector<std::string>& argv, std::string& out, double& cpuSeconds) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return -1;
  }
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return -1;
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return WEXITSTATUS(status);
}

void WholeProcess(benchmark::State& state, const std::string& ride) {
  const std::filesystem::path game =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "cranked";
  if (!std::filesystem::exists(game)) {
    state.SkipWithError(("no game program at " + game.string()).c_str());
    return;
  }
  if (!BulletRates().contains(ride)) {
    state.SkipWithError(("run BM_Ride for " + ride + " first (it measures Bullet's own rate)").c_str());
    return;
  }
  for (auto _ : state) {
    std::string out;
    double cpu = 0.0;
    const auto begin = Clock::now();
    const int code = RunProcess({game.string(), "--headless", "--ride", ride, "--autopilot", "--exit-on-end",
                                 "--report", "json", "--data-dir", "/tmp/cranked-bench-ride"},
                                out, cpu);
    const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
    const nlohmann::json report = nlohmann::json::parse(out, nullptr, false);
    if (code != 0 || report.is_discarded() || !report.contains("simulatedSeconds")) {
      state.SkipWithError(("the game exited with " + std::to_string(code) + " and printed: " + out).c_str());
      return;
    }
    const double simulated = report["simulatedSeconds"].get<double>();
    const double bulletRate = MedianBulletRate(ride);
    state.counters["process_s"] = wall;
    state.counters["simulated_s"] = simulated;
    state.counters["process_sim_per_wall"] = simulated / wall;
    state.counters["bullet_sim_per_s"] = bulletRate;
    state.counters["process_vs_bullet"] = simulated / wall / bulletRate;
    const double bulletCpuRate = Median(BulletCpuRates()[ride]);
    state.counters["process_cpu_s"] = cpu;
    state.counters["bullet_sim_per_cpu_s"] = bulletCpuRate;
    state.counters["process_vs_bullet_cpu"] =
        cpu > 0.0 && bulletCpuRate > 0.0 ? simulated / cpu / bulletCpuRate : 0.0;
  }
}

void BM_WholeProcessLevel1(benchmark::State& state) { WholeProcess(state, "career:1"); }
void BM_WholeProcessLevel15(benchmark::State& state) { WholeProcess(state, "career:15"); }
void BM_WholeProcessStuntTrack(benchmark::State& state) { WholeProcess(state, "stunt"); }
BENCHMARK(BM_WholeProcessLevel1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WholeProcessLevel15)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WholeProcessStuntTrack)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
