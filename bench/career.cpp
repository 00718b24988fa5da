// The career's tracks: how long each level and the stunt track (level/0) take to build (the
// whole template: surface, triggers, scenery); the gameplay frame itself (BM_GameplayFrame:
// the game running a ride of level 1 and of level 15 with the autopilot riding, the bicycle,
// rider, HUD and chase camera drawn at 1280x720) against a clear-and-HUD frame of the same
// run at each quality level; and the heaviest level's scenery alone from a fixed camera
// against the sky alone (BM_HeaviestLevelFrame). The drawing benchmarks need DISPLAY (Xvfb
// in CI) and skip without one.
//
// With CRANKED_BENCH_SHOTS=DIR in the environment, BM_GameplayFrame also writes the last frame
// of each case to DIR/gameplay-L<level>-Q<quality>.png: the rides are deterministic, so two
// builds' pictures of the same case show the same moment and can be compared pixel by pixel.
// With CRANKED_BENCH_SHADOWS_ANEW set, the renderer draws every texel of the shadow map its
// lookups read anew each frame instead of keeping the map (Renderer::keepShadowMap).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchWindow.h"
#include "GameplayStage.h"
#include "app/GameRun.h"
#include "content/track/TrackBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PngFile.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Window.h"
#include "race/GameManager.h"
#include "race/TrackPath.h"

// Mesa's shader compiler pairs its own allocations with ours in sanitized builds.
extern "C" const char* __asan_default_options() { return "alloc_dealloc_mismatch=0"; }

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

// Level 0 stands for the stunt track, the longest build of all.
void BM_BuildLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  World world(WorldOptions{1, true});
  for (auto _ : state) {
    GameObject& track =
        world.Instantiate(level == 0 ? cranked::StuntTrackTemplate() : cranked::CareerLevelTemplate(level));
    state.PauseTiming();
    state.counters["renderers"] =
        static_cast<double>(track.GetComponentsInChildren<MeshRenderer>(true).size());
    GameObject::Destroy(track);
    world.Frame(1.0f / 60.0f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildLevel)->DenseRange(0, 15)->ArgName("level")->Unit(benchmark::kMillisecond);

// One gameplay run at a time (the game's state is one per process); the level's run is kept
// across its quality levels.
std::unique_ptr<bench::GameplayStage>& TheGameplay() {
  static std::unique_ptr<bench::GameplayStage> stage;
  return stage;
}

// The ride of a level (first argument) at a quality level (second): the whole frame as a
// player has it (game logic, physics, the scene with bicycle and rider, HUD, chase camera),
// and beside it, in the same run and at the same quality, a clear-and-HUD frame (the game
// still running, the 3D scene not drawn). `vs_clear_hud` is their ratio; the targets are at
// most 4 at Low (and at no shadows), 6 at Medium, 9 at High; the cpu_ counters are the same in the process's
// CPU time (every thread), steadier on a shared machine. `riding` is 0 when the ride ended during the
// measurement (the frames then show its end panel).
void BM_GameplayFrame(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  auto& stage = TheGameplay();
  if (!stage || stage->level != level) {
    stage.reset();
    stage = std::make_unique<bench::GameplayStage>(level);
  }
  bench::GameplayStage& s = *stage;
  if (!s.open()) {
    state.SkipWithError(("no gameplay window: " + s.error).c_str());
    return;
  }
  QualitySettings::Of(s.run->world()).SetLevel(static_cast<int>(state.range(1)));
  // For comparing in turn: the shadow map drawn anew every frame, as before it was kept.
  s.renderer->keepShadowMap = std::getenv("CRANKED_BENCH_SHADOWS_ANEW") == nullptr;
  double clearHudCpu = 0.0;
  const double clearHud = s.ClearAndHudMs(&clearHudCpu);
  s.TimeFrames(10);  // shadow map and framebuffers of the new level, shader variants
  const double cpuBegin = bench::GameplayStage::ProcessCpuMs();
  const auto begin = Clock::now();
  long frames = 0;
  double shadowTexels = 0.0;
  for (auto _ : state) {
    s.Frame();
    ++frames;
    shadowTexels += static_cast<double>(s.renderer->stats().shadowTexels);
  }
  const double n = static_cast<double>(std::max(frames, 1L));
  const double frame = std::chrono::duration<double, std::milli>(Clock::now() - begin).count() / n;
  const double frameCpu = (bench::GameplayStage::ProcessCpuMs() - cpuBegin) / n;
  if (const char* folder = std::getenv("CRANKED_BENCH_SHOTS")) {
    s.Shot(std::filesystem::path(folder) /
           ("gameplay-L" + std::to_string(level) + "-Q" + std::to_string(state.range(1)) + ".png"));
  }
  state.counters["clear_hud_ms"] = clearHud;
  state.counters["gameplay_ms"] = frame;
  state.counters["vs_clear_hud"] = frame / clearHud;
  // The same in CPU time of the process: what a loaded machine's wall time does not show.
  state.counters["clear_hud_cpu_ms"] = clearHudCpu;
  state.counters["gameplay_cpu_ms"] = frameCpu;
  state.counters["cpu_vs_clear_hud"] = clearHudCpu > 0.0 ? frameCpu / clearHudCpu : 0.0;
  // Texels of the shadow map drawn anew, a frame's mean: the kept map draws few.
  state.counters["shadow_texels"] = shadowTexels / n;
  state.counters["drawn"] = s.renderer->stats().objectsDrawn;
  state.counters["draw_calls"] = s.renderer->stats().drawCalls;
  state.counters["riding"] = s.riding() ? 1 : 0;
}
// Quality varies fastest, so each level's run is built once.
BENCHMARK(BM_GameplayFrame)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({1, 3})
    ->Args({15, 0})
    ->Args({15, 1})
    ->Args({15, 2})
    ->Args({15, 3})
    ->ArgNames({"level", "quality"})
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

struct Stage : bench::BenchWindow {
  GameObject* track = nullptr;

  Stage() : BenchWindow(Size()) {
    if (!open()) return;
    // The last level has the most of everything.
    track = &world->Instantiate(cranked::CareerLevelTemplate(15));
    auto* path = track->GetComponent<cranked::TrackPath>();
    auto& cam = GameObject::Create("Camera");
    cam.SetTag("MainCamera");
    const auto at = path->At(20.0f);
    cam.transform().SetPosition(path->WorldPosition(at) - at.forward * 6.0f + Vector3(0, 2.5f, 0));
    cam.transform().LookAt(path->WorldPosition(path->At(40.0f)));
    cam.AddComponent<Camera>().fieldOfView = 60;
  }
  static WindowOptions Size() {
    WindowOptions o;
    o.width = 1280;
    o.height = 720;
    return o;
  }
};

Stage& TheStage() {
  static Stage stage;
  return stage;
}

// Mean wall time of `frames` frames, in milliseconds.
double TimeFrames(Stage& s, int frames) {
  const auto begin = Clock::now();
  for (int i = 0; i < frames; ++i) s.Frame();
  return std::chrono::duration<double, std::milli>(Clock::now() - begin).count() / frames;
}

// The heaviest level at a quality level (the argument), and beside it, in the same run and
// at the same quality, an empty scene's frame (the sky alone, the track hidden) and a bare
// clear-and-swap. `vs_empty` is the level's frame over the empty scene's.
void BM_HeaviestLevelFrame(benchmark::State& state) {
  TheGameplay().reset();  // its window and game state go before this stage's
  Stage& s = TheStage();
  if (!s.open()) {
    state.SkipWithError(("no window: " + s.error).c_str());
    return;
  }
  QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
  s.track->SetActive(false);
  s.renderer->clearOnly = true;
  TimeFrames(s, 10);
  const double clear = TimeFrames(s, 60);
  s.renderer->clearOnly = false;
  TimeFrames(s, 10);
  const double empty = TimeFrames(s, 60);
  s.track->SetActive(true);
  TimeFrames(s, 10);  // uploads and shader variants
  const auto begin = Clock::now();
  long frames = 0;
  double shadowTexels = 0.0;
  for (auto _ : state) {
    s.Frame();
    ++frames;
    shadowTexels += static_cast<double>(s.renderer->stats().shadowTexels);
  }
  const double level = std::chrono::duration<double, std::milli>(Clock::now() - begin).count() /
                       static_cast<double>(std::max(frames, 1L));
  state.counters["clear_ms"] = clear;
  state.counters["empty_ms"] = empty;
  state.counters["level_ms"] = level;
  state.counters["vs_empty"] = level / empty;
  state.counters["drawn"] = s.renderer->stats().objectsDrawn;
  state.counters["draw_calls"] = s.renderer->stats().drawCalls;
}
BENCHMARK(BM_HeaviestLevelFrame)->DenseRange(0, 3)->ArgName("quality")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
