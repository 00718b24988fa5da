#pragma once
#include <memory>
#include <string>
#include <vector>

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
  // Shows the frame drawn into the back buffer: by swapping the buffers (what the back
  // buffer holds afterwards is undefined), or, after CopyOnSwap, by copying it into the
  // window, all of it or only the rectangles given, the back buffer keeping its picture.
  void Swap();
  // Whether the next Swap can copy instead (GLX_MESA_copy_sub_buffer): only while no swap
  // interval is in effect (vsync off, or a driver that never waits for the blank, as a
  // software rasteriser's), since a copy does not wait for the vertical blank; the frame
  // cap then paces the frames as it does without vsync.
  bool copiesOnSwap() const;
  // The next Swap copies the back buffer into the window: the whole of it, or with `whole`
  // false only the rectangles added by ShowChanged (none: nothing changed). Ignored unless
  // copiesOnSwap.
  void CopyOnSwap(bool whole);
  // A rectangle of framebuffer pixels, GL's rows from the bottom: [x0, x1) x [y0, y1).
  void ShowChanged(int x0, int y0, int x1, int y1);
  // Whether the back buffer still holds the picture the window shows: the last Swap copied,
  // and the drawable kept its size since, as the X server has it (the GL driver gives the
  // back buffer a new size, and drops its picture, before the window hears of it).
  bool backBufferKept() const;
  // Framebuffer pixels, GL's rows from the bottom: [x0, x1) x [y0, y1).
  struct Rect {
    int x0, y0, x1, y1;
  };
  // What the last Swap put on the screen: the whole drawable for a swap or a whole copy,
  // else the rectangles it copied (none: nothing changed).
  const std::vector<Rect>& lastShown() const { return shown_; }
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
  void SetSwapInterval(bool vsync);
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

  // Copying presents (see CopyOnSwap); the X display and drawable are the GL context's.
  void* glxDisplay_ = nullptr;  // Display*; null: copying is not offered
  unsigned long glxDrawable_ = 0;
  bool swapIntervalZero_ = true;  // no swap interval in effect
  enum class Present { Swap, Whole, Changed } present_ = Present::Swap;
  std::vector<Rect> changed_, shown_;
  bool backKept_ = false;
  bool exposed_ = false;  // the window lost some of its picture: the next copy is whole
};

}  // namespace platform
