// The career's tracks: how long each level and the stunt track (level/0) take to build (the
// whole template: surface, triggers, scenery), and how long the heaviest one takes to draw at 1280x720 against an
// empty scene's frame in the same run, at each quality level. The drawing half needs DISPLAY
// (Xvfb in CI) and skips without one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "BenchWindow.h"
#include "content/track/TrackBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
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
    state.counters["renderers"] = static_cast<double>(track.GetComponentsInChildren<MeshRenderer>(true).size());
    GameObject::Destroy(track);
    world.Frame(1.0f / 60.0f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildLevel)->DenseRange(0, 15)->ArgName("level")->Unit(benchmark::kMillisecond);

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
  for (auto _ : state) {
    s.Frame();
    ++frames;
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
BENCHMARK(BM_HeaviestLevelFrame)->DenseRange(0, 2)->ArgName("quality")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
