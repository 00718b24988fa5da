// The Xlib functions the window calls, each a forwarder that finds Xlib's own at its first
// call (see LazyLibrary): they are reached only on an X display, where SDL has loaded Xlib
// already, so a headless run never loads it. A function the window starts to call is added
// here; until it is, the link fails naming it. Xlib's header checks each signature.
#include <X11/Xlib.h>

#include "platform/system/LazyLibrary.h"

namespace {

platform::LazyLibrary& Xlib() {
  static platform::LazyLibrary library("libX11.so.6");
  return library;
}

}  // namespace

CRANKED_LAZY_ENTRY(Xlib(), int, XFlush, (Display * display), (display))
CRANKED_LAZY_ENTRY(Xlib(), int, XDefaultScreen, (Display * display), (display))
CRANKED_LAZY_ENTRY(Xlib(), Status, XGetGeometry,
                   (Display * display, Drawable d, ::Window* root, int* x, int* y, unsigned* width,
                    unsigned* height, unsigned* border, unsigned* depth),
                   (display, d, root, x, y, width, height, border, depth))
