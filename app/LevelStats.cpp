/*
 * Writes a row whenever the running scene changes to one whose first child is a GameLayer. open
 * has to succeed first: while file_ is null, frame returns at once, and a failed flush puts it
 * back in that state. Between calls, lastScene_ tells a new scene from another frame of the same
 * one.
 */
#include "app/LevelStats.h"

#include <unistd.h>  // sysconf(_SC_PAGESIZE)

#include <cerrno>
#include <cstring>

#include "Classes/GameLayer.h"
#include "Classes/LevelManager.h"
#include "engine/base/CloseOnExec.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace {

/// Resident set size of this process in kilobytes (0 when /proc cannot tell).
long residentKilobytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", zv::kReadFileMode);
    if (!statm) return 0;
    long pages = 0, resident = 0;
    bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
    std::fclose(statm);
    // statm counts in pages: with 4096-byte pages, 500 resident ones give 500 * 4 = 2000 kB.
    return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

}  // namespace

LevelStats::~LevelStats() {
    if (file_) std::fclose(file_);
}

bool LevelStats::open(const std::string& path, std::string& error) {
    path_ = path;
    file_ = std::fopen(path.c_str(), zv::kWriteFileMode);
    if (!file_) {
        error = "--stats: cannot write " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    std::fputs("start\tlevel\tframe\trss_kb\tcached_textures\tlive_textures\n", file_);
    std::fflush(file_);
    return true;
}

void LevelStats::frame(unsigned long frameCount) {
    if (!file_) return;
    zv::Director& director = zv::Director::shared();
    const zv::Scene* scene = director.getRunningScene();
    if (scene == lastScene_) return;
    // Remembered before the type test, so a menu's scene is tested once, not on every frame it
    // runs.
    lastScene_ = scene;
    if (!scene || scene->getChildren().empty() ||
        !dynamic_cast<const GameLayer*>(scene->getChildren().front().get()))
        return;
    // getCurLevel counts from 0, so level 0 is written as 1. The first column counts starts, not
    // levels.
    std::fprintf(file_, "%d\t%d\t%lu\t%ld\t%zu\t%zu\n", ++levelsStarted_,
                 LevelManager::sharedLevelManager()->getCurLevel() + 1, frameCount, residentKilobytes(),
                 zv::TextureCache::shared().textureCount(), zv::Texture2D::liveCount());
    // A soak run is stopped by a signal: every line must be on disk already.
    if (std::fflush(file_) != 0) {
        zv::Log::warning("--stats: cannot write " + path_ + " (" + std::strerror(errno) + "); no more lines");
        std::fclose(file_);
        // Null stops further rows and keeps the destructor from closing the file twice.
        file_ = nullptr;
    }
}
