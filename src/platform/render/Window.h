#pragma once
#include <memory>
#include <string>

#include "platform/render/WindowOptions.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

class World;

// The game's one window: SDL2 with an OpenGL 3.3 core context (through libepoxy) and the
// Dear ImGui context the UI draws with. Resizable; F11 toggles fullscreen. Every SDL event
// goes to ImGui's SDL backend and to the World's InputSystem; closing the window asks the
// World to quit.
//
// It opens where the World's DisplaySettings say (the stored size, place and fullscreen
// state, checked against the connected displays by PlaceWindow, so it always opens on one),
// unless the options give a size or fullscreen for the run. Its windowed size and place are
// stored whenever they change; fullscreen and vsync follow DisplaySettings at every event
// pump, so a settings screen only has to change those.
class Window {
 public:
  // Why Open failed.
  enum class Failure { None, NoDisplay, Error };

  // Opens the window, or returns nullptr with the reason in `failure` and a one-line
  // message in `message`. With no display (SDL found only its offscreen or dummy driver)
  // the failure is NoDisplay: the caller says so and exits 2 instead of running unseen.
  static std::unique_ptr<Window> Open(World& world, const WindowOptions& options, Failure& failure,
                                      std::string& message);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Delivers the events queued since the last call.
  void PumpEvents();
  void Swap();
  // The player's choice (F11 calls it): stored in DisplaySettings and applied at once.
  void SetFullscreen(bool on);
  // Stores the windowed size and place (not while fullscreen, maximised or minimised, nor in
  // a run whose size came from the options).
  void RememberGeometry();
  bool fullscreen() const { return fullscreen_; }
  // Minimised or hidden: nothing is drawn until it is shown again.
  bool minimized() const { return minimized_; }
  // The size of the framebuffer in pixels (differs from the window size on high-DPI).
  int drawableWidth() const { return drawableW_; }
  int drawableHeight() const { return drawableH_; }
  SDL_Window* handle() const { return window_; }
  World& world() const { return *world_; }

 private:
  Window() = default;
  void HandleEvent(const SDL_Event& e);
  void UpdateSize();
  // Brings fullscreen and vsync to what DisplaySettings hold.
  void FollowSettings();
  void ApplyFullscreen(bool on);

  World* world_ = nullptr;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool imguiSdl_ = false;
  bool imguiGl_ = false;
  bool fullscreen_ = false;
  bool minimized_ = false;
  bool rememberGeometry_ = true;
  bool unattended_ = false;  // a screenshot run: focus losses are not the input's business
  bool followVsync_ = true;  // false: the options fixed vsync for the run
  bool vsync_ = true;
  int drawableW_ = 0;
  int drawableH_ = 0;
};

}  // namespace platform
