#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/TouchInput.h"
#include "engine/platform/Application.h"

namespace zv {

class Renderer;

/// What every host does to start and drive the game: the JNI entries of the
/// Java renderer and the desktop host both call these, so a window runs the
/// game exactly as a device does. The host keeps its own clock and event
/// source; every call is made on the render thread, with the GL context
/// current.
class HostCore {
public:
    /// Makes the game's application; called once, by the first surface.
    using ApplicationFactory = std::function<std::unique_ptr<Application>()>;

    explicit HostCore(ApplicationFactory makeApplication);
    HostCore(const HostCore&) = delete;
    HostCore& operator=(const HostCore&) = delete;
    ~HostCore();

    /// Where progress is kept (a directory, created if missing) and where the
    /// asset sets are. Takes effect when the game launches; later calls are
    /// ignored with a warning.
    void setPaths(const std::string& dataDir, const std::string& assetRoot);

    /// A drawing surface of `width` x `height` pixels was created and its GL
    /// context is current. The first call creates and runs the application (the
    /// launch); every later call, after the GL context was lost, builds the GL
    /// resources again and changes no game state.
    void surfaceCreated(int width, int height);
    /// True once an application runs (the first surface launched the game).
    bool isLaunched() const;

    /// One frame of `dt` seconds (negative counts as 0) unless the game has
    /// not launched, has ended or its frame loop is stopped (in the
    /// background); then the pool drain. True when the director ran a frame,
    /// which the host then presents.
    bool frame(float dt);
    /// The game has ended: the host should close.
    bool hasEnded() const;

    /// The host went to the background (every touch still down is cancelled)
    /// / came back; repeated calls do nothing and return false. The
    /// application hears of it only once launched.
    bool enterBackground();
    bool enterForeground();
    bool isInBackground() const { return background_; }

    /// The platform's back key.
    void backPressed();

    /// Touches in surface pixels, origin at the top left.
    void touchesBegan(const std::vector<TouchPoint>& points);
    void touchesMoved(const std::vector<TouchPoint>& points);
    void touchesEnded(const std::vector<TouchPoint>& points);
    void touchesCancelled(const std::vector<TouchPoint>& points);

    /// Releases the scenes, the application and the renderer (a host that exits).
    void shutdown();

private:
    void rebuildGraphics();

    ApplicationFactory makeApplication_;
    std::unique_ptr<Renderer> renderer_;
    // Made once by the first surface and kept until shutdown.
    std::unique_ptr<Application> application_;
    bool background_ = false;
    // The launch's image loads wait until its first frame has run.
    bool launchDecodesHeld_ = false;
    bool ranAFrame_ = false;
};

}  // namespace zv
