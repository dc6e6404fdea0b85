#include "engine/platform/desktop/DesktopHost.h"

#include <SDL.h>

#include "engine/base/StopRequest.h"
#include "engine/base/Trace.h"
#include "engine/director/Director.h"
#include "engine/platform/desktop/GLSurface.h"

namespace zv {

namespace {
constexpr int kMouseTouchId = 0;
// The keyboard's and pads' touches: ids no mouse, finger or script uses.
constexpr int kKeyTouchId = -2;
constexpr Uint32 kBackgroundWaitMs = 50;  // how long to sleep per frame while nothing is drawn

// The player used the pointer. A window that appears under a pointer at rest
// (restored, raised, opened) gets a motion that did not move: that is no use.
bool pointerUsed(const SDL_Event& e) {
    if (e.type == SDL_MOUSEBUTTONDOWN) return e.button.which != SDL_TOUCH_MOUSEID;
    if (e.type == SDL_MOUSEMOTION) return e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.xrel || e.motion.yrel);
    return false;
}
}  // namespace

DesktopHost::DesktopHost(HostCore& core, GLSurface& surface, const Options& options)
    : core_(core),
      surface_(surface),
      options_(options),
      keys_(kKeyTouchId, [this](KeyNavigator::Phase phase, const TouchPoint& p) {
          bool began = phase == KeyNavigator::Phase::Began;
          traceTouch(began ? "began" : "ended", p);
          began ? core_.touchesBegan({p}) : core_.touchesEnded({p});
      }),
      quitConfirm_(options.hintFont) {
    keys_.setRingImage(options_.focusRing);
    // A headless run has no window with the keyboard focus, without which SDL
    // drops a pad's input; a window's pad plays only while it has the focus.
    if (options_.headless) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
}

void DesktopHost::enterBackground() {
    if (!core_.enterBackground()) return;
    // The core cancelled every touch: the mouse's and the fingers' are gone.
    mouseDown_ = false;
    fingers_.clear();
    keys_.dropPresses();
}

void DesktopHost::enterForeground() {
    if (core_.enterForeground()) restartClock();
}

double DesktopHost::nextDt() {
    if (options_.headless) return options_.fixedDt;
    return clock_.tick(double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()));
}

void DesktopHost::pace(double frameStartSeconds) {
    if (options_.headless) return;
    // Swap usually waits for the display; without vsync, keep to the interval.
    double interval = Director::shared().getAnimationInterval();
    double spent = double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()) - frameStartSeconds;
    if (spent + 0.001 < interval) SDL_Delay(Uint32((interval - spent) * 1000));
}

TouchPoint DesktopHost::mouseToPixels(int windowX, int windowY) const {
    // Window coordinates differ from drawable pixels on high-density screens.
    int w = 0, h = 0;
    if (auto* window = static_cast<SDL_Window*>(surface_.nativeWindow())) SDL_GetWindowSize(window, &w, &h);
    float sx = w > 0 ? float(surface_.widthPixels()) / float(w) : 1.0f;
    float sy = h > 0 ? float(surface_.heightPixels()) / float(h) : 1.0f;
    return {kMouseTouchId, float(windowX) * sx, float(windowY) * sy};
}

bool DesktopHost::isInsideWindow(int windowX, int windowY) const {
    int w = 0, h = 0;
    if (auto* window = static_cast<SDL_Window*>(surface_.nativeWindow())) SDL_GetWindowSize(window, &w, &h);
    return windowX >= 0 && windowY >= 0 && windowX < w && windowY < h;
}

void DesktopHost::traceTouch(const char* phase, const TouchPoint& p) {
    if (!trace::enabled()) return;
    Vec2 point = Director::shared().convertPixelToPoint({p.x, p.y});
    trace::emit("touch", {{"phase", phase}, {"id", p.id}, {"x", point.x}, {"y", point.y}});
}

void DesktopHost::endMouseTouch() {
    if (!mouseDown_) return;
    mouseDown_ = false;
    traceTouch("ended", lastMouse_);
    core_.touchesEnded({lastMouse_});
}

void DesktopHost::toggleFullscreen() {
    surface_.setFullscreen(!surface_.isFullscreen());
    if (trace::enabled())
        trace::emit("window", {{"op", surface_.isFullscreen() ? "fullscreen" : "windowed"}});
    applyCursor();
}

void DesktopHost::setCursorHiddenInFullscreen(bool hidden) {
    hideCursorInFullscreen_ = hidden;
    applyCursor();
}

void DesktopHost::applyCursor() {
    if (options_.headless) return;
    bool visible = !(hideCursorInFullscreen_ && surface_.isFullscreen());
    if (visible == cursorVisible_) return;
    cursorVisible_ = visible;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void DesktopHost::handleEvents() {
    keys_.update(Director::shared().getRunningScene());
    quitConfirm_.update(hostTime_);
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(&event);
}

void DesktopHost::handleEvent(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    auto extra = [this](int code) {
        if (extraKey_) extraKey_(code);
    };
    if (pad_.handle(raw, keys_, [this] { backAfterConfirm(); }, extra)) return;
    // The pointer in use hides the keyboard's focus.
    if (pointerUsed(e)) keys_.hideFocus();
    switch (e.type) {
        case SDL_QUIT:
            if (trace::enabled()) trace::emit("window", {{"op", "close"}});
            quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touch screens also send emulated mouse events; the finger events
            // count. Only the left button dives: the others do nothing.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
            mouseDown_ = true;
            lastMouse_ = mouseToPixels(e.button.x, e.button.y);
            traceTouch("began", lastMouse_);
            core_.touchesBegan({lastMouse_});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            // A captured mouse reports positions outside the window: the
            // pointer has left it, and so has the finger it stands for.
            if (!isInsideWindow(e.motion.x, e.motion.y)) {
                endMouseTouch();
                break;
            }
            lastMouse_ = mouseToPixels(e.motion.x, e.motion.y);
            core_.touchesMoved({lastMouse_});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            if (isInsideWindow(e.button.x, e.button.y)) lastMouse_ = mouseToPixels(e.button.x, e.button.y);
            endMouseTouch();
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            long long finger = static_cast<long long>(e.tfinger.fingerId);
            auto it = fingers_.find(finger);
            if (e.type == SDL_FINGERDOWN && it == fingers_.end()) it = fingers_.emplace(finger, nextFingerId_++).first;
            if (it == fingers_.end()) break;
            // Finger positions are 0..1 of the window.
            TouchPoint p{it->second, e.tfinger.x * float(surface_.widthPixels()),
                         e.tfinger.y * float(surface_.heightPixels())};
            if (e.type == SDL_FINGERDOWN) {
                traceTouch("began", p);
                core_.touchesBegan({p});
            } else if (e.type == SDL_FINGERMOTION) {
                core_.touchesMoved({p});
            } else {
                traceTouch("ended", p);
                core_.touchesEnded({p});
                fingers_.erase(it);
            }
            break;
        }
        case SDL_KEYDOWN: handleKey(&e.key); break;
        case SDL_KEYUP: handleKeyUp(&e.key); break;
        case SDL_WINDOWEVENT:
            // Uncovered, resized, shown again: the window's picture must be drawn anew.
            Director::shared().invalidateFrame();
            handleWindowEvent(&e.window);
            break;
        default: break;
    }
}

void DesktopHost::handleKey(const void* raw) {
    const SDL_KeyboardEvent& key = *static_cast<const SDL_KeyboardEvent*>(raw);
    SDL_Keycode sym = key.keysym.sym;
    // A held arrow walks the focus on, as in any desktop menu; every other
    // key acts once a press (a held Escape must not close a view, then quit).
    bool arrow = sym == SDLK_UP || sym == SDLK_DOWN || sym == SDLK_LEFT || sym == SDLK_RIGHT;
    if (key.repeat && !arrow) return;
    // Alt+Enter is the desktop's full-screen chord; its Enter is the host's, not the game's.
    if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT)) {
        toggleFullscreen();
        return;
    }
    using C = KeyNavigator::Control;
    const int source = int(sym);
    const bool repeat = key.repeat != 0;
    switch (sym) {
        case SDLK_ESCAPE:
            keys_.showFocus();
            if (!keys_.close()) backAfterConfirm();
            break;
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK: back(); break;
        case SDLK_F11: toggleFullscreen(); break;
        case SDLK_p:
            keys_.showFocus();
            keys_.pause();
            break;
        case SDLK_SPACE:
        case SDLK_w: keys_.down(source, C::Finger); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: keys_.down(source, C::Press); break;
        case SDLK_UP: keys_.down(source, C::Up, repeat); break;
        case SDLK_DOWN: keys_.down(source, C::Down, repeat); break;
        case SDLK_LEFT: keys_.down(source, C::Left, repeat); break;
        case SDLK_RIGHT: keys_.down(source, C::Right, repeat); break;
        default:
            if (extraKey_) extraKey_(int(sym));
            break;
    }
}

void DesktopHost::handleKeyUp(const void* raw) {
    const SDL_KeyboardEvent& key = *static_cast<const SDL_KeyboardEvent*>(raw);
    keys_.up(int(key.keysym.sym));
}

void DesktopHost::typeKey(int keyCode, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = keyCode;
    handleEvent(&e);
}

void DesktopHost::backAfterConfirm() {
    if (keys_.backEndsGame() && !quitConfirm_.confirm(Director::shared().getRunningScene(), hostTime_)) return;
    back();
}

void DesktopHost::back() {
    if (trace::enabled()) trace::emit("key", {{"key", "back"}});
    core_.backPressed();
}

void DesktopHost::handleWindowEvent(const void* raw) {
    const SDL_WindowEvent& window = *static_cast<const SDL_WindowEvent*>(raw);
    switch (window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Director::shared().setFrameSize(float(surface_.widthPixels()), float(surface_.heightPixels()));
            break;
        case SDL_WINDOWEVENT_LEAVE:
            // Dragged out of the window: the finger has left the screen.
            endMouseTouch();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            // A headless run goes to the background only when its script says so.
            if (options_.headless) break;
            // The player has gone: a level waits for them, paused.
            keys_.pauseIfPlaying();
            enterBackground();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            if (!options_.headless) enterForeground();
            break;
        default: break;
    }
}

void DesktopHost::run(const FrameHook& hook) {
    Director& director = Director::shared();
    bool draw = options_.draw || !options_.headless;
    director.setFrameDrawing(draw);
    director.setSkipsUnchangedFrames(options_.skipUnchangedFrames && !options_.headless);
    quit_ = false;
    // A signal to quit ends the loop at the next frame, as closing the window does.
    while (!quit_ && !core_.hasEnded() && !stop_request::requested()) {
        if (options_.maxFrames && frames_ >= options_.maxFrames) break;
        double start = double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
        double dt = nextDt();
        handleEvents();
        if (quit_) break;
        if (hook && !hook(dt)) break;
        if (nextFrameSeconds_ >= 0) {
            dt = nextFrameSeconds_;
            nextFrameSeconds_ = -1;
        }
        ++frames_;
        hostTime_ += dt;
        if (core_.hasEnded()) break;
        if (core_.frame(float(dt))) {
            if (draw && director.drewLastFrame()) surface_.swap();
            pace(start);
        } else if (!options_.headless) {
            SDL_WaitEventTimeout(nullptr, int(kBackgroundWaitMs));
        }
    }
    director.setFrameDrawing(true);
    director.setSkipsUnchangedFrames(false);
}

}  // namespace zv
