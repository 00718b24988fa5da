// The main menu's frame as a player sits in it, in a real window at 1280x720 (Xvfb + llvmpipe
// in CI): the menu scene from the splash on, with the daily-reward modal open over it (as on
// a first launch) and with it closed, against the ride's clear-and-HUD frame measured in the
// same run (`vs_clear_hud`, the target at most 2) and, apart, a bare clear-and-swap. Reports
// milliseconds per frame, the same frame drawn whole every time (`whole_ms`: the renderer's
// mending off) and heap allocations per steady frame (the target is none). Needs DISPLAY;
// skips without one. With CRANKED_BENCH_SHOTS=DIR in the environment, each case also writes
// the frame after its timed ones to DIR/menu-{open,closed}-SIZE.png.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "BenchWindow.h"
#include "FrameShot.h"
#include "GameplayStage.h"
#include "app/GameRun.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/render/WindowOptions.h"
#include "platform/ui/UiSystem.h"

// Mesa's shader compiler pairs its own allocations with ours in sanitized builds.
extern "C" const char* __asan_default_options() { return "alloc_dealloc_mismatch=0"; }

namespace {

using Clock = std::chrono::steady_clock;

struct MenuWindow {
  std::unique_ptr<cranked::GameRun> run;
  std::unique_ptr<platform::Window> window;
  platform::Renderer* renderer = nullptr;
  std::string error;
  std::filesystem::path dir;

  MenuWindow() {
    dir = std::filesystem::temp_directory_path() / ("cranked-bench-menu-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    cranked::RunOptions options;
    options.dataDir = dir;
    run = std::make_unique<cranked::GameRun>(options);
    platform::WindowOptions wo;
    wo.vsync = false;
    platform::Window::Failure failure{};
    window = platform::Window::Open(run->world(), wo, failure, error);
    if (!window) return;
    renderer = platform::Renderer::Find(run->world());
    if (!renderer) renderer = &run->world().AddSystem<platform::Renderer>(run->world());
    if (!renderer->Attach(*window, error)) window.reset();
  }
  ~MenuWindow() {
    if (renderer && window) renderer->Detach();
    window.reset();
    run.reset();
    std::filesystem::remove_all(dir);
  }
  void Frame() {
    window->PumpEvents();
    run->world().Frame(1.0f / 60.0f);
    window->Swap();
  }
  // One more frame, written to `path` before it is shown (see bench::ShootFrame).
  void Shot(const std::filesystem::path& path) { bench::ShootFrame(*window, run->world(), *renderer, path); }
};

// The ride's clear-and-HUD frame (level 1, the quality the game starts at), measured once
// before the first menu frame, its own game run gone before the menu's starts; 0 without a
// window.
double ClearAndHudMs() {
  static double ms = -1.0;
  if (ms < 0.0) {
    bench::GameplayStage stage(1);
    ms = stage.open() ? stage.ClearAndHudMs() : 0.0;
  }
  return ms;
}

// 0: the daily-reward modal open over the menu; 1: the plain main menu. The second argument
// is the interface size in percent (above 100 every layout fits each panel's growth).
void BM_MenuFrame(benchmark::State& state) {
  const double clearHud = ClearAndHudMs();
  MenuWindow m;
  if (!m.window) {
    state.SkipWithError(("no window: " + m.error).c_str());
    return;
  }
  platform::UiSystem::Of(m.run->world()).SetInterfaceSize(static_cast<int>(state.range(1)));
  for (int i = 0; i < 240; ++i) m.Frame();  // the splash's wait and the menu's load
  if (state.range(0) == 1) {
    if (platform::GameObject* daily = platform::GameObject::Find("DailyRewardPanel")) daily->SetActive(false);
  }
  for (int i = 0; i < 60; ++i) m.Frame();  // settle: first draws upload their textures
  const long long before = bench::Allocations();
  long long frames = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    m.Frame();
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    ++frames;
  }
  // Read before the counters are filled in: their map's nodes are allocations too.
  const long long allocations = bench::Allocations() - before;
  const double ms = 1000.0 * seconds / static_cast<double>(frames);
  state.counters["ms_per_frame"] = ms;
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["clear_hud_ms"] = clearHud;
  state.counters["vs_clear_hud"] = clearHud > 0.0 ? ms / clearHud : 0.0;
  if (const char* folder = std::getenv("CRANKED_BENCH_SHOTS")) {
    m.Shot(std::filesystem::path(folder) / ("menu-" + std::string(state.range(0) == 1 ? "closed" : "open") +
                                            "-" + std::to_string(state.range(1)) + ".png"));
  }
  // The same menu drawn whole every frame, as before mending.
  m.renderer->mendFrames = false;
  for (int i = 0; i < 5; ++i) m.Frame();
  const auto t0 = Clock::now();
  constexpr int kWhole = 20;
  for (int i = 0; i < kWhole; ++i) m.Frame();
  state.counters["whole_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / kWhole;
  m.renderer->mendFrames = true;
}
BENCHMARK(BM_MenuFrame)
    ->Args({0, 100})
    ->Args({1, 100})
    ->Args({0, 200})
    ->Args({1, 200})
    ->ArgNames({"closed_modal", "interface_size"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The floor under both: an empty world's frame, the clear and the swap alone, same window size.
void BM_ClearAndSwap(benchmark::State& state) {
  bench::BenchWindow w;
  if (!w.open()) {
    state.SkipWithError(("no window: " + w.error).c_str());
    return;
  }
  w.renderer->clearOnly = true;  // drawn whole and swapped every frame, not mended
  for (int i = 0; i < 30; ++i) w.Frame();
  for (auto _ : state) w.Frame();
}
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
