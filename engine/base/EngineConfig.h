#pragma once

// The engine's tunable constants, each with its unit.

#include "engine/base/Log.h"

namespace zv {

/// Design window every game position is given in, in points; also the pixel
/// size of a first window and of a headless surface when none is asked for.
constexpr float kDesignWidth = 800.0f;
constexpr float kDesignHeight = 480.0f;

/// Log level at start-up; ZOOMVALE_LOG=debug|info|warning|error|silent overrides it.
constexpr LogLevel kDefaultLogLevel = LogLevel::Warning;

/// Quads a batch holds before it is flushed with one draw call.
constexpr int kQuadBatchCapacity = 8192;

/// Vertical bands of the surface in which what an opaque node covers is cut
/// away from the draws before it, one scissor (and one draw call) each: more
/// bands follow a hill line closer, fewer cost fewer calls.
constexpr int kOccluderBands = 8;

/// Images the async texture loader may hold decoded but not yet uploaded.
constexpr int kLoaderQueueDepth = 64;

/// Frame interval, in seconds: the director's default, the one the game sets
/// and the fixed dt of a headless host.
constexpr double kDefaultAnimationInterval = 1.0 / 60.0;

/// The largest image the engine decodes: pixels on a side (the GL ES 2
/// maximum texture size of common devices) and pixels in all (64 MB as RGBA).
/// A file whose header claims more is refused before it is decoded.
constexpr int kMaxImageSide = 8192;
constexpr long long kMaxImagePixels = 4096LL * 4096;

/// The longest frame time a host hands to the director, in seconds (see FrameClock).
constexpr double kMaxFrameSeconds = 0.25;

/// Priority of menus in touch dispatch: lower numbers are asked first.
constexpr int kMenuTouchPriority = -128;

}  // namespace zv
