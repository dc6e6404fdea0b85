#include "engine/platform/desktop/GLSurface.h"

#include <SDL.h>  // window, GL context, events

#include <cstdlib>

#include "engine/base/OneLine.h"
#include "engine/platform/desktop/WindowManagerProbe.h"
#include "engine/render/GL.h"
#include "engine/render/GLState.h"
#include "engine/render/Screenshot.h"

namespace zv {

struct GLSurface::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool fullscreen = false;
    /// Full screen made by covering the display ourselves, with no window
    /// manager to act on SDL's request.
    bool fullscreenByHand = false;
    bool headless = false;
    /// The window's place before it went full screen, which SDL2 does not
    /// tell, and its frame's left and top borders then.
    Placement windowed;
    int windowedLeft = 0, windowedTop = 0;
};

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

std::string noDisplay(const std::string& why) {
    // The example must show something: a headless run on its own prints nothing.
    return "no display found (" + why +
           "); to run without a window use --headless, e.g. zoomvale --headless --autoplay --frames 1200 --trace "
           "/dev/stdout (20 s of play, its events one a line)";
}

}  // namespace

bool GLSurface::startVideo(bool headless, std::string* error) {
    // The offscreen driver renders through EGL (Mesa's llvmpipe) with no display.
    if (headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    } else if (!isSet("SDL_VIDEODRIVER")) {
        // Only the driver for the display there is. Left to itself SDL falls
        // through to its offscreen driver, a window nobody sees, and probing
        // the others prints their complaints (Wayland's about XDG_RUNTIME_DIR).
        if (isSet("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        else if (isSet("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
        else {
            if (error) *error = noDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
            return false;
        }
        // A held button must not capture the pointer: leaving the window ends the touch.
        SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (!error) return false;
        if (headless || isSet("SDL_VIDEODRIVER")) *error = "cannot start SDL video: " + oneLine(SDL_GetError(), 160);
        else if (isSet("DISPLAY")) *error = noDisplay("DISPLAY=" + oneLine(std::getenv("DISPLAY")) + " does not answer");
        else *error = noDisplay("WAYLAND_DISPLAY=" + oneLine(std::getenv("WAYLAND_DISPLAY")) + " does not answer");
        return false;
    }
    return true;
}

void GLSurface::stopVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

std::vector<GLSurface::Bounds> GLSurface::displayBounds() {
    std::vector<Bounds> all;
    int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) == 0) all.push_back({r.x, r.y, r.w, r.h});
    }
    return all;
}

GLSurface::GLSurface() = default;

GLSurface::~GLSurface() { close(); }

bool GLSurface::open(const Options& options, std::string* error) {
    close();
    auto failWith = [&](const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        close();
        return false;
    };
    if (!startVideo(options.headless, error)) return false;
    impl_ = new Impl();
    impl_->headless = options.headless;
    impl_->windowed = {options.x, options.y, options.widthPixels, options.heightPixels, false};
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.headless) flags |= SDL_WINDOW_HIDDEN;
    else flags |= SDL_WINDOW_SHOWN;
    if (options.resizable && !options.headless) flags |= SDL_WINDOW_RESIZABLE;
    int x = options.x == Placement::kCentred ? int(SDL_WINDOWPOS_CENTERED) : options.x;
    int y = options.y == Placement::kCentred ? int(SDL_WINDOWPOS_CENTERED) : options.y;
    impl_->window = SDL_CreateWindow(options.title.c_str(), x, y, options.widthPixels, options.heightPixels, flags);
    if (!impl_->window) return failWith("cannot open a window");
    if (!options.headless && options.minWidth > 0 && options.minHeight > 0)
        SDL_SetWindowMinimumSize(impl_->window, options.minWidth, options.minHeight);
    if (options.fullscreen && !options.headless) setFullscreen(true);
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) return failWith("cannot create an OpenGL ES 2.0 context");
    if (SDL_GL_MakeCurrent(impl_->window, impl_->context) != 0) return failWith("cannot make the GL context current");
    // Adaptive vsync first (tears rather than stalls when late), then plain.
    if (options.vsync) {
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    // Whatever the engine made in an earlier context is gone.
    gl::newContext();
    gl::setDefaultState();
    return true;
}

void GLSurface::close() {
    if (!impl_) return;
    if (impl_->context) {
        SDL_GL_MakeCurrent(impl_->window, nullptr);
        SDL_GL_DeleteContext(impl_->context);
    }
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    delete impl_;
    impl_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    gl::newContext();
}

bool GLSurface::isOpen() const { return impl_ && impl_->context; }

int GLSurface::widthPixels() const {
    if (!isOpen()) return 0;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int GLSurface::heightPixels() const {
    if (!isOpen()) return 0;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

void GLSurface::swap() {
    if (!isOpen()) return;
    SDL_GL_SwapWindow(impl_->window);
    // An offscreen swap presents nothing, so Mesa never waits for the frame and
    // queued frames pile up in memory; a window's swap waits, and so does this.
    if (impl_->headless) glFinish();
}

namespace {

/// The frame's left and top borders (the window manager's decorations); 0 without any.
void frameBorders(SDL_Window* window, int& left, int& top) {
    int bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) left = top = 0;
}

}  // namespace

void GLSurface::setFullscreen(bool on) {
    if (!impl_ || !impl_->window || on == impl_->fullscreen) return;
    SDL_Window* window = impl_->window;
    if (on) {
        Placement before = placement();
        int left = 0, top = 0;
        frameBorders(window, left, top);
        if (impl_->headless || isWindowManaged(window)) {
            if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
        } else {
            // Nobody would act on SDL's request: the window would keep its
            // size while the game drew for the display's, showing a corner.
            int display = SDL_GetWindowDisplayIndex(window);
            SDL_Rect bounds;
            if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return;
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
            SDL_RaiseWindow(window);
            impl_->fullscreenByHand = true;
        }
        impl_->windowed = before;
        impl_->windowedLeft = left;
        impl_->windowedTop = top;
        impl_->fullscreen = true;
        return;
    }
    if (!impl_->fullscreenByHand && SDL_SetWindowFullscreen(window, 0) != 0) return;
    impl_->fullscreen = false;
    impl_->fullscreenByHand = false;
    // Not every window manager (nor SDL's offscreen driver) gives the old size back.
    const Placement& w = impl_->windowed;
    SDL_SetWindowSize(window, w.width, w.height);
    // SDL places a moved window by its contents, the frame's borders beyond them.
    if (w.x != Placement::kCentred && w.y != Placement::kCentred)
        SDL_SetWindowPosition(window, w.x + impl_->windowedLeft, w.y + impl_->windowedTop);
}

GLSurface::Placement GLSurface::placement() const {
    if (!impl_ || !impl_->window) return {};
    if (impl_->fullscreen) {
        Placement p = impl_->windowed;
        p.fullscreen = true;
        return p;
    }
    Placement p;
    SDL_GetWindowPosition(impl_->window, &p.x, &p.y);
    SDL_GetWindowSize(impl_->window, &p.width, &p.height);
    // SDL tells where the window's contents are, but a new window is placed
    // by its frame's corner (X11's default gravity): the frame's corner is
    // what comes back, or each start would open a title bar lower.
    int left = 0, top = 0;
    frameBorders(impl_->window, left, top);
    p.x -= left;
    p.y -= top;
    return p;
}

bool GLSurface::isFullscreen() const { return impl_ && impl_->fullscreen; }

bool GLSurface::saveScreenshot(const std::string& path, std::string* error) const {
    if (!isOpen()) {
        if (error) *error = "no surface is open";
        return false;
    }
    return saveFramebufferPNG(widthPixels(), heightPixels(), path, error);
}

void* GLSurface::nativeWindow() const { return impl_ ? impl_->window : nullptr; }

}  // namespace zv
