#pragma once

#include <string>
#include <vector>

#include "engine/base/EngineConfig.h"

namespace zv {

/// An SDL2 window (or an offscreen surface) with a current OpenGL ES 2.0
/// context. Headless runs use SDL's offscreen video driver (EGL on Mesa).
class GLSurface {
public:
    /// The largest side of a surface or window anyone may ask for, in pixels.
    static constexpr int kMaxSide = 16384;
    /// Where a window is and how large, in screen coordinates (pixels on
    /// most desktops): what the window remembers between starts. The
    /// position is the top-left corner of the window's frame (the window
    /// manager's title bar and borders; the contents' corner without them),
    /// the size its contents'.
    struct Placement {
        static constexpr int kCentred = -0x7fffffff;  ///< no position: centred on the first display
        int x = kCentred;
        int y = kCentred;
        int width = int(kDesignWidth);  ///< a first start opens at the design size
        int height = int(kDesignHeight);
        bool fullscreen = false;  ///< desktop full screen; x, y, width, height are the window's
    };
    /// A display's area in screen coordinates.
    struct Bounds {
        int x = 0, y = 0, width = 0, height = 0;
    };
    struct Options {
        int widthPixels = int(kDesignWidth);
        int heightPixels = int(kDesignHeight);
        int x = Placement::kCentred;  ///< window (frame) position, screen coordinates
        int y = Placement::kCentred;
        bool fullscreen = false;      ///< open in desktop full screen
        bool headless = false;   ///< offscreen video driver, no window shown
        bool resizable = true;
        /// The smallest size a window may be given, in screen coordinates
        /// (0: no minimum); a smaller requested size opens at this one.
        int minWidth = 0;
        int minHeight = 0;
        bool vsync = true;
        std::string title = "Zoomvale";
    };

    /// Starts SDL's video: the offscreen driver when headless, else the
    /// desktop's (X11 when DISPLAY is set, else Wayland). False with one line
    /// in `error` when there is no display to show a window on. Balanced by
    /// `stopVideo`; `open` starts it too.
    static bool startVideo(bool headless, std::string* error);
    static void stopVideo();
    /// The displays' areas (video started); empty when none is known.
    static std::vector<Bounds> displayBounds();

    GLSurface();
    ~GLSurface();
    GLSurface(const GLSurface&) = delete;
    GLSurface& operator=(const GLSurface&) = delete;

    /// Creates the window and context and makes it current; false with a
    /// reason in `error` (no display, no GLES2 driver, ...).
    bool open(const Options& options, std::string* error);
    void close();
    bool isOpen() const;
    /// Drawable size in pixels (changes when the window is resized).
    int widthPixels() const;
    int heightPixels() const;
    /// Presents the frame.
    void swap();
    /// Desktop full screen, or back to the window's place. Without a window
    /// manager to act on it, the window itself is made to cover its display.
    void setFullscreen(bool on);
    bool isFullscreen() const;
    /// The window's place and size (its windowed one while full screen), to
    /// open the next start where the player left it.
    Placement placement() const;
    /// Reads the current frame back and writes it as a PNG; false with a reason.
    bool saveScreenshot(const std::string& path, std::string* error) const;
    /// The SDL_Window*, for event handling by the host (opaque here).
    void* nativeWindow() const;

private:
    struct Impl;
    Impl* impl_ = nullptr;
};

}  // namespace zv
