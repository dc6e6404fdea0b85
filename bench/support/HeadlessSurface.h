#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/EngineConfig.h"
#include "engine/platform/desktop/GLSurface.h"

namespace zv::bench {

/// Opens `surface` headless (SDL offscreen, EGL on Mesa) at `width` x
/// `height` pixels without vsync; false, with the benchmark skipped and the
/// reason given, when there is no GL driver.
inline bool openHeadlessSurface(GLSurface& surface, benchmark::State& state, int width = int(zv::kDesignWidth), int height = int(zv::kDesignHeight)) {
    GLSurface::Options options;
    options.headless = true;
    options.vsync = false;
    options.widthPixels = width;
    options.heightPixels = height;
    std::string error;
    if (surface.open(options, &error)) return true;
    state.SkipWithError(("no GL surface: " + error).c_str());
    return false;
}

}  // namespace zv::bench
