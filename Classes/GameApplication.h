#pragma once

#include <memory>

#include "engine/math/Size.h"
#include "engine/platform/Application.h"

/// One asset set: the pixel size its artwork is drawn for and its directory.
struct tagResource {
    zv::Size size;
    char directory[100] = {};
};

/// The four asset sets, smallest first, and the design window in points.
extern const tagResource smallResource;    // "iphone", 480 x 320
extern const tagResource mediumResource;   // "ipad", 800 x 480
extern const tagResource largeResource;    // "ipadhd", 1024 x 768
extern const tagResource xlargeResource;   // "HD", 2048 x 1536
extern const zv::Size designResolutionSize;  // 800 x 480

/// The application object the host runs: it starts the game, and pauses and
/// resumes it when the app goes to the background and comes back. Made once
/// per process, before the first frame; `zv::Application::shared()` reaches it.
class GameApplication : private zv::Application {
public:
    GameApplication() = default;
    /// Shuts the sound engine down.
    ~GameApplication() override;
    /// A new application, as a host holds it.
    static std::unique_ptr<zv::Application> create();

    /// Chooses the asset set, fixes the design window and frame rate, counts
    /// and reports the launch and runs the home scene. Always true.
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop and every effect, pauses the music.
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop and resumes the music; stopped effects stay off.
    void applicationWillEnterForeground() override;

    /// The asset set for a surface `heightPixels` high (the width plays no part).
    static const tagResource& resourceForFrameHeight(float heightPixels);
    /// Content scale factor of an asset set: its height over the design height.
    static float contentScaleOf(const tagResource& resource);
    /// `wanted`, or when its folder is missing from the assets the nearest
    /// set in height that is there (a damaged installation still plays).
    static const tagResource& presentResource(const tagResource& wanted);
};
