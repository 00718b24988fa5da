/*
 * Opens a window, runs the world in it frame by frame and closes it again. Each pass pumps events,
 * advances the world by the measured time, takes any screenshot due, shows the frame and waits out
 * the frame cap. Leaving the loop, for whatever reason, leads to the one shutdown sequence at the
 * end.
 */
#include "platform/render/WindowLoop.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/PngFile.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshots.h"
#include "platform/render/Window.h"
#include "platform/scenes/SceneManager.h"
#include "platform/system/ApplicationInfo.h"
#include "platform/system/QuitSignals.h"
#include "platform/ui/UiSystem.h"

namespace platform {

int RunWindowLoop(World& world, const WindowOptions& options) {
  Window::Failure failure = Window::Failure::None;
  std::string message;
  std::unique_ptr<Window> window = Window::Open(world, options, failure, message);
  if (!window) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return failure == Window::Failure::NoDisplay ? 2 : 1;
  }
  Renderer* renderer = Renderer::Find(world);
  if (!renderer) renderer = &world.AddSystem<Renderer>(world);
  if (!renderer->Attach(*window, message)) {
    std::fprintf(stderr, "%s cannot draw: %s\n", ApplicationInfo::Name().c_str(), message.c_str());
    return 1;
  }

  const bool wantShot = !options.screenshotPath.empty();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  int code = 0;
  bool first = true;
  std::vector<std::uint8_t> pixels;
  const int interactiveScene = options.exitWhenSceneInteractive;
  long long framesShown = 0;
  while (!world.quitRequested() && !QuitSignals::Received()) {
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    window->PumpEvents();
    if (world.quitRequested()) break;
    const int target = world.clock().targetFrameRate;
    float dt = static_cast<float>(static_cast<double>(frameStart - last) / frequency);
    // The first pass would measure almost nothing, so it gets a nominal step: 1/60 s when no
    // target rate is set.
    if (first) dt = 1.0f / static_cast<float>(target > 0 ? target : 60);
    first = false;
    last = frameStart;
    // The scene takes input in this frame when it was already active and loaded as the frame
    // began (its input pass ran) and it has a pointer target to take it.
    const bool sceneReady = interactiveScene >= 0 && world.activeScene().buildIndex() == interactiveScene &&
                            !SceneManager::Of(world).loading();
    world.Frame(dt);
    const bool interactive = sceneReady && !UiSystem::Of(world).targets().empty();

    // The screenshot key: the frame just drawn, before it is shown.
    if (InputSystem::Of(world).GetKeyDown(Key::F12) && !window->minimized())
      Screenshots::Of(world).Take(*renderer);
    if (wantShot && world.clock().unscaledTime >= options.screenshotAfter && !window->minimized()) {
      int w = 0, h = 0;
      // This text is reported when ReadPixels fails, because Write is then not called.
      std::string error = "the frame could not be read";
      if (!renderer->ReadPixels(pixels, w, h) ||
          !PngFile::Write(options.screenshotPath, pixels, w, h, error)) {
        std::fprintf(stderr, "cannot write the screenshot to %s: %s\n", options.screenshotPath.c_str(),
                     error.c_str());
        code = 1;
      }
      // The run ends after a failed write too, with code 1 instead of another try.
      break;
    }
    if (window->minimized()) {
      SDL_Delay(30);  // nothing to draw: do not spin
      // Skips the swap and the frame cap, but the world has already advanced, so game time goes on
      // while minimised.
      continue;
    }
    window->Swap();
    ++framesShown;
    if (interactive) {
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - options.launched).count();
      // The counter already includes the frame just shown, hence the minus one: if that was the
      // fifth, 4 is printed.
      std::printf("{\"interactiveSeconds\":%.4f,\"frames\":%lld}\n", seconds, framesShown - 1);
      std::fflush(stdout);
      break;
    }
    if (target > 0) {
      // Frame cap on top of vsync (which may be off or unsupported).
      const double budget = 1.0 / target;
      double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
      // Sleeps to about 1 ms before the budget ends and leaves the rest to the busy wait below, as
      // SDL_Delay may oversleep. At 50 frames a second with 5 ms spent, that is a sleep of about
      // 14 ms; with 2 ms or less left there is none.
      if (spent + 0.002 < budget) SDL_Delay(static_cast<Uint32>((budget - spent - 0.001) * 1000.0));
      while ((spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency) < budget) {
      }
    }
  }
  window->RememberGeometry();  // before the quit's flush
  world.Quit();
  // Detach comes before the reset, which destroys the GL context along with the window.
  renderer->Detach();
  window.reset();
  return code;
}

}  // namespace platform
