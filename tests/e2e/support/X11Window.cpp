/*
 * Reads what an X server holds about a window, or the pixels of its whole screen, through Xlib.
 * Each public function opens its own connection, asks its questions and copies the answers into
 * plain values, so nothing of Xlib outlives the call. A display that cannot be opened gives an
 * empty result or false.
 */
#include "tests/e2e/support/X11Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace x11_window {

namespace {

using DisplayPtr = std::unique_ptr<Display, int (*)(Display*)>;

// The deleter closes the connection on each return path; unique_ptr skips it for the null of a
// failed open.
DisplayPtr open(const std::string& display) { return DisplayPtr(XOpenDisplay(display.c_str()), XCloseDisplay); }

}  // namespace

WindowClass windowClass(const std::string& display, unsigned long window) {
    DisplayPtr x = open(display);
    WindowClass result;
    if (!x) return result;
    XClassHint hint{};
    if (XGetClassHint(x.get(), window, &hint)) {
        // Xlib allocated both strings, so they are copied into the result before being freed.
        result.name = hint.res_name ? hint.res_name : "";
        result.className = hint.res_class ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return result;
}

Icon icon(const std::string& display, unsigned long window) {
    DisplayPtr x = open(display);
    Icon result;
    if (!x) return result;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Atom property = XInternAtom(x.get(), "_NET_WM_ICON", False);
    // The length limit counts 32-bit units: 1 << 22 of them are 16 MiB, so large icons come whole.
    if (XGetWindowProperty(x.get(), window, property, 0, 1 << 22, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) != Success || !data)
        return result;
    // Format 32 comes back as longs, whatever their size.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    // The test of count against 2 comes first: it makes both size values readable and keeps count
    // - 2 from wrapping. A 16 x 16 icon needs 2 + 256 = 258 values; a shorter property leaves the
    // icon empty.
    if (format == 32 && count >= 2 && count - 2 >= values[0] * values[1]) {
        result.width = int(values[0]);
        result.height = int(values[1]);
        for (unsigned long i = 0; i < values[0] * values[1]; ++i) result.argb.push_back(uint32_t(values[2 + i]));
    }
    XFree(data);
    return result;
}

bool position(const std::string& display, unsigned long window, int& x, int& y) {
    DisplayPtr d = open(display);
    if (!d) return false;
    Window child = None;
    // Translates the window's own (0, 0); zero means the window and the root are on different
    // screens. The call demands `child`, which is not used here.
    return XTranslateCoordinates(d.get(), window, DefaultRootWindow(d.get()), 0, 0, &x, &y, &child) != 0;
}

bool hasWindowManager(const std::string& display) {
    DisplayPtr d = open(display);
    if (!d) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Atom check = XInternAtom(d.get(), "_NET_SUPPORTING_WM_CHECK", False);
    // One 32-bit unit holds the one window id expected; a missing property gives no items.
    if (XGetWindowProperty(d.get(), DefaultRootWindow(d.get()), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) != Success || !data)
        return false;
    XFree(data);
    return count == 1;
}

Screen screen(const std::string& display) {
    DisplayPtr x = open(display);
    Screen result;
    if (!x) return result;
    Window root = DefaultRootWindow(x.get());
    XWindowAttributes attributes{};
    XGetWindowAttributes(x.get(), root, &attributes);
    // The root's image is what the screen shows, the windows on it included.
    XImage* image = XGetImage(x.get(), root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                              ZPixmap);
    if (!image) return result;
    result.width = attributes.width;
    result.height = attributes.height;
    result.rgb.reserve(size_t(result.width) * size_t(result.height));
    for (int y = 0; y < result.height; ++y)
        for (int x2 = 0; x2 < result.width; ++x2) result.rgb.push_back(uint32_t(XGetPixel(image, x2, y)) & 0xffffffu);
    XDestroyImage(image);
    return result;
}

}  // namespace x11_window
