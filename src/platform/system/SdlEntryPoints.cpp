// The SDL functions the game calls, each a forwarder that finds SDL's own at its first call
// (see LazyLibrary): a headless run never opens SDL, nor the display and sound servers'
// libraries it brings. A function the game starts to call is added here; until it is, the
// link fails naming it. The declarations in SDL's headers check each signature.
#include <SDL.h>

#include "platform/system/LazyLibrary.h"

namespace {

// The one library object shared by the forwarders below. Being a function-local static, it is
// built on the first call, so a forwarder reached during static initialisation still finds it
// ready. Building it only stores the name; the library is loaded by Open or Require.
platform::LazyLibrary& Sdl() {
  static platform::LazyLibrary library("libSDL2-2.0.so.0");
  return library;
}

}  // namespace

// The calls that start SDL: they report a library that cannot be opened as SDL's own failure
// would (SDL_GetError then says why).
extern "C" int SDL_InitSubSystem(Uint32 flags) {
  // Open runs before the lookup because Require ends the process when the library cannot be
  // loaded; testing first turns that into the -1 SDL uses for failure. A failed Open is
  // remembered, so calling again does not retry.
  if (!Sdl().Open()) return -1;
  // The static is initialised once, at the first call that gets past the check above, and later
  // calls use the stored address. dlsym searches from the opened library's handle, so it finds
  // SDL's function and not this forwarder of the same name. A missing symbol still ends the
  // process.
  static const auto real = Sdl().Function<int (*)(Uint32)>("SDL_InitSubSystem");
  return real(flags);
}

extern "C" SDL_bool SDL_SetHint(const char* name, const char* value) {
  // Opens the library as SDL_InitSubSystem does, since hints may be set before any subsystem
  // starts. SDL_FALSE tells the caller that the hint was not set.
  if (!Sdl().Open()) return SDL_FALSE;
  // The pointer type repeats the signature by hand: the header checks the forwarder's own
  // declaration, but not this cast, so the two must be changed together.
  static const auto real = Sdl().Function<SDL_bool (*)(const char*, const char*)>("SDL_SetHint");
  return real(name, value);
}

// Asks opened() and not Open(), so reading the error does not load the library. Before a failed
// Open the text is empty; after one it is the loader's reason, which is how a -1 from
// SDL_InitSubSystem gets explained.
extern "C" const char* SDL_GetError(void) {
  // The pointer is into the LazyLibrary's own string, which lives in a static; callers must not
  // free it.
  if (!Sdl().opened()) return Sdl().error().c_str();
  // Reached only with the library open, so the Open inside Require returns at once and only the
  // symbol is looked up.
  static const auto real = Sdl().Function<const char* (*)(void)>("SDL_GetError");
  return real();
}

// The questions a run without a window asks: nothing of a library never opened has started.
extern "C" Uint32 SDL_WasInit(Uint32 flags) {
  // Zero is SDL's answer for no subsystem started. The check must stay ahead of the static below,
  // whose lookup would otherwise open the library just to answer a question.
  if (!Sdl().opened()) return 0;
  static const auto real = Sdl().Function<Uint32 (*)(Uint32)>("SDL_WasInit");
  return real(flags);
}

extern "C" void SDL_QuitSubSystem(Uint32 flags) {
  // With the library unopened there is no subsystem to stop, so shutdown code can call this in a
  // headless run without loading SDL.
  if (!Sdl().opened()) return;
  static const auto real = Sdl().Function<void (*)(Uint32)>("SDL_QuitSubSystem");
  real(flags);
}

extern "C" SDL_GLContext SDL_GL_GetCurrentContext(void) {
  // Null is also what SDL returns when no context is current, so callers need no separate case for
  // an unopened library.
  if (!Sdl().opened()) return nullptr;
  static const auto real = Sdl().Function<SDL_GLContext (*)(void)>("SDL_GL_GetCurrentContext");
  return real();
}

// The rest are only reached once a window (or its input) has started SDL.
CRANKED_LAZY_ENTRY(Sdl(), int, SDL_CaptureMouse, (SDL_bool enabled), (enabled))
CRANKED_LAZY_ENTRY(Sdl(), SDL_Cursor*, SDL_CreateSystemCursor, (SDL_SystemCursor id), (id))
CRANKED_LAZY_ENTRY(Sdl(), SDL_Window*, SDL_CreateWindow,
                   (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags))
CRANKED_LAZY_ENTRY(Sdl(), void, SDL_Delay, (Uint32 ms), (ms))
CRANKED_LAZY_ENTRY(Sdl(), void, SDL_DestroyWindow, (SDL_Window * window), (window))
CRANKED_LAZY_ENTRY(Sdl(), void, SDL_FreeCursor, (SDL_Cursor * cursor), (cursor))
CRANKED_LAZY_ENTRY(Sdl(), SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
CRANKED_LAZY_ENTRY(Sdl(), void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
CRANKED_LAZY_ENTRY(Sdl(), void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
CRANKED_LAZY_ENTRY(Sdl(), int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context),
                   (window, context))
CRANKED_LAZY_ENTRY(Sdl(), int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
CRANKED_LAZY_ENTRY(Sdl(), int, SDL_GL_SetSwapInterval, (int interval), (interval))
CRANKED_LAZY_ENTRY(Sdl(), int, SDL_GL_GetSwapInterval, (void), ())
CRANKED_LAZY_ENTRY(Sdl(), void, SDL_GL_SwapWindow, (SDL_Window * window), (window))
CRANKED_LAZY_ENTRY(Sdl(), void, SDL_GameControllerClose, (SDL_GameController * gamecontroller),
                   (gamecontroller))
CRANKED_LAZY_ENTRY(Sdl(), SDL_GameController*, SDL_GameControllerFromInstanceID, (SDL_JoystickID joyid),
                   (joyid))
CRANKED_LAZY_ENTRY(Sdl(), Sint16, SDL_GameControllerGetAxis,
                   (SDL_GameController * gamecontroller, SDL_GameControllerAxis axis), (gamecontroller, axis))
CRANKED_LAZY_ENTRY(Sdl(), Uint8, SDL_GameControllerGetButton,
                   (SDL_GameController * gamecontroller, SDL_GameControllerButton button),
                   (gamecontroller, button))
CRANKED_LAZY_ENTRY(Sdl(), SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * gamecontroller),
                   (gamecontroller))
CRANKED_LAZY_ENTRY(Sdl(), SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index))
CRANKED_LAZY_ENTRY(Sdl(), int, SDL_GameControllerRumble,
                   (SDL_GameController * gamecontroller, Uint16 low_frequency_rumble,
                    Uint16 high_frequency_rumble, Uint32 duration_ms),
                   (gamecontroller, low_frequency_rumble, high_frequency_rumble, duration_ms))
CRANKED_LAZY_ENTRY(Sdl(), char*, SDL_GetClipboardText, (void), ())
CRANKED_LAZY_ENTRY(Sdl(), const char*, SDL_GetCurrentVideoDriver, (void), ())
CRANKED_LAZY_ENTRY(Sdl(), int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))
CRANKED_LAZY_ENTRY(Sdl(), int, SDL_GetDisplayDPI, (int displayIndex, float* ddpi, float* hdpi, float* vdpi),
                   (displayIndex, ddpi, hdpi, vdpi))
CRANKED_LAZY_ENTRY(Sdl(), Uint32, SDL_GetGlobalMouseState, (int* x, int* y), (x, y))
CRANKED_LAZY_ENTRY(Sdl(), SDL_Window*, SDL_GetKeyboardFocus, (void), ())
CRANKED_LAZY_ENTRY(Sdl(), SDL_Keymod, SDL_GetModState, (void), ())
CRANKED_LAZY_ENTRY(Sdl(), SDL_Window*, SDL_GetMouseFocus, (void), ())
CRANKED_LAZY_ENTRY(Sdl(), Uint32, SDL_GetMouseState, (int* x, int* y), (x, y))
CRANKED_LAZY_ENTRY(Sdl(), int, SDL_GetNumVideoDisplays, (void), ())
CRANKED_LAZY_ENTRY(Sdl(), Uint64, SDL_GetPerformanceCounter, (void), ())
CRANKED_LAZY_ENTRY(Sdl(), Uint64, SDL_GetPerformanceFrequency, (void), ())
CRANKED_LAZY_ENTRY(Sdl(), Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
CRANKED_LAZY_ENTRY(Sdl(), SDL_Window*, SDL_GetWindowFromID, (Uint32 id), (id))
CRANKED_LAZY_ENTRY(Sdl(), void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y))
CRANKED_LAZY_ENTRY(Sdl(), void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
CRANKED_LAZY_ENTRY(Sdl(), SDL_bool, SDL_IsGameController, (int joystick_index), (joystick_index))
CRANKED_LAZY_ENTRY(Sdl(), SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick))
CRANKED_LAZY_ENTRY(Sdl(), const char*, SDL_JoystickNameForIndex, (int device_index), (device_index))
CRANKED_LAZY_ENTRY(Sdl(), int, SDL_PollEvent, (SDL_Event * event), (event))
CRANKED_LAZY_ENTRY(Sdl(), int, SDL_SetClipboardText, (const char* text), (text))
CRANKED_LAZY_ENTRY(Sdl(), void, SDL_SetCursor, (SDL_Cursor * cursor), (cursor))
CRANKED_LAZY_ENTRY(Sdl(), int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
CRANKED_LAZY_ENTRY(Sdl(), void, SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y))
CRANKED_LAZY_ENTRY(Sdl(), void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
CRANKED_LAZY_ENTRY(Sdl(), int, SDL_ShowCursor, (int toggle), (toggle))
CRANKED_LAZY_ENTRY(Sdl(), void, SDL_StartTextInput, (void), ())
CRANKED_LAZY_ENTRY(Sdl(), void, SDL_StopTextInput, (void), ())
CRANKED_LAZY_ENTRY(Sdl(), void, SDL_WarpMouseInWindow, (SDL_Window * window, int x, int y), (window, x, y))
CRANKED_LAZY_ENTRY(Sdl(), void, SDL_free, (void* mem), (mem))
