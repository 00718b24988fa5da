#include "platform/render/Window.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/DisplaySettings.h"
#include "platform/render/WindowPlacement.h"
#include "platform/system/ApplicationInfo.h"
#include "platform/ui/UiFonts.h"

// The system's X11, D-Bus and Mesa libraries keep a few process-lifetime allocations that
// the leak checker of sanitized builds would report at exit; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libdbus-1.so\n"
         "leak:libX11.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libGLX.so\n"
         "leak:swrast_dri.so\n"
         "leak:libLLVM\n";
}

namespace platform {

namespace {

std::vector<ScreenRect> ConnectedDisplays() {
  std::vector<ScreenRect> out;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(i, &r) == 0 && r.w > 0 && r.h > 0) out.push_back({r.x, r.y, r.w, r.h});
  }
  return out;
}

// Adaptive vsync first, then plain vsync; the frame cap still applies without either.
void SetSwapInterval(bool vsync) {
  if (!vsync) {
    SDL_GL_SetSwapInterval(0);
  } else if (SDL_GL_SetSwapInterval(-1) != 0) {
    SDL_GL_SetSwapInterval(1);
  }
}

}  // namespace

std::unique_ptr<Window> Window::Open(World& world, const WindowOptions& options, Failure& failure,
                                     std::string& message) {
  failure = Failure::None;
  message.clear();
  // Game controllers are welcome but not required.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    failure = Failure::NoDisplay;
    message = ApplicationInfo::Name() + " needs a display (or --headless)";
    return nullptr;
  }
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    failure = Failure::NoDisplay;
    message = ApplicationInfo::Name() + " needs a display (or --headless)";
    return nullptr;
  }

  std::unique_ptr<Window> w(new Window());
  w->world_ = &world;
  auto fail = [&](const char* what) {
    failure = Failure::Error;
    message = std::string(what) + ": " + SDL_GetError();
    return nullptr;
  };
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  // Multisampling happens in the renderer's own framebuffer, so the quality level can
  // change it at run time.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  // Where it opens: the stored geometry unless the run gives a size; fullscreen as stored
  // unless the run says otherwise (a given size opens windowed).
  DisplaySettings& display = DisplaySettings::Of(world);
  if (options.fullscreen || options.sizeGiven) display.OverrideFullscreen(options.fullscreen);
  w->rememberGeometry_ = !options.sizeGiven;
  w->unattended_ = !options.screenshotPath.empty();
  const ScreenRect fallback{0, 0, options.width > 0 ? options.width : 1280,
                            options.height > 0 ? options.height : 720};
  const std::vector<ScreenRect> displays = ConnectedDisplays();
  // A given size is used as it is, centred by SDL.
  WindowPlacement place{fallback, ""};
  if (!options.sizeGiven) place = PlaceWindow(display.storedWindow(), fallback, displays);
  if (!place.warning.empty()) {
    Log::Warning(place.warning);
    display.StoreWindow(place.rect);  // fixed once, not warned about at every launch
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (display.fullscreen()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const std::string title = options.title.empty()
                                ? ApplicationInfo::DisplayName() + " " + ApplicationInfo::Version()
                                : options.title;
  // With no display known the place is SDL's to choose.
  const bool placed = !displays.empty() && !options.sizeGiven;
  w->window_ = SDL_CreateWindow(title.c_str(), placed ? place.rect.x : SDL_WINDOWPOS_CENTERED,
                                placed ? place.rect.y : SDL_WINDOWPOS_CENTERED, place.rect.width,
                                place.rect.height, flags);
  if (!w->window_) return fail("cannot open the window");
  // A window manager that decorates windows puts the frame's corner where the window was
  // created, while the position read back (and stored) is the content's: placing the content
  // once more keeps a window from creeping down by its title bar at every launch.
  if (placed && !display.fullscreen()) SDL_SetWindowPosition(w->window_, place.rect.x, place.rect.y);
  w->fullscreen_ = display.fullscreen();
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) return fail("cannot create an OpenGL 3.3 core context");
  SDL_GL_MakeCurrent(w->window_, w->context_);
  if (epoxy_gl_version() < 33) {
    failure = Failure::Error;
    message = "OpenGL 3.3 is needed; this driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
              std::to_string(epoxy_gl_version() % 10);
    return nullptr;
  }
  w->followVsync_ = !options.vsync.has_value();
  w->vsync_ = options.vsync.value_or(display.vsync());
  SetSwapInterval(w->vsync_);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  io.LogFilename = nullptr;
  UiFonts::Build();
  w->imguiSdl_ = ImGui_ImplSDL2_InitForOpenGL(w->window_, w->context_);
  w->imguiGl_ = ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!w->imguiSdl_ || !w->imguiGl_) {
    failure = Failure::Error;
    message = "cannot start the UI's drawing backend";
    return nullptr;
  }
  w->UpdateSize();
  return w;
}

Window::~Window() {
  if (imguiGl_) ImGui_ImplOpenGL3_Shutdown();
  if (imguiSdl_) ImGui_ImplSDL2_Shutdown();
  if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  // SDL's video stays initialised for the rest of the process: closing the display would
  // unload the GL driver, and a window opened later in the same process (tests) reuses it.
}

void Window::UpdateSize() {
  SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  InputSystem::Of(*world_).SetWindowSize(w, h);
  const Uint32 flags = SDL_GetWindowFlags(window_);
  minimized_ =
      (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0 || drawableW_ <= 0 || drawableH_ <= 0;
}

void Window::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  FollowSettings();
}

void Window::FollowSettings() {
  const DisplaySettings& display = DisplaySettings::Of(*world_);
  if (display.fullscreen() != fullscreen_) ApplyFullscreen(display.fullscreen());
  if (followVsync_ && display.vsync() != vsync_) {
    vsync_ = display.vsync();
    SetSwapInterval(vsync_);
  }
}

void Window::RememberGeometry() {
  if (!rememberGeometry_ || !window_) return;
  const Uint32 flags = SDL_GetWindowFlags(window_);
  if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))
    return;
  ScreenRect r;
  SDL_GetWindowPosition(window_, &r.x, &r.y);
  SDL_GetWindowSize(window_, &r.width, &r.height);
  DisplaySettings::Of(*world_).StoreWindow(r);
}

void Window::HandleEvent(const SDL_Event& e) {
  ImGui_ImplSDL2_ProcessEvent(&e);
  if (unattended_ && e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) return;
  switch (e.type) {
    case SDL_QUIT:
      world_->RequestQuit();
      break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0) SetFullscreen(!fullscreen_);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          world_->RequestQuit();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          minimized_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          UpdateSize();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          UpdateSize();
          RememberGeometry();
          break;
        case SDL_WINDOWEVENT_MOVED:
          RememberGeometry();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  InputSystem::Of(*world_).HandleEvent(e);
}

void Window::SetFullscreen(bool on) {
  DisplaySettings::Of(*world_).SetFullscreen(on);
  ApplyFullscreen(on);
}

void Window::ApplyFullscreen(bool on) {
  if (on) RememberGeometry();  // the windowed place, before it goes
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    fullscreen_ = on;
  } else {
    // Refused (the window manager would not): the setting follows what the window is.
    Log::Warning(std::string("display: cannot ") + (on ? "enter" : "leave") +
                 " fullscreen: " + SDL_GetError());
    DisplaySettings::Of(*world_).OverrideFullscreen(fullscreen_);
  }
  UpdateSize();
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace platform
