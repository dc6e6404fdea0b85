#pragma once

#include <string>

namespace zv {

/// An SDL2 window (or an offscreen surface) with a current OpenGL ES 2.0
/// context. Headless runs use SDL's offscreen video driver (EGL on Mesa).
class GLSurface {
public:
    struct Options {
        int widthPixels = 800;
        int heightPixels = 480;
        bool headless = false;   ///< offscreen video driver, no window shown
        bool resizable = true;
        bool vsync = true;
        std::string title = "Zoomvale";
    };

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
    void setFullscreen(bool on);
    bool isFullscreen() const;
    /// Reads the current frame back and writes it as a PNG; false with a reason.
    bool saveScreenshot(const std::string& path, std::string* error) const;
    /// The SDL_Window*, for event handling by the host (opaque here).
    void* nativeWindow() const;

private:
    struct Impl;
    Impl* impl_ = nullptr;
};

}  // namespace zv
