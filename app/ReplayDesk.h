#pragma once

#include <memory>
#include <string>

#include "app/LevelObservers.h"
#include "app/Replay.h"
#include "engine/input/ScreenHint.h"

struct Options;
class ReplayRecorder;
class ReplaySession;
namespace zv {
class DesktopHost;
}

/// The replays of one run of the game: it records every try into the data
/// directory's replays/ (not while watching, which plays on a throwaway
/// store), starts the level of --watch or --race once the home screen is
/// up, and races the best clear of the level shown when G or a pad's Y is
/// pressed on the level select.
class ReplayDesk {
public:
    /// The build that records: its version and architecture.
    ReplayDesk(std::string gameVersion, std::string arch);
    ~ReplayDesk();

    /// Reads the file of --watch or --race, if any; false with one line
    /// naming the file and the reason.
    bool open(const Options& options, std::string& error);
    /// Watching: the replay read (for the surface size that picks its asset set), or null.
    const Replay* watched() const;
    /// Installs the level observers; `dataDir` holds replays/.
    void install(const std::string& dataDir);

    /// Once a host frame, before the director's frame: starts a pending
    /// level, feeds a watch and saves finished tries. False when the run
    /// should end (a watch is done, or a race cannot start: `status` then
    /// says how the process exits).
    bool frame(zv::DesktopHost& host, double dt, int& status);
    /// A key or button the game has no use for (G, a pad's Y).
    void extraKey(int code);
    /// The game closes: a try still going is saved as left.
    void finish();

    /// The architecture this build runs on ("x86_64", "aarch64", ...).
    static std::string thisArchitecture();
    /// "" when `replay` plays exactly here, else why not (one clause).
    static std::string whyNotExact(const Replay& replay, const std::string& version, const std::string& arch,
                                   const std::string& assetSet);

    /// The surface size that picks `assetSet` (false for a name that is none of the four).
    static bool surfaceSizeFor(const std::string& assetSet, int& width, int& height);
    /// What --replay-info prints about `replay`, read from `file`: a few lines.
    static std::string describe(const Replay& replay, const std::string& file, const std::string& version,
                                const std::string& arch);

private:
    bool startPending(int& status);
    void raceBestClear();
    void tellCannotRace(const std::string& why, const std::string& hint);

    std::string version_;
    std::string arch_;
    std::string dataDir_;
    std::string file_;
    Replay replay_;
    bool watching_ = false;
    bool racing_ = false;   // a --race file waits to start
    bool checkPath_ = false;
    LevelObservers observers_;
    std::unique_ptr<ReplayRecorder> recorder_;
    std::unique_ptr<ReplaySession> session_;
    zv::ScreenHint hint_;    // why G or Y raced nothing, said on the level select
    double seconds_ = 0;     // host seconds, for the hint's time
};
