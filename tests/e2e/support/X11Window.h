#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// What an X server knows of a window and shows on its screen, read as a
/// window manager or a dock reads it. In its own file: Xlib's macros clash
/// with GoogleTest's names.
namespace x11_window {

/// WM_CLASS: the instance name and the class; both empty when unset.
struct WindowClass {
    std::string name, className;
};
WindowClass windowClass(const std::string& display, unsigned long window);

/// The first image of _NET_WM_ICON: its size and ARGB pixels, row by row;
/// width 0 when the window has none.
struct Icon {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};
Icon icon(const std::string& display, unsigned long window);

/// Where the window's contents are on the screen (its top-left corner in
/// root coordinates, inside any frame); false when it cannot be told.
bool position(const std::string& display, unsigned long window, int& x, int& y);

/// Whether a window manager has announced itself on the root window.
bool hasWindowManager(const std::string& display);

/// The screen's pixels as 0xRRGGBB, row by row, `width` x `height`; empty
/// when the display cannot be opened.
struct Screen {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};
Screen screen(const std::string& display);

}  // namespace x11_window
