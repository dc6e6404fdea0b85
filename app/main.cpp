// zoomvale: the game in a desktop window, or headless for scripts, traces,
// screenshots and benchmarks. README.md documents the options, the script
// commands and the trace.
#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Classes/LevelManager.h"
#include "app/Autoplay.h"
#include "app/NodeDump.h"
#include "app/Options.h"
#include "app/Script.h"
#include "app/TraceWriter.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/platform/desktop/GLSurface.h"
#include "jni/Launcher.h"

#ifndef ZV_DEFAULT_ASSETS
#define ZV_DEFAULT_ASSETS "assets"
#endif

namespace {

constexpr int kExitCannotStart = 1;
constexpr int kExitUsage = 2;

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "zoomvale: %s\n", message.c_str());
    return code;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p; false with errno set.
bool makeDirectories(const std::string& path) {
    if (path.empty() || isDirectory(path)) return true;
    size_t slash = path.find_last_of('/', path.size() >= 2 ? path.size() - 2 : 0);
    if (slash != std::string::npos && slash > 0 && !makeDirectories(path.substr(0, slash))) return false;
    return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

/// The running game as scripts and the autoplay driver see it.
class Controls : public ScriptTarget, public AutoplayInput {
public:
    Controls(zv::DesktopHost& host, zv::GLSurface::Options surfaceOptions, TraceWriter* dumpOut)
        : host_(host), surfaceOptions_(std::move(surfaceOptions)), dumpOut_(dumpOut) {}

    void touch(TouchPhase phase, int id, float x, float y) override {
        std::vector<zv::TouchPoint> points{toPixels(id, x, y)};
        switch (phase) {
            case TouchPhase::Down: launcher::touchesBegan(points); break;
            case TouchPhase::Up: launcher::touchesEnded(points); break;
            case TouchPhase::Cancel: launcher::touchesCancelled(points); break;
        }
    }
    void touchDown(int id, float x, float y) override { touch(TouchPhase::Down, id, x, y); }
    void touchUp(int id, float x, float y) override { touch(TouchPhase::Up, id, x, y); }
    void back() override { launcher::backPressed(); }
    void background() override { host_.enterBackground(); }
    void foreground() override { host_.enterForeground(); }

    bool newSurface(int width, int height, std::string& error) override {
        // As on a device that lost its GL context: a new surface and context.
        zv::GLSurface& surface = host_.surface();
        surface.close();
        surfaceOptions_.widthPixels = width;
        surfaceOptions_.heightPixels = height;
        if (!surface.open(surfaceOptions_, &error)) return false;
        launcher::surfaceCreated(surface.widthPixels(), surface.heightPixels());
        host_.restartClock();
        return true;
    }

    bool screenshot(const std::string& path, std::string& error) override {
        zv::Director::shared().drawScene();
        return host_.surface().saveScreenshot(path, &error);
    }

    void dump() override {
        std::vector<zv::trace::Field> fields{
            {"tree", zv::trace::RawJson{dumpNodeTree(zv::Director::shared().getRunningScene())}}};
        if (zv::trace::enabled()) zv::trace::emit("dump", std::move(fields));
        else if (dumpOut_) dumpOut_->write("dump", fields);
    }

private:
    // Window points (origin bottom left) to surface pixels (origin top left).
    static zv::TouchPoint toPixels(int id, float x, float y) {
        const zv::ViewPolicy& view = zv::Director::shared().getViewPolicy();
        float px = view.viewport.origin.x + x * view.scale;
        float py = view.frameSize.height - (view.viewport.origin.y + y * view.scale);
        return {id, px, py};
    }

    zv::DesktopHost& host_;
    zv::GLSurface::Options surfaceOptions_;
    TraceWriter* dumpOut_;
};

std::string defaultDataDir(std::string& error) {
    char* pref = SDL_GetPrefPath("", "zoomvale");
    if (!pref) {
        error = std::string("no data directory (") + SDL_GetError() + "); name one with --data-dir";
        return "";
    }
    std::string dir = pref;
    SDL_free(pref);
    return dir;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) return fail(kExitUsage, error);
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }

    // Everything that can be wrong with the input is found before the game starts.
    Script script;
    if (!options.script.empty() &&
        (!loadScript(options.script, script, error) || !checkScreenshotPaths(script, error)))
        return fail(kExitUsage, error);
    TraceWriter trace;
    if (!options.trace.empty()) {
        if (!trace.open(options.trace, error)) return fail(kExitUsage, error);
        trace.install();
    }
    TraceWriter dumpToStdout;
    dumpToStdout.openStdout();

    std::string dataDir = options.dataDir;
    if (dataDir.empty()) {
        dataDir = defaultDataDir(error);
        if (dataDir.empty()) return fail(kExitCannotStart, error);
    } else if (!makeDirectories(dataDir)) {
        return fail(kExitUsage, "--data-dir: cannot create " + dataDir + " (" + std::strerror(errno) + ")");
    }
    std::string assets = options.assets;
    if (!assets.empty()) {
        if (!isDirectory(assets)) return fail(kExitUsage, "--assets: " + assets + " is not a directory");
    } else {
        const char* env = std::getenv("ZV_ASSETS");
        assets = env && *env ? env : ZV_DEFAULT_ASSETS;
        if (!isDirectory(assets)) zv::Log::warning("no assets at " + assets + ": the game will show empty nodes");
    }

    if (options.headless) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Frames run as fast as they go, so loads must not depend on the machine's speed.
        zv::TextureCache::shared().setWaitForDecodes(true);
    }
    if (options.seeded) srand48(options.seed);

    zv::GLSurface surface;
    zv::GLSurface::Options surfaceOptions;
    surfaceOptions.widthPixels = options.width;
    surfaceOptions.heightPixels = options.height;
    surfaceOptions.headless = options.headless;
    surfaceOptions.vsync = !options.headless;
    if (!surface.open(surfaceOptions, &error)) return fail(kExitCannotStart, "cannot open the surface: " + error);

    launcher::setPaths(dataDir, assets);
    launcher::surfaceCreated(surface.widthPixels(), surface.heightPixels());
    // As the level-select screen would, before any level is played.
    if (options.level >= 0) LevelManager::sharedLevelManager()->setCurLevel(options.level);

    zv::DesktopHost::Options hostOptions;
    hostOptions.headless = options.headless;
    hostOptions.maxFrames = options.frames;
    hostOptions.draw = !options.noRender;
    zv::DesktopHost host(surface, hostOptions);
    Controls controls(host, surfaceOptions, &dumpToStdout);
    ScriptRunner runner(script);
    std::unique_ptr<AutoplayDriver> autoplay = options.autoplay ? createAutoplayDriver() : nullptr;
    bool scripted = !options.script.empty();
    int status = 0;
    // A trace that cannot be written ends the run: what it would record is lost.
    auto traceFailed = [&] {
        for (const TraceWriter* writer : {&trace, &dumpToStdout})
            if (writer->failed()) {
                fail(kExitUsage, writer->error());
                return true;
            }
        return false;
    };

    host.run([&](double dt) {
        if (traceFailed()) {
            status = kExitUsage;
            return false;
        }
        if (scripted) {
            switch (runner.step(controls, host.frameCount(), host.hostTime())) {
                case ScriptRunner::Status::Running: break;
                case ScriptRunner::Status::Finished:
                    // A headless run ends with its script; a window stays for the player.
                    scripted = false;
                    if (options.headless) return false;
                    break;
                case ScriptRunner::Status::Quit: return false;
                case ScriptRunner::Status::Failed:
                    std::fprintf(stderr, "zoomvale: %s\n", runner.error().c_str());
                    status = kExitUsage;
                    return false;
            }
        }
        if (autoplay) autoplay->step(controls, dt);
        return true;
    });

    launcher::shutdown();
    surface.close();
    if (status == 0 && traceFailed()) status = kExitUsage;
    return status;
}
