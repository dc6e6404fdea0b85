#pragma once

namespace zv {

/// The game's application object, driven by a host (desktop window, headless
/// loop or the Java renderer). One exists per process.
class Application {
public:
    virtual ~Application();
    /// The process-wide application, or null before one is made.
    static Application* shared();

    /// Called once by `run`; returns false when the game cannot start.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The activity went to the background.
    virtual void applicationDidEnterBackground() = 0;
    /// The activity is coming back.
    virtual void applicationWillEnterForeground() = 0;

    /// Launches the game (calls `applicationDidFinishLaunching`).
    int run();

protected:
    Application();
};

}  // namespace zv
