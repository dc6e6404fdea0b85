#pragma once

#include <string>

/// The command line of the zoomvale executable.
struct Options {
    int width = 800;             ///< surface width, pixels
    int height = 480;            ///< surface height, pixels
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
    bool autoplay = false;
    bool help = false;
};

/// Reads `argv`. False with a message naming the option and the problem.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);
/// The --help text.
std::string usageText();
