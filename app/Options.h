#pragma once

#include <string>

#include "engine/base/EngineConfig.h"

/// The command line of the zoomvale executable.
struct Options {
    /// How the 800 x 480 picture fits the surface.
    enum class Fit {
        Default,    ///< letterboxed in a window, cropped (no border) headless
        Letterbox,  ///< the whole picture, bars on one pair of sides
        Crop,       ///< the device's no-border policy: filled, one pair of sides cut off
    };
    int width = int(zv::kDesignWidth);    ///< surface width, pixels
    int height = int(zv::kDesignHeight);  ///< surface height, pixels
    bool sizeGiven = false;      ///< --size was given (it beats the remembered window)
    Fit fit = Fit::Default;
    std::string dataDir;         ///< "" = the user's data directory
    std::string assets;          ///< "" = $ZV_ASSETS or the build's assets
    bool headless = false;
    bool noRender = false;       ///< headless frames run without drawing (screenshots still draw)
    unsigned long frames = 0;    ///< stop after this many frames (0: no limit)
    bool seeded = false;
    long seed = 0;
    int level = -1;              ///< level index 0..29 to make current, -1: none
    std::string script;
    std::string trace;
    std::string stats;           ///< --stats: a line per level started
    bool endless = false;        ///< --endless: autoplay replays levels once all are cleared
    std::string watch;           ///< --watch: a replay file to play again
    std::string race;            ///< --race (or a lone file argument): a replay file to race
    std::string replayInfo;      ///< --replay-info: a replay file to describe
    bool checkPath = false;      ///< --check-path: with --watch, through this build's physics even if another made it

    bool autoplay = false;
    bool help = false;
    bool version = false;
};

/// Reads `argv`. False with a message naming the option and the problem.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);
/// The --help text.
std::string usageText();
