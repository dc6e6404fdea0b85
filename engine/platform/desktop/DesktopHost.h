#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/base/EngineConfig.h"
#include "engine/input/KeyNavigator.h"
#include "engine/input/QuitConfirm.h"
#include "engine/input/TouchInput.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/HostCore.h"
#include "engine/platform/desktop/GamePad.h"

namespace zv {

class GLSurface;

/// The desktop frame loop on a `GLSurface`, driving the game through the
/// `HostCore` that a device's entries call too. Each host frame: SDL events
/// become touches (the left mouse button and touch screens, in pixels; the
/// mouse's touch ends when the pointer leaves the window); keys and game
/// controllers become the `KeyNavigator`'s presses and focus (in a level
/// being played Space, W, Up, Enter and the pad's A or right trigger are the
/// finger; elsewhere Enter and A press the focused item; the arrows, the
/// d-pad and the left stick move; P and Start pause; Escape and B close what
/// the screen shows as closable, else they are the back key, asked twice
/// where it ends the game; Backspace and the Android back key always are the
/// back key); F11 and Alt+Enter toggle desktop full screen; a resize fits
/// the view as the director's `ViewFit` says; focus loss or minimising
/// pauses a level being played, then is background/foreground (coming back
/// leaves the level paused). Then the frame hook; then
/// the core's frame (one director frame unless the frame loop is stopped, in
/// the background; the pool drain); swap. Touches, the back key and
/// full-screen changes from the window are traced ("touch", "key", "window").
///
/// Windowed, dt comes from a monotonic clock, at most 0.25 s (FrameClock);
/// headless, every frame is a fixed dt and frames run as fast as they can.
class DesktopHost {
public:
    struct Options {
        bool headless = false;          ///< fixed dt, no pacing, no window focus events
        double fixedDt = kDefaultAnimationInterval;  ///< seconds per frame when headless
        unsigned long maxFrames = 0;    ///< stop after this many host frames (0: no limit)
        /// Headless only: false runs frames without drawing or swapping (the
        /// director still draws when asked, for a screenshot).
        bool draw = true;
        /// The image of the keyboard focus's ring ("": none).
        std::string focusRing;
        /// The font of the hint that asks for a second press before quitting.
        std::string hintFont;
        /// A window only: a frame that would draw the picture the window
        /// already shows is neither drawn nor swapped (Director::setSkipsUnchangedFrames).
        /// Off where the back buffer is read (screenshots).
        bool skipUnchangedFrames = false;
    };
    /// Called once per host frame, after the events and before the director's
    /// frame, with the dt of that frame in seconds; return false to stop.
    using FrameHook = std::function<bool(double dt)>;

    DesktopHost(HostCore& core, GLSurface& surface, const Options& options);
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    /// Keys and buttons that the game has no use for, as they go down (not
    /// repeated): an SDL key code, or GamePad::kButtonY.
    using ExtraKeyHook = std::function<void(int code)>;
    void setExtraKeyHook(ExtraKeyHook hook) { extraKey_ = std::move(hook); }
    /// The next frame lasts `seconds` instead of what the clock or the fixed
    /// dt says (a recorded run played again at its own frame lengths).
    void setNextFrameSeconds(double seconds) { nextFrameSeconds_ = seconds; }

    /// Runs frames until the window is closed, the director ends, the hook
    /// returns false, `requestQuit` is called or `maxFrames` have run.
    void run(const FrameHook& hook);
    /// Stops the loop after the current frame.
    void requestQuit() { quit_ = true; }

    /// Sends the application to the background (frame loop stopped by the
    /// application) or brings it back; repeated calls do nothing.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return core_.isInBackground(); }

    /// The game is being played (not a menu): hide the cursor while the
    /// window is full screen. A window always shows it.
    void setCursorHiddenInFullscreen(bool hidden);
    /// Switches between a window and desktop full screen (F11, Alt+Enter).
    void toggleFullscreen();

    /// A key (an SDL key code) goes down or up as if typed: what scripts press.
    void typeKey(int keyCode, bool down);
    /// The keyboard's and the pads' focus and presses.
    KeyNavigator& keys() { return keys_; }
    /// The game controller that plays.
    const GamePad& pad() const { return pad_; }

    /// Host frames run so far, in the background too.
    unsigned long frameCount() const { return frames_; }
    /// Sum of the dt of every host frame so far, in seconds.
    double hostTime() const { return hostTime_; }
    /// The surface the frames are drawn on.
    GLSurface& surface() { return surface_; }
    /// The surface was replaced or resized from outside: the clock restarts
    /// so the gap is not played as one long frame.
    void restartClock() { clock_.restart(); }

private:
    void handleEvents();
    void handleEvent(const void* event);
    void handleKey(const void* keyboardEvent);
    void handleKeyUp(const void* keyboardEvent);
    void back();
    /// Escape or B where nothing closes: the back key, but where it would end
    /// the game only as the second press while the hint shows.
    void backAfterConfirm();
    void handleWindowEvent(const void* windowEvent);
    void endMouseTouch();
    void traceTouch(const char* phase, const TouchPoint& pixels);
    void applyCursor();
    bool isInsideWindow(int windowX, int windowY) const;
    double nextDt();
    void pace(double frameStartSeconds);
    TouchPoint mouseToPixels(int windowX, int windowY) const;

    HostCore& core_;
    GLSurface& surface_;
    Options options_;
    bool quit_ = false;
    bool mouseDown_ = false;
    TouchPoint lastMouse_{0, 0, 0};
    bool hideCursorInFullscreen_ = false;
    bool cursorVisible_ = true;
    unsigned long frames_ = 0;
    double hostTime_ = 0;
    FrameClock clock_;
    /// SDL finger ids to the small touch ids the engine gets.
    std::map<long long, int> fingers_;
    int nextFingerId_ = 1;
    KeyNavigator keys_;
    QuitConfirm quitConfirm_;
    GamePad pad_;
    ExtraKeyHook extraKey_;
    double nextFrameSeconds_ = -1;  ///< < 0: none set
};

}  // namespace zv
