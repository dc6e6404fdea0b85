// zoomvale: the game in a desktop window, or headless for scripts, traces,
// screenshots and benchmarks. README.md documents the options, the script
// commands and the trace.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "Classes/GameLayer.h"
#include "Classes/LevelManager.h"
#include "Classes/ScreenAssets.h"
#include "app/Autoplay.h"
#include "app/BrokenPipe.h"
#include "app/DesktopServices.h"
#include "app/LevelStats.h"
#include "app/NodeDump.h"
#include "app/Options.h"
#include "app/Paths.h"
#include "app/ReplayDesk.h"
#include "app/ReplayFiles.h"
#include "app/Script.h"
#include "app/StopSignals.h"
#include "app/TraceWriter.h"
#include "app/WindowState.h"
#include "engine/base/Log.h"
#include "engine/base/OneLine.h"
#include "engine/director/Director.h"
#include "engine/render/GLState.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/platform/desktop/GLSurface.h"
#include "engine/platform/desktop/VirtualPad.h"
#include "engine/platform/desktop/WindowIdentity.h"
#include "jni/Launcher.h"

#ifndef ZV_VERSION
#define ZV_VERSION "unknown"
#endif
#ifndef ZV_APP_ID
#error "ZV_APP_ID (the desktop's name for the game, as its menu entry has it) comes from the build"
#endif

namespace {

constexpr int kExitCannotStart = 1;
constexpr int kExitUsage = 2;

int fail(int code, const std::string& message) {
    // Outside text in the message stays on its one line, with no terminal escape.
    std::fprintf(stderr, "zoomvale: %s\n", zv::oneLine(message, message.size()).c_str());
    return code;
}

/// The running game as scripts and the autoplay driver see it.
class Controls : public ScriptTarget, public AutoplayInput {
public:
    Controls(zv::DesktopHost& host, zv::GLSurface::Options surfaceOptions, TraceWriter* dumpOut)
        : host_(host), surfaceOptions_(std::move(surfaceOptions)), dumpOut_(dumpOut) {}

    void touch(TouchPhase phase, int id, float x, float y) override {
        std::vector<zv::TouchPoint> points{toPixels(id, x, y)};
        switch (phase) {
            case TouchPhase::Down: launcher::core().touchesBegan(points); break;
            case TouchPhase::Up: launcher::core().touchesEnded(points); break;
            case TouchPhase::Cancel: launcher::core().touchesCancelled(points); break;
        }
    }
    void touchDown(int id, float x, float y) override { touch(TouchPhase::Down, id, x, y); }
    void touchUp(int id, float x, float y) override { touch(TouchPhase::Up, id, x, y); }
    void back() override { launcher::core().backPressed(); }
    void background() override { host_.enterBackground(); }
    void foreground() override { host_.enterForeground(); }

    bool newSurface(int width, int height, std::string& error) override {
        // As on a device that lost its GL context: a new surface and context.
        zv::GLSurface& surface = host_.surface();
        surface.close();
        surfaceOptions_.widthPixels = width;
        surfaceOptions_.heightPixels = height;
        if (!surface.open(surfaceOptions_, &error)) return false;
        launcher::core().surfaceCreated(surface.widthPixels(), surface.heightPixels());
        warnAboutGLErrors("rebuilding the GL resources for a " + std::to_string(width) + " x " +
                          std::to_string(height) + " surface");
        host_.restartClock();
        return true;
    }

    bool screenshot(const std::string& path, std::string& error) override {
        zv::Director::shared().drawScene();
        warnAboutGLErrors("drawing the frame for the screenshot " + path);
        return host_.surface().saveScreenshot(path, &error);
    }

    void key(int code, bool down) override { host_.typeKey(code, down); }
    bool padConnect(std::string& error) override { return pad_.connect(&error); }
    void padDisconnect() override { pad_.disconnect(); }
    void padButton(int button, bool down) override { pad_.setButton(button, down); }
    void padAxis(int axis, float value) override { pad_.setAxis(axis, value); }

    void dump() override {
        std::vector<zv::trace::Field> fields{
            {"tree", zv::trace::RawJson{dumpNodeTree(zv::Director::shared().getRunningScene())}}};
        if (zv::trace::enabled()) zv::trace::emit("dump", std::move(fields));
        else if (dumpOut_) dumpOut_->write("dump", fields);
    }

private:
    // Scripts check what a frame or a new context left behind; the game's own frames are not slowed down.
    static void warnAboutGLErrors(const std::string& when) {
        if (unsigned e = zv::gl::takeErrors()) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%04x", e);
            zv::Log::warning(std::string("GL error ") + code + " while " + when);
        }
    }

    // Window points (origin bottom left) to surface pixels (origin top left).
    static zv::TouchPoint toPixels(int id, float x, float y) {
        zv::Vec2 pixel = zv::Director::shared().getViewPolicy().pointToPixel({x, y});
        return {id, pixel.x, pixel.y};
    }

    zv::DesktopHost& host_;
    zv::VirtualPad pad_;
    zv::GLSurface::Options surfaceOptions_;
    TraceWriter* dumpOut_;
};

// A level is being played (not paused, not a menu): the cursor may go in full screen.
bool isPlayingALevel() {
    zv::Director& director = zv::Director::shared();
    zv::Scene* scene = director.getRunningScene();
    if (!scene || director.isPaused() || scene->getChildren().empty()) return false;
    return dynamic_cast<GameLayer*>(scene->getChildren().front().get()) != nullptr;
}

// Where the window opens: --size, else where the player left it.
zv::GLSurface::Placement initialPlacement(const Options& options, const std::string& windowFile) {
    zv::GLSurface::Placement placement;
    placement.width = options.width;
    placement.height = options.height;
    if (options.headless || options.sizeGiven || windowFile.empty()) return placement;
    std::string warning;
    placement = window_state::load(windowFile, zv::GLSurface::displayBounds(), warning);
    if (!warning.empty()) zv::Log::warning(warning);
    return placement;
}

/// Why the game stops before it starts: the exit status and the message.
struct StartError {
    int code = 0;
    std::string message;
};

bool refuse(StartError& why, int code, std::string message) {
    why = {code, std::move(message)};
    return false;
}

/// What a run writes besides the progress: the trace, the level stats and
/// node dumps on standard output when there is no trace.
struct RunOutputs {
    TraceWriter trace;
    LevelStats stats;
    TraceWriter dumpToStdout;

    /// A trace that cannot be written ends the run: what it would record is lost.
    bool failed() const {
        for (const TraceWriter* writer : {&trace, &dumpToStdout})
            if (writer->failed()) {
                fail(kExitUsage, writer->error());
                return true;
            }
        return false;
    }
};

// Everything that can be wrong with the input is found before the game starts.
bool openInputsAndOutputs(const Options& options, Script& script, RunOutputs& out, StartError& why) {
    std::string error;
    if (!options.script.empty() &&
        (!loadScript(options.script, script, error) || !checkScreenshotPaths(script, error)))
        return refuse(why, kExitUsage, error);
    if (!options.trace.empty()) {
        if (!out.trace.open(options.trace, error)) return refuse(why, kExitUsage, error);
        out.trace.install();
    }
    if (!options.stats.empty() && !out.stats.open(options.stats, error)) return refuse(why, kExitUsage, error);
    out.dumpToStdout.openStdout();
    return true;
}

// --data-dir, else the user's data directory; made if missing.
bool findDataDirectory(const Options& options, std::string& dataDir, StartError& why) {
    dataDir = options.dataDir;
    std::string tooLong;
    if (!dataDir.empty()) {
        // Every save would fail later, after a start that looked clean.
        if (!zv::KeyValueStore::fitsPathLimit(dataDir, tooLong)) return refuse(why, kExitUsage, "--data-dir: " + tooLong);
        if (paths::makeDirectories(dataDir)) return true;
        return refuse(why, kExitUsage, "--data-dir: cannot create " + dataDir + " (" + std::strerror(errno) + ")");
    }
    dataDir = paths::dataDirectory();
    if (dataDir.empty())
        return refuse(why, kExitCannotStart,
                      "no data directory (neither XDG_DATA_HOME nor HOME is an absolute path); name one with --data-dir");
    if (!zv::KeyValueStore::fitsPathLimit(dataDir, tooLong))
        return refuse(why, kExitCannotStart,
                      "the data directory " + dataDir + ": " + tooLong + "; name another with --data-dir");
    if (!paths::makeDirectories(dataDir))
        return refuse(why, kExitCannotStart, "cannot create the data directory " + dataDir + " (" +
                                                 std::strerror(errno) + "); name another with --data-dir");
    return true;
}

// --assets, else $ZV_ASSETS, else the build's or the installed tree's; missing ones only warn.
bool findAssets(const Options& options, std::string& assets, StartError& why) {
    assets = options.assets;
    if (!assets.empty()) {
        if (paths::isDirectory(assets)) return true;
        return refuse(why, kExitUsage, "--assets: " + assets + " is not a directory");
    }
    const char* env = std::getenv("ZV_ASSETS");
    assets = env && *env ? env : paths::bundledAssets();
    if (!paths::isDirectory(assets))
        zv::Log::warning("no assets (" + (assets.empty() ? std::string("none beside the executable") : assets) +
                         "): the game will show empty nodes; name them with --assets");
    return true;
}

// Sets the process up for the run: a headless run has no sound card and
// never waits on the machine's speed; --seed seeds lrand48 once.
void prepareProcess(const Options& options) {
    if (options.headless) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        zv::TextureCache::shared().setWaitForDecodes(true);
    }
    if (options.seeded) srand48(options.seed);
}

/// The window (or headless surface) as it opens, from --size or where the player left it.
zv::GLSurface::Options surfaceOptionsFor(const Options& options, const zv::GLSurface::Placement& placement) {
    zv::GLSurface::Options o;
    o.widthPixels = placement.width;
    o.heightPixels = placement.height;
    o.x = placement.x;
    o.y = placement.y;
    o.fullscreen = placement.fullscreen;
    o.minWidth = window_state::kMinWindowWidth;
    o.minHeight = window_state::kMinWindowHeight;
    o.headless = options.headless;
    o.vsync = !options.headless;
    return o;
}

// Opens the window or the headless surface, with the desktop's name and icon for a window.
bool openSurface(const Options& options, const std::string& windowFile, zv::GLSurface& surface,
                 zv::GLSurface::Options& surfaceOptions, StartError& why) {
    std::string error;
    // Docks match the window with the menu entry by this name.
    if (!options.headless) zv::window_identity::setApplicationId(ZV_APP_ID);
    // No display is found before anything else of the window is tried.
    if (!zv::GLSurface::startVideo(options.headless, &error)) return refuse(why, kExitCannotStart, error);
    surfaceOptions = surfaceOptionsFor(options, initialPlacement(options, windowFile));
    bool opened = surface.open(surfaceOptions, &error);
    zv::GLSurface::stopVideo();  // the surface holds video on its own
    if (!opened) return refuse(why, kExitCannotStart, "cannot open the surface: " + error);
    if (!options.headless) {
        std::string icon = paths::bundledIcon(ZV_APP_ID), iconError;
        if (icon.empty()) zv::Log::warning("no window icon beside the executable; the window has the desktop's default");
        else if (!zv::window_identity::setIcon(surface, icon, &iconError)) zv::Log::warning(iconError);
    }
    return true;
}

// Launches the game on the open surface, as the Java side does on a device.
void launchGame(const Options& options, const zv::GLSurface& surface, const std::string& dataDir,
                const std::string& assets) {
    // A window shows the whole picture whatever its shape; the device and
    // headless runs keep the game's no-border policy.
    bool letterbox = options.fit == Options::Fit::Letterbox || (options.fit == Options::Fit::Default && !options.headless);
    zv::Director::shared().setViewFit(letterbox ? zv::ViewFit::Letterbox : zv::ViewFit::NoBorder);
    // Scripted and benchmark runs headless never start a browser.
    if (!options.headless) desktop_services::install(desktop_services::configuredPages());
    zv::HostCore& core = launcher::core();
    core.setPaths(dataDir, assets);
    core.surfaceCreated(surface.widthPixels(), surface.heightPixels());
    // As the level-select screen would, before any level is played.
    if (options.level >= 0) LevelManager::sharedLevelManager()->setCurLevel(options.level);
}

// Runs frames until the game, the script, the window or --frames ends them;
// the exit status.
int runFrames(const Options& options, const Script& script, RunOutputs& out, ReplayDesk& replays,
              zv::GLSurface& surface, const zv::GLSurface::Options& surfaceOptions) {
    zv::DesktopHost::Options hostOptions;
    hostOptions.headless = options.headless;
    hostOptions.maxFrames = options.frames;
    hostOptions.draw = !options.noRender;
    hostOptions.focusRing = "Menu/focus.png";
    hostOptions.hintFont = screens::kFontFile;
    // A still screen is not drawn again, except where a script reads the picture back.
    hostOptions.skipUnchangedFrames = !options.headless && options.script.empty();
    zv::DesktopHost host(launcher::core(), surface, hostOptions);
    host.setExtraKeyHook([&replays](int code) { replays.extraKey(code); });
    Controls controls(host, surfaceOptions, &out.dumpToStdout);
    ScriptRunner runner(script);
    std::unique_ptr<AutoplayDriver> autoplay = options.autoplay ? createAutoplayDriver(options.endless) : nullptr;
    bool scripted = !options.script.empty();
    int status = 0;
    host.run([&](double dt) {
        if (out.failed()) {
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
                case ScriptRunner::Status::Failed: status = fail(kExitUsage, runner.error()); return false;
            }
        }
        if (autoplay) {
            // Going to the background cancels every touch, and a player keeps
            // their hands off an app in the background.
            if (host.isInBackground()) autoplay->touchesCancelled();
            else autoplay->step(controls, dt);
        }
        if (!replays.frame(host, dt, status)) return false;
        out.stats.frame(host.frameCount());
        host.setCursorHiddenInFullscreen(isPlayingALevel());
        return true;
    });
    return status;
}

/// `text` on standard output, or one line and a non-zero status when it cannot all be written there.
int printOut(const std::string& text) {
    errno = 0;
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
        return fail(kExitUsage, std::string("cannot write to standard output (") +
                                    (errno ? std::strerror(errno) : "an unknown error") + ")");
    return 0;
}

// --replay-info: what a replay file holds, and whether it plays exactly here.
int printReplayInfo(const std::string& file) {
    Replay replay;
    std::string error;
    if (!replay_files::read(file, replay, error)) return fail(kExitUsage, error);
    return printOut(ReplayDesk::describe(replay, file, ZV_VERSION, ReplayDesk::thisArchitecture()));
}

/// A watch plays on a store of its own, made for it and removed after it,
/// so watching changes no progress (unless --data-dir names one).
struct ThrowawayDataDir {
    std::string path;
    bool make(std::string& error) {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/zoomvale-watch-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            error = "cannot create a temporary data directory for the watch (" + std::string(std::strerror(errno)) + ")";
            return false;
        }
        path = pattern;
        return true;
    }
    ~ThrowawayDataDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

// A watch opens at the size that picks its recorded artwork, unless --size says otherwise.
bool prepareReplays(Options& options, ReplayDesk& replays, ThrowawayDataDir& throwaway, std::string& error) {
    if (!replays.open(options, error)) return false;
    const Replay* watched = replays.watched();
    if (!watched) return true;
    if (!options.sizeGiven && ReplayDesk::surfaceSizeFor(watched->assetSet, options.width, options.height))
        options.sizeGiven = true;
    if (options.dataDir.empty()) {
        if (!throwaway.make(error)) return false;
        options.dataDir = throwaway.path;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    installStopSignals();
    reportBrokenPipesAsWriteErrors();
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) return fail(kExitUsage, error);
    if (options.help) return printOut(usageText());
    if (options.version) return printOut(std::string("zoomvale ") + ZV_VERSION + "\n");
    if (!options.replayInfo.empty()) return printReplayInfo(options.replayInfo);
    ReplayDesk replays(ZV_VERSION, ReplayDesk::thisArchitecture());
    ThrowawayDataDir throwaway;
    if (!prepareReplays(options, replays, throwaway, error)) return fail(kExitUsage, error);

    Script script;
    RunOutputs out;
    std::string dataDir, assets;
    StartError why;
    if (!openInputsAndOutputs(options, script, out, why) || !findDataDirectory(options, dataDir, why) ||
        !findAssets(options, assets, why))
        return fail(why.code, why.message);
    prepareProcess(options);
    replays.install(dataDir);

    std::string stateDir = options.headless ? "" : paths::stateDirectory();
    std::string windowFile = stateDir.empty() ? "" : stateDir + "/window.ini";
    zv::GLSurface surface;
    zv::GLSurface::Options surfaceOptions;
    if (!openSurface(options, windowFile, surface, surfaceOptions, why)) return fail(why.code, why.message);
    launchGame(options, surface, dataDir, assets);

    int status = runFrames(options, script, out, replays, surface, surfaceOptions);
    replays.finish();

    if (!windowFile.empty()) {
        std::string saveError;
        if (!window_state::save(windowFile, surface.placement(), saveError)) zv::Log::warning(saveError);
    }
    launcher::core().shutdown();
    // Saved here rather than at static destruction, while the log still works.
    zv::KeyValueStore::shared().close();
    surface.close();
    if (status == 0 && out.failed()) status = kExitUsage;
    return status;
}
