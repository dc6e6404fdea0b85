/*
 * Sends the window a WM_DELETE_WINDOW client message over a short-lived connection of its own; the
 * program behind the window decides what to do with it.
 */
#include "tests/e2e/support/WindowClose.h"

#include <X11/Xlib.h>

bool requestWindowClose(const std::string& display, unsigned long windowId) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = windowId;
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window.
    Status sent = XSendEvent(x, windowId, False, NoEventMask, &e);
    XFlush(x);
    XCloseDisplay(x);
    return sent != 0;
}
