#pragma once

// Where the benchmarks that start the game as a process of its own find it
// and its generated assets: compile definitions of their build, ZV_ASSETS
// overriding the assets.
#include <cstdlib>
#include <string>

#ifndef ZV_DEFAULT_ASSETS
#define ZV_DEFAULT_ASSETS "assets"
#endif
#ifndef ZV_ZOOMVALE
#define ZV_ZOOMVALE "zoomvale"
#endif

namespace bench {

inline std::string assetRoot() {
    const char* env = std::getenv("ZV_ASSETS");
    return env && *env ? env : ZV_DEFAULT_ASSETS;
}

}  // namespace bench
