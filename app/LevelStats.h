#pragma once

#include <cstdio>
#include <string>

namespace zv {
class Scene;
}

/// `--stats FILE`: one tab-separated line at the start of every level
/// played, for soak runs: the level number, the frame, the resident memory
/// and the texture counts.
class LevelStats {
public:
    LevelStats() = default;
    ~LevelStats();
    LevelStats(const LevelStats&) = delete;
    LevelStats& operator=(const LevelStats&) = delete;

    /// Creates the file and writes the header; false with "--stats: FILE: reason".
    bool open(const std::string& path, std::string& error);
    /// Called once a frame: writes a line when a new gameplay scene has started.
    void frame(unsigned long frameCount);

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    const zv::Scene* lastScene_ = nullptr;
    int levelsStarted_ = 0;
};
