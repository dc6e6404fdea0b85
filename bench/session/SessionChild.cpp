/*
 * Takes one kind of measurement per call and prints its results to stdout as lines of a key and a
 * number, with errors going to stderr. runChild picks the run from the kind string: a bare cleared
 * surface, a start-up up to the home menu, or a walk through three screens for memory. The CPU and
 * memory figures belong to the whole process, so they also count whatever it did before the run
 * began. The result is 0 when the run finished, 1 when no surface could be opened, and 2 for an
 * unknown kind or asset set.
 */
#include "bench/session/SessionChild.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "Classes/GameLayer.h"
#include "Classes/LevelManager.h"
#include "Classes/LevelMenu.h"
#include "app/Autoplay.h"
#include "bench/support/TouchDriverInput.h"
#include "engine/base/EngineConfig.h"
#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/desktop/GLSurface.h"
#include "engine/render/GL.h"
#include "engine/render/TextureCache.h"
#include "jni/Launcher.h"

namespace session {

namespace {

// Fixed step handed to each frame, so game time follows the number of frames and not the speed of
// the machine.
constexpr float kFrame = float(zv::kDefaultAnimationInterval);
constexpr int kHomeFramesAtMost = 600;  // the home menu must be built by then
constexpr int kScreenFrames = 30;       // half a second on each screen after it is up
constexpr int kLevelFrames = 300;       // five seconds of level 29, rain falling
constexpr int kNightRainLevel = 29;

// The origin of this clock is arbitrary: a stamp means something only when subtracted from another
// of the same clock.
long long monotonicNanos() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// 17 significant digits give a double back exactly. Nanosecond stamps stay whole up to 2^53, about
// 104 days on the clock.
void report(const char* key, double value) { std::printf("%s %.17g\n", key, value); }

/// CPU time of the whole process so far (every thread, user and system), in ms.
double processCpuMillis() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // For example, 1 s and 250000 us give 1000 + 250 = 1250 ms.
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A high-water mark that never falls: memory freed before the call still counts.
double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes
}

/// The surface size (pixels) whose height picks the asset set, as on a device.
bool surfaceSizeFor(const std::string& set, int* width, int* height) {
    struct Size {
        const char* set;
        int width, height;
    };
    // Names match exactly, case included. With no match the outputs are left untouched.
    static const Size kSizes[] = {{"iphone", 480, 320}, {"ipad", 800, 480}, {"ipadhd", 1024, 768}, {"HD", 1920, 1080}};
    for (const Size& s : kSizes)
        if (set == s.set) {
            *width = s.width;
            *height = s.height;
            return true;
        }
    return false;
}

// Depth-first, stopping at the first node whose class name is exactly "Menu". Null counts as no
// menu, so it can be asked before a scene is running.
bool containsMenu(const zv::Node* node) {
    if (!node) return false;
    if (std::string(node->className()) == "Menu") return true;
    for (const auto& child : node->getChildren())
        if (containsMenu(child.get())) return true;
    return false;
}

/// A headless surface and the game launched on it, as the executable does.
class HeadlessGame {
public:
    // Must succeed before launch(), which passes on the size of the opened surface.
    bool open(int width, int height) {
        zv::GLSurface::Options options;
        options.headless = true;
        options.vsync = false;
        options.widthPixels = width;
        options.heightPixels = height;
        std::string error;
        if (!surface_.open(options, &error)) {
            std::fprintf(stderr, "session: no GL surface: %s\n", error.c_str());
            return false;
        }
        return true;
    }
    void launch(const std::string& assets, const std::string& dataDir) {
        launcher::core().setPaths(dataDir, assets);
        launcher::core().surfaceCreated(surface_.widthPixels(), surface_.heightPixels());
    }
    /// One frame, ended as the headless host ends it (the swap waits for the drawing).
    bool frame() {
        launcher::core().frame(kFrame);
        surface_.swap();
        // False once the game has ended; that last frame has still been swapped.
        return !launcher::core().hasEnded();
    }
    void close() {
        // The core shuts down first, while the surface is still open for any GL work that needs
        // it.
        launcher::core().shutdown();
        surface_.close();
    }
    zv::GLSurface& surface() { return surface_; }

private:
    zv::GLSurface surface_;
};

// The baseline without the game: it shares three steps with a start-up (open, draw, swap) and
// reports under the same first-frame keys, so the two can be compared.
int runBare() {
    HeadlessGame game;
    if (!game.open(int(zv::kDesignWidth), int(zv::kDesignHeight))) return 1;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    game.surface().swap();
    report("first_frame_ns", static_cast<double>(monotonicNanos()));
    report("first_frame_cpu_ms", processCpuMillis());
    report("peak_rss_mb", peakResidentMegabytes());
    game.surface().close();
    return 0;
}

int runStartup(const std::string& assets, const std::string& dataDir) {
    HeadlessGame game;
    if (!game.open(int(zv::kDesignWidth), int(zv::kDesignHeight))) return 1;
    report("surface_ns", static_cast<double>(monotonicNanos()));
    game.launch(assets, dataDir);
    report("launched_ns", static_cast<double>(monotonicNanos()));
    game.frame();
    report("first_frame_ns", static_cast<double>(monotonicNanos()));
    report("first_frame_cpu_ms", processCpuMillis());
    // Looks before drawing, so a menu already there after the first frame reports 1, and one that
    // needs two more frames reports 3. If none turns up within the limit, neither home_menu key is
    // printed.
    for (int i = 0; i < kHomeFramesAtMost; ++i) {
        if (containsMenu(zv::Director::shared().getRunningScene())) {
            report("home_menu_ns", static_cast<double>(monotonicNanos()));
            report("home_menu_frames", i + 1);
            break;
        }
        game.frame();
    }
    game.close();
    return 0;
}

int runMemory(const std::string& set, const std::string& assets, const std::string& dataDir) {
    int width = 0, height = 0;
    // As the executable runs headless. Start-up does not wait: on a device
    // the first frame is drawn while the loader still decodes.
    zv::TextureCache::shared().setWaitForDecodes(true);
    if (!surfaceSizeFor(set, &width, &height)) {
        std::fprintf(stderr, "session: unknown asset set \"%s\"\n", set.c_str());
        return 2;
    }
    HeadlessGame game;
    if (!game.open(width, height)) return 1;
    game.launch(assets, dataDir);
    zv::Director& director = zv::Director::shared();
    // Goes on to the next screen as soon as the menu exists, or when the limit is reached.
    for (int i = 0; i < kHomeFramesAtMost && !containsMenu(director.getRunningScene()); ++i) game.frame();
    for (int i = 0; i < kScreenFrames; ++i) game.frame();
    director.replaceScene(LevelMenu::scene());
    for (int i = 0; i < kScreenFrames; ++i) game.frame();
    // Set before the scene is created, so that it is built with this level current.
    LevelManager::sharedLevelManager()->setCurLevel(kNightRainLevel);
    director.replaceScene(GameLayer::scene());
    std::unique_ptr<AutoplayDriver> driver = createAutoplayDriver();
    zv::bench::TouchDriverInput input;
    // Input goes in ahead of the frame, with the same time step. The loop ends early if the game
    // does.
    for (int i = 0; i < kLevelFrames; ++i) {
        driver->step(input, kFrame);
        if (!game.frame()) break;
    }
    // Read before close() shuts the core down, while the level's textures are still counted.
    report("texture_cache_mb", static_cast<double>(zv::TextureCache::shared().byteSize()) / (1024.0 * 1024.0));
    report("textures", static_cast<double>(zv::TextureCache::shared().textureCount()));
    report("peak_rss_mb", peakResidentMegabytes());
    game.close();
    return 0;
}

}  // namespace

int runChild(const std::string& kind, const std::string& assets, const std::string& dataDir) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A fixed seed makes the drand48 family give the same sequence in every run.
    srand48(1);
    if (kind == "bare") return runBare();
    if (kind == "startup") return runStartup(assets, dataDir);
    // A prefix test: "memory:ipad" passes "ipad" on as the asset set.
    if (kind.rfind("memory:", 0) == 0) return runMemory(kind.substr(7), assets, dataDir);
    std::fprintf(stderr, "session: unknown child \"%s\"\n", kind.c_str());
    return 2;
}

}  // namespace session
