#pragma once
// A real window and renderer for drawing benchmarks (Xvfb + llvmpipe in CI): a World that
// is not headless, the window opened without vsync, the renderer attached. `error` says why
// when there is no window (no display).
#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/render/WindowOptions.h"

namespace bench {

struct BenchWindow {
  std::unique_ptr<platform::World> world;
  std::unique_ptr<platform::Window> window;
  platform::Renderer* renderer = nullptr;
  std::string error;

  explicit BenchWindow(platform::WindowOptions options = {}) {
    world = std::make_unique<platform::World>(platform::WorldOptions{1, false});
    platform::Window::Failure failure{};
    options.vsync = false;
    window = platform::Window::Open(*world, options, failure, error);
    if (!window) return;
    renderer = &world->AddSystem<platform::Renderer>(*world);
    if (!renderer->Attach(*window, error)) window.reset();
  }
  ~BenchWindow() {
    if (renderer && window) renderer->Detach();
    window.reset();
  }
  BenchWindow(const BenchWindow&) = delete;
  BenchWindow& operator=(const BenchWindow&) = delete;

  bool open() const { return window != nullptr; }
  // One frame of 1/60 s, drawn and shown.
  void Frame() {
    window->PumpEvents();
    world->Frame(1.0f / 60.0f);
    window->Swap();
  }
};

}  // namespace bench
