#pragma once

namespace zv {

/// Whether a window manager looks after the given SDL_Window*. Under X11 a
/// window manager that follows the EWMH rules announces itself on the root
/// window (_NET_SUPPORTING_WM_CHECK); without one, nobody acts on SDL's
/// full-screen request and the window keeps its size while SDL reports the
/// display's. Anything but X11 (Wayland: the compositor) counts as managed.
bool isWindowManaged(void* sdlWindow);

}  // namespace zv
