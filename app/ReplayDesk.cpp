/*
 * Runs the replays of one game process: it records tries, starts a --watch or --race file, and
 * races the best clear from the level select. open must come before install, because a watch gets
 * no recorder, and frame is then called once a host frame. A pending file waits there until the
 * home screen can start it and then becomes the one session, which is fed frame by frame until it
 * is over. Session and recorder both hear of the level through observers_.
 */
#include "app/ReplayDesk.h"

#include <cstdio>

#include "Classes/GameApplication.h"
#include "Classes/HomeLayer.h"
#include "Classes/LevelManager.h"
#include "Classes/LevelMenu.h"
#include "Classes/ScreenAssets.h"
#include "app/Options.h"
#include "app/Paths.h"
#include "app/ReplayFiles.h"
#include "app/ReplayRecorder.h"
#include "app/RunningScreen.h"
#include "app/ReplaySession.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/platform/desktop/GamePad.h"

namespace {

// SDL's key code of a letter key is its character.
constexpr int kKeyG = 'g';
constexpr int kExitUsage = 2;

// A level counts as open if it is cleared or if its index equals getAllClearedLevels(): when that
// gives 3, index 3 can be raced without having been cleared.
bool isPlayable(int levelIndex) {
    LevelManager* levels = LevelManager::sharedLevelManager();
    return levels->isLevelCleared(levelIndex) || levelIndex == levels->getAllClearedLevels();
}

}  // namespace

ReplayDesk::ReplayDesk(std::string gameVersion, std::string arch)
    : version_(std::move(gameVersion)), arch_(std::move(arch)), hint_(screens::kFontFile) {}

ReplayDesk::~ReplayDesk() {
    // Uninstalls the observers only if they are still this desk's, so another observer installed
    // later is left alone. Without this the installed pointer would outlive observers_.
    if (LevelObserver::installed() == &observers_) LevelObserver::install(nullptr);
}

// Settled when the program is compiled, so a 32-bit x86 build says "i386" even on a 64-bit
// machine. The word is stored in replays and compared by whyNotExact; changing one would make
// earlier recordings count as inexact.
std::string ReplayDesk::thisArchitecture() {
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "aarch64";
#elif defined(__i386__)
    return "i386";
#elif defined(__arm__)
    return "arm";
#else
    return "unknown";
#endif
}

std::string ReplayDesk::whyNotExact(const Replay& r, const std::string& version, const std::string& arch,
                                    const std::string& assetSet) {
    // Only the first difference is told, in the order version, machine, artwork. The version must
    // match to the letter: "1.2" and "1.2.0" count as different builds. Callers take the empty
    // string as exact.
    if (r.gameVersion != version) return "it was recorded by zoomvale " + r.gameVersion + ", this is " + version;
    if (r.arch != arch) return "it was recorded on " + r.arch + ", this is " + arch;
    if (r.assetSet != assetSet) return "it was recorded with the " + r.assetSet + " artwork, this run has " + assetSet;
    return "";
}

bool ReplayDesk::surfaceSizeFor(const std::string& assetSet, int& width, int& height) {
    // The set's directory name doubles as its name in a replay. For an unknown name width and
    // height keep what the caller put in them.
    for (const tagResource* set : {&smallResource, &mediumResource, &largeResource, &xlargeResource})
        if (assetSet == set->directory) {
            width = int(set->size.width);
            height = int(set->size.height);
            return true;
        }
    return false;
}

std::string ReplayDesk::describe(const Replay& r, const std::string& file, const std::string& version,
                                 const std::string& arch) {
    char length[32];
    double seconds = 0;
    // The sum of the frame lengths, which is separate from the whole seconds that outcomeLine
    // shows. A decoded replay comes to at most 72,000 * 0.25 = 18,000 s, so the text fits its
    // buffer.
    for (float dt : r.frameSeconds) seconds += dt;
    std::snprintf(length, sizeof length, "%.1f", seconds);
    std::string text = file + "\n  " + outcomeLine(r) + "\n  recorded by zoomvale " + r.gameVersion + " on " + r.arch +
                       " with the " + r.assetSet + " artwork: " + std::to_string(r.frames()) + " frames (" + length +
                       " s of play), " + std::to_string(r.events.size()) + " inputs\n";
    // The replay's own artwork is passed as this run's, so only version and architecture can
    // differ: the artwork depends on the surface size, which the text goes on to suggest.
    std::string why = whyNotExact(r, version, arch, r.assetSet);
    int width = 0, height = 0;
    surfaceSizeFor(r.assetSet, width, height);
    if (why.empty())
        return text + "  plays exactly on this build (zoomvale " + version + " on " + arch + ", at a surface that picks the " +
               r.assetSet + " artwork, e.g. --size " + std::to_string(width) + "x" + std::to_string(height) + ")\n";
    return text + "  does not play exactly on this build: " + why +
           "; --watch shows its recorded path as the car, --race races it on the same hills\n";
}

bool ReplayDesk::open(const Options& options, std::string& error) {
    // --watch wins if both are given. With neither there is nothing to read, and that is a
    // success.
    file_ = !options.watch.empty() ? options.watch : options.race;
    if (file_.empty()) return true;
    watching_ = !options.watch.empty();
    racing_ = !watching_;
    checkPath_ = options.checkPath;
    return replay_files::read(file_, replay_, error);
}

// Gives the replay only between open and the start of the watch, as startPending clears watching_;
// ask for the surface size before the first frame.
const Replay* ReplayDesk::watched() const { return watching_ ? &replay_ : nullptr; }

void ReplayDesk::install(const std::string& dataDir) {
    dataDir_ = dataDir;
    // A watch plays the recording; it makes no try of its own.
    if (!watching_) {
        recorder_ = std::make_unique<ReplayRecorder>(dataDir, version_, arch_);
        observers_.add(recorder_.get());
    }
    LevelObserver::install(&observers_);
}

bool ReplayDesk::startPending(int& status) {
    // True here means "not yet, keep running": the flags stay set, so frame asks again next time.
    if (!ReplaySession::canStartFrom(runningScreen<HomeLayer>())) return true;
    std::string why = whyNotExact(replay_, version_, arch_, zv::FileUtils::shared().resourceDirectory());
    if (racing_) {
        // Cleared before anything else so that the file is started once, not again on every frame.
        racing_ = false;
        if (!isPlayable(replay_.level)) {
            std::fprintf(stderr, "zoomvale: %s: level %d is still locked here; clear the levels before it first, or watch it with --watch\n",
                         file_.c_str(), replay_.level + 1);
            status = kExitUsage;
            return false;
        }
        session_ = std::make_unique<ReplaySession>(replay_, file_, ReplaySession::Mode::Race, why.empty(), false);
    } else {
        watching_ = false;
        // With checkPath_ this notice is left out; the session is given both flags and runs either
        // way.
        if (!why.empty() && !checkPath_)
            std::fprintf(stderr, "zoomvale: %s: %s, where physics may differ in the last digits; showing its recorded path as the car\n",
                         file_.c_str(), why.c_str());
        session_ = std::make_unique<ReplaySession>(replay_, file_, ReplaySession::Mode::Watch, why.empty(), checkPath_);
    }
    // The session is put ahead of the recorder, if there is one, and before start, so that it is
    // already listening when the level begins.
    observers_.addFirst(session_.get());
    session_->start(nullptr);
    return true;
}

bool ReplayDesk::frame(zv::DesktopHost& host, double dt, int& status) {
    // Done first, so a session started now already gets its beforeFrame call in this same frame.
    if ((watching_ || racing_) && !startPending(status)) return false;
    if (session_) {
        double recorded = session_->beforeFrame(dt);
        // A negative value means the session has no recorded length to impose, and the host keeps
        // its own timing.
        if (recorded >= 0) host.setNextFrameSeconds(recorded);
        if (session_->watchDone()) {
            std::printf("%s\n", session_->summary().c_str());
            // The run ends after this, so the summary is pushed out now even when stdout is a pipe
            // or file and buffered. `status` is left as the caller set it.
            std::fflush(stdout);
            return false;
        }
        if (session_->raceOver()) {
            // Taken off the list before it is destroyed, or observers_ would keep a pointer to a
            // dead session. Clearing session_ also lets raceBestClear start another race.
            observers_.remove(session_.get());
            session_.reset();
        }
    }
    if (recorder_) recorder_->hostFrame();
    // Counts the host's time, not the recorded frame lengths; tellCannotRace stamps its hints with
    // this same clock.
    seconds_ += dt;
    hint_.update(seconds_);
    return true;
}

void ReplayDesk::extraKey(int code) {
    if (code == kKeyG || code == zv::GamePad::kButtonY) raceBestClear();
}

void ReplayDesk::raceBestClear() {
    LevelMenu* select = runningScreen<LevelMenu>();
    // One session at a time, and none from here during a watch, which has no recorder_. A locked
    // level is turned away without a hint.
    if (!select || select->isLocked() || session_ || !recorder_) return;
    int level = LevelManager::sharedLevelManager()->getCurLevel();
    std::string path = replay_files::bestClearPath(dataDir_, level);
    const std::string number = std::to_string(level + 1);
    // Asked separately from reading, so that a level with no best clear yet gets its own message
    // and not a file error.
    if (!paths::exists(path)) {
        tellCannotRace("no best clear of level " + number + " to race yet (" + path + ")",
                       "No best clear of level " + number + " to race yet");
        return;
    }
    Replay best;
    std::string error;
    if (!replay_files::read(path, best, error)) {
        tellCannotRace(error, "The best clear of level " + number + " cannot be read");
        return;
    }
    // The path is built from the level's number, but the file's header says which level it holds,
    // and a file copied or renamed by hand can disagree.
    if (best.level != level) {
        tellCannotRace(path + ": holds a try of level " + std::to_string(best.level + 1) + ", not of level " +
                           number + "; it is not raced here",
                       "The best clear of level " + number + " cannot be read");
        return;
    }
    // Worked out before `best` is moved into the session, since a moved-from replay no longer has
    // reliable names to compare.
    std::string why = whyNotExact(best, version_, arch_, zv::FileUtils::shared().resourceDirectory());
    session_ = std::make_unique<ReplaySession>(std::move(best), path, ReplaySession::Mode::Race, why.empty(), false);
    observers_.addFirst(session_.get());
    session_->start(select);
}

// The warning keeps the file's path for a developer; the player, who pressed
// a key in a window, is told on the screen.
void ReplayDesk::tellCannotRace(const std::string& why, const std::string& hint) {
    zv::Log::warning(why);
    hint_.show(zv::Director::shared().getRunningScene(), hint, seconds_);
}

void ReplayDesk::finish() {
    // There is no recorder during a watch, or before install, and then there is no try to save.
    if (recorder_) recorder_->finish();
}
