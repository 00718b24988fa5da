#pragma once
// The game itself riding one level with the autopilot in a real 1280x720 window (Xvfb +
// llvmpipe in CI), for the drawing benchmarks: bench_career's gameplay frame and the
// clear-and-HUD frame that it and bench_menu are measured against. `error` says why when
// there is no window or the ride did not start.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FrameShot.h"
#include "app/GameRun.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/render/WindowOptions.h"
#include "race/GameManager.h"

namespace bench {

// A windowed run of the game on one ride, the autopilot riding, at 1280x720.
struct GameplayStage {
  int level = 0;
  std::unique_ptr<cranked::GameRun> run;
  std::unique_ptr<platform::Window> window;
  platform::Renderer* renderer = nullptr;
  std::string error;
  // The run's own data folder: benchmarks run side by side must not share one (the second
  // would find it in use).
  std::filesystem::path dir;

  explicit GameplayStage(int levelNumber) : level(levelNumber) {
    dir = std::filesystem::temp_directory_path() / ("cranked-bench-career-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    cranked::RunOptions options;
    options.ride = "career:" + std::to_string(level);
    options.autopilot = true;
    options.dataDir = dir;
    run = std::make_unique<cranked::GameRun>(options);
    platform::WindowOptions w;
    w.width = 1280;
    w.height = 720;
    w.vsync = false;
    platform::Window::Failure failure{};
    window = platform::Window::Open(run->world(), w, failure, error);
    if (!window) return;
    renderer = platform::Renderer::Find(run->world());
    if (!renderer) renderer = &run->world().AddSystem<platform::Renderer>(run->world());
    if (!renderer->Attach(*window, error)) {
      window.reset();
      return;
    }
    // Through the splash to the ride, then a second of riding.
    for (int i = 0; i < 60 * 30 && !cranked::GameManager::instance; ++i) Frame();
    if (!cranked::GameManager::instance) {
      error = "the ride did not start";
      renderer->Detach();
      window.reset();
      return;
    }
    for (int i = 0; i < 60; ++i) Frame();
  }
  ~GameplayStage() {
    if (renderer && window) renderer->Detach();
    window.reset();
    run.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  GameplayStage(const GameplayStage&) = delete;
  GameplayStage& operator=(const GameplayStage&) = delete;

  bool open() const { return window != nullptr; }
  bool riding() const {
    return cranked::GameManager::instance && !cranked::GameManager::instance->_isGameCompleted;
  }
  void Frame() {
    window->PumpEvents();
    run->world().Frame(1.0f / 60.0f);
    window->Swap();
  }
  // One more frame, written to `path` before it is shown (see bench::ShootFrame).
  void Shot(const std::filesystem::path& path) { bench::ShootFrame(*window, run->world(), *renderer, path); }
  // Mean wall time of `frames` frames, in milliseconds; `cpuMs` gets their mean CPU time of
  // the whole process (every thread: the software rasteriser's too).
  double TimeFrames(int frames, double* cpuMs = nullptr) {
    const double cpuBegin = ProcessCpuMs();
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) Frame();
    if (cpuMs) *cpuMs = (ProcessCpuMs() - cpuBegin) / frames;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count() /
           frames;
  }
  // The ride's clear-and-HUD frame, at the quality level set: the game running and its HUD
  // drawn, the 3D scene not (the renderer's clearOnly), in milliseconds, after ten frames
  // of settling; `cpuMs` as for TimeFrames. The floor the drawing benchmarks are held to.
  double ClearAndHudMs(double* cpuMs = nullptr) {
    renderer->clearOnly = true;
    TimeFrames(10);
    const double ms = TimeFrames(30, cpuMs);
    renderer->clearOnly = false;
    return ms;
  }
  static double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
  }
};

}  // namespace bench
