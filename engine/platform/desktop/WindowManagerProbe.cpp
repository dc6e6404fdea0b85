#include "engine/platform/desktop/WindowManagerProbe.h"

#include <SDL.h>
#include <SDL_syswm.h>  // the window's X display
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace zv {

namespace {

/// The window named by `property` on `window` (format 32, type WINDOW); None if unset.
Window windowProperty(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window value = None;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        if (type == XA_WINDOW && format == 32 && count == 1) value = *reinterpret_cast<const Window*>(data);
        XFree(data);
    }
    return value;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool isWindowManaged(void* sdlWindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdlWindow || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info)) return true;
    if (info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Window root = DefaultRootWindow(display);
    // A window manager that has gone leaves a stale id on the root: its
    // check window must exist and name itself. An id that is no window
    // gives an X error, which must not end the game.
    XSync(display, False);
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(ignoreErrors);
    Window child = windowProperty(display, root, check);
    bool managed = child != None && windowProperty(display, child, check) == child;
    XSync(display, False);
    XSetErrorHandler(previous);
    return managed;
}

}  // namespace zv
