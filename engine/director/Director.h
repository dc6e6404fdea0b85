#pragma once

#include <cstdint>

#include <memory>

#include "engine/actions/ActionManager.h"
#include "engine/base/Scheduler.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/render/View.h"

namespace zv {

class Renderer;

/// Runs the scenes: one frame at a time, driven by a host (desktop window,
/// headless loop or the Java renderer). One frame: scheduler tick (timers,
/// updates, actions) unless paused, a queued scene change, then drawing.
class Director {
public:
    static Director& shared();

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    TouchDispatcher& getTouchDispatcher() { return touches_; }
    KeypadDispatcher& getKeypadDispatcher() { return keypad_; }

    // View (kept in the render floor's View, which nodes and textures read) --
    /// The drawing surface's size in pixels (a new surface calls it again).
    void setFrameSize(float widthPixels, float heightPixels) { View::shared().setFrameSize({widthPixels, heightPixels}); }
    Size getFrameSize() const { return View::shared().policy().frameSize; }
    /// Fixes the design window; it is fitted into the frame as `setViewFit` says.
    void setDesignResolutionSize(float width, float height) { View::shared().setDesignSize({width, height}); }
    /// The host's choice of how the design window fits the frame: no border
    /// (the default, as the game asks for on a device) or letterboxed (a
    /// desktop window). Takes effect at once and on every later frame size.
    void setViewFit(ViewFit fit) { View::shared().setFit(fit); }
    ViewFit getViewFit() const { return View::shared().fit(); }
    const ViewPolicy& getViewPolicy() const { return View::shared().policy(); }
    /// The window in points: the design size once set, else the frame size.
    Size getWinSize() const { return View::shared().winSize(); }
    Size getWinSizeInPixels() const { return getFrameSize(); }
    Vec2 convertPixelToPoint(Vec2 pixel) const { return getViewPolicy().pixelToPoint(pixel); }
    /// Pixels per point of the artwork of the asset set in use.
    void setContentScaleFactor(float scale) { View::shared().setContentScaleFactor(scale); }
    float getContentScaleFactor() const { return View::shared().contentScaleFactor(); }
    /// Seconds between frames the host aims for.
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    bool hasView() const { return View::shared().hasFrame(); }

    // Scenes ------------------------------------------------------------
    /// Shows the first scene.
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the next frame (queued, never in the
    /// middle of an update); the old scene is cleaned up and released.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }
    Scene* getNextScene() const { return next_.get(); }
    /// True while a transition scene runs (neither scene takes touches).
    bool isInTransition() const;

    // Run state -----------------------------------------------------------
    /// Stops ticking (no timers, updates or actions); drawing, touches,
    /// menus and keys go on.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    /// Asks the host to stop; the scenes are released by `purge`.
    void end();
    bool isEnded() const { return ended_; }
    /// Releases every scene, clears the dispatchers and the pause and end
    /// flags, so that a new first scene can run (after `end`, at exit, in tests).
    void purge();
    /// Frame loop on or off (the activity going to the background and back).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // Frames ------------------------------------------------------------
    /// Draws with `renderer` from now on (null: no drawing).
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    /// One frame of `dt` seconds.
    void mainLoop(float dt);
    /// Whether `mainLoop` draws (on by default). Off, frames only tick, and
    /// `drawScene` still draws when asked (a screenshot in a fast headless run).
    void setFrameDrawing(bool on) { drawFrames_ = on; }
    bool isFrameDrawing() const { return drawFrames_; }
    /// Draws the running scene without ticking (a screenshot, a new surface).
    void drawScene();
    /// For a host whose window keeps showing the last picture until the next
    /// swap (a desktop window): `mainLoop` then leaves out a frame whose tick
    /// ran no update, timer or action and whose drawing would send exactly
    /// what the last drawn frame sent (Renderer::beginHashFrame), and the
    /// host does not swap it (drewLastFrame). A still screen then costs no fill.
    void setSkipsUnchangedFrames(bool on);
    /// The next frame is drawn whatever it holds (the window was uncovered or resized).
    void invalidateFrame() { lastHashValid_ = false; }
    /// Whether the last `mainLoop` drew its frame.
    bool drewLastFrame() const { return drewLastFrame_; }
    unsigned getTotalFrames() const { return frames_; }
    /// Sum of every frame's dt, in seconds.
    double getTotalTime() const { return totalTime_; }

private:
    Director();
    ~Director();
    void setNextScene();
    // True when this frame would draw what the last drawn one did.
    bool unchangedSinceLastDrawn();

    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    KeypadDispatcher keypad_;
    double interval_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    Renderer* renderer_ = nullptr;
    bool paused_ = false;
    bool ended_ = false;
    bool animating_ = true;
    bool drawFrames_ = true;
    bool skipsUnchanged_ = false;
    bool drewLastFrame_ = false;
    bool lastHashValid_ = false;
    uint64_t lastHash_ = 0;
    unsigned frames_ = 0;
    double totalTime_ = 0;
};

}  // namespace zv
