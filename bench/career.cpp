// The career's tracks: how long each level takes to build (its whole template: surface,
// triggers, scenery), and how long the heaviest one takes to draw at 1280x720 against an
// empty frame (clear and swap) in the same run. The drawing half needs DISPLAY (Xvfb in CI)
// and skips without one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "BenchWindow.h"
#include "content/TrackBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "race/TrackPath.h"

// Mesa's shader compiler pairs its own allocations with ours in sanitized builds.
extern "C" const char* __asan_default_options() { return "alloc_dealloc_mismatch=0"; }

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

void BM_BuildLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  World world(WorldOptions{1, true});
  for (auto _ : state) {
    GameObject& track = world.Instantiate(cranked::CareerLevelTemplate(level));
    state.PauseTiming();
    state.counters["renderers"] = static_cast<double>(track.GetComponentsInChildren<MeshRenderer>(true).size());
    GameObject::Destroy(track);
    world.Frame(1.0f / 60.0f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildLevel)->DenseRange(1, 15)->Unit(benchmark::kMillisecond);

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

void BM_EmptyFrame(benchmark::State& state) {
  Stage& s = TheStage();
  if (!s.open()) {
    state.SkipWithError(("no window: " + s.error).c_str());
    return;
  }
  s.track->SetActive(false);
  s.renderer->clearOnly = true;
  for (int i = 0; i < 10; ++i) s.Frame();
  for (auto _ : state) s.Frame();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_HeaviestLevelFrame(benchmark::State& state) {
  Stage& s = TheStage();
  if (!s.open()) {
    state.SkipWithError(("no window: " + s.error).c_str());
    return;
  }
  s.track->SetActive(true);
  s.renderer->clearOnly = false;
  for (int i = 0; i < 10; ++i) s.Frame();  // uploads and shader compiles
  for (auto _ : state) s.Frame();
  state.counters["drawn"] = s.renderer->stats().objectsDrawn;
  state.counters["draw_calls"] = s.renderer->stats().drawCalls;
}
BENCHMARK(BM_HeaviestLevelFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
