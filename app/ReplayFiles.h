#pragma once

#include <string>
#include <vector>

#include "app/Replay.h"

/// Where replays live and how they are read and kept.
namespace replay_files {

/// A replay file's name ends with this (the MIME type's glob).
inline constexpr const char* kExtension = ".zvreplay";
/// No replay comes near this: a 20-minute try in a window is about 200 KB.
inline constexpr long kMaxFileBytes = 4 << 20;

/// `<dataDir>/replays`.
std::string directory(const std::string& dataDir);
/// `<dataDir>/replays/level-03-last.zvreplay` for level index 2: the last try.
std::string lastTryPath(const std::string& dataDir, int levelIndex);
/// `<dataDir>/replays/level-03-best.zvreplay`: the best clear.
std::string bestClearPath(const std::string& dataDir, int levelIndex);

/// Reads and checks a replay file: a directory, a device, a FIFO, a file
/// over kMaxFileBytes or anything `decodeReplay` refuses gives false and one
/// line in `error` that names the file and the reason. Never blocks on a FIFO.
bool read(const std::string& path, Replay& replay, std::string& error);
/// Writes `replay` to `path` atomically (replay_files never leaves half a file).
bool write(const std::string& path, const Replay& replay, std::string& error);

/// True when `candidate` should replace `best` as the level's best clear:
/// only a clear counts; more stars win, then fewer seconds, then fewer frames.
bool isBetterClear(const Replay& candidate, const Replay* best);

/// What keepIfBestClear did.
struct BestClearSave {
    bool saved = false;    ///< `candidate` is now the level's best clear
    std::vector<std::string> warnings;  ///< a damaged old file it replaced, a write that failed
};
/// Writes `candidate` as its level's best clear under `dataDir` when it is
/// better than the one there (a damaged one counts as none). The replays
/// directory is locked meanwhile, so two copies of the game saving the same
/// level at once keep the better try, not the one that renamed last.
BestClearSave keepIfBestClear(const std::string& dataDir, const Replay& candidate);

}  // namespace replay_files
