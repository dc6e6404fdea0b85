#include "engine/platform/desktop/GLSurface.h"

#include <SDL.h>  // window, GL context, events

#include "engine/render/GL.h"
#include "engine/render/GLState.h"
#include "engine/render/Screenshot.h"

namespace zv {

struct GLSurface::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool fullscreen = false;
    bool headless = false;
};

GLSurface::GLSurface() = default;

GLSurface::~GLSurface() { close(); }

bool GLSurface::open(const Options& options, std::string* error) {
    close();
    auto failWith = [&](const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        close();
        return false;
    };
    // The offscreen driver renders through EGL (Mesa's llvmpipe) with no display.
    if (options.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    impl_ = new Impl();
    impl_->headless = options.headless;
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
    impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.widthPixels, options.heightPixels, flags);
    if (!impl_->window) return failWith("cannot open a window");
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

void GLSurface::setFullscreen(bool on) {
    if (!isOpen() || on == impl_->fullscreen) return;
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) impl_->fullscreen = on;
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
