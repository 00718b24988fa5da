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

// Last: X11's macros (None, Bool, Status, ...) must not reach the headers above; None
// would also stand for Failure::None below.
#include <epoxy/glx.h>
#undef None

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

// More rectangles than this in one present: the whole picture is copied.
constexpr std::size_t kMostCopies = 64;

}  // namespace

// Adaptive vsync first, then plain vsync; the frame cap still applies without either.
void Window::SetSwapInterval(bool vsync) {
  if (!vsync) {
    SDL_GL_SetSwapInterval(0);
  } else if (SDL_GL_SetSwapInterval(-1) != 0) {
    SDL_GL_SetSwapInterval(1);
  }
  swapIntervalZero_ = SDL_GL_GetSwapInterval() == 0;
}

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
  w->SetSwapInterval(w->vsync_);
  // Copying presents need the context to be GLX's (SDL may use EGL) on an X display.
  if (const char* video = SDL_GetCurrentVideoDriver();
      options.copyOnSwap && video && std::strcmp(video, "x11") == 0) {
    Display* x = glXGetCurrentDisplay();
    if (x && glXGetCurrentContext() &&
        epoxy_has_glx_extension(x, XDefaultScreen(x), "GLX_MESA_copy_sub_buffer")) {
      w->glxDisplay_ = x;
      w->glxDrawable_ = glXGetCurrentDrawable();
      w->changed_.reserve(kMostCopies);
      w->shown_.reserve(kMostCopies);
    }
  }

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
  const int oldW = drawableW_, oldH = drawableH_;
  SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
  // A drawable of another size has a new back buffer.
  if (drawableW_ != oldW || drawableH_ != oldH) backKept_ = false;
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
        case SDL_WINDOWEVENT_EXPOSED:
          exposed_ = true;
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

bool Window::copiesOnSwap() const { return glxDisplay_ && swapIntervalZero_; }

bool Window::backBufferKept() const {
  if (!backKept_ || !glxDisplay_) return false;
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(static_cast<Display*>(glxDisplay_), glxDrawable_, &root, &x, &y, &width, &height, &border,
                    &depth))
    return false;
  return static_cast<int>(width) == drawableW_ && static_cast<int>(height) == drawableH_;
}

void Window::CopyOnSwap(bool whole) {
  if (!copiesOnSwap()) return;
  present_ = whole ? Present::Whole : Present::Changed;
  changed_.clear();
}

void Window::ShowChanged(int x0, int y0, int x1, int y1) {
  if (present_ != Present::Changed || x1 <= x0 || y1 <= y0) return;
  if (changed_.size() >= kMostCopies) {
    present_ = Present::Whole;
    return;
  }
  changed_.push_back({x0, y0, x1, y1});
}

void Window::Swap() {
  const Present how = copiesOnSwap() ? present_ : Present::Swap;
  present_ = Present::Swap;
  shown_.clear();
  if (how == Present::Swap) {
    SDL_GL_SwapWindow(window_);
    shown_.push_back({0, 0, drawableW_, drawableH_});
    backKept_ = false;
    return;
  }
  auto* x = static_cast<Display*>(glxDisplay_);
  if (how == Present::Whole || exposed_) {
    glXCopySubBufferMESA(x, glxDrawable_, 0, 0, drawableW_, drawableH_);
    shown_.push_back({0, 0, drawableW_, drawableH_});
  } else {
    for (const Rect& c : changed_)
      glXCopySubBufferMESA(x, glxDrawable_, c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0);
    shown_.swap(changed_);
  }
  changed_.clear();
  // A swap hands its picture to the X server at once; a copy's requests may wait in the
  // connection's buffer.
  XFlush(x);
  exposed_ = false;
  backKept_ = true;
}

}  // namespace platform
