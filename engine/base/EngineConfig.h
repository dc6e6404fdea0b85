#pragma once

// The engine's tunable constants, each with its unit.

#include "engine/base/Log.h"

namespace zv {

/// Design window every game position is given in, in points.
constexpr float kDesignWidth = 800.0f;
constexpr float kDesignHeight = 480.0f;

/// Log level at start-up; ZOOMVALE_LOG=debug|info|warning|error|silent overrides it.
constexpr LogLevel kDefaultLogLevel = LogLevel::Warning;

/// Quads a batch holds before it is flushed with one draw call.
constexpr int kQuadBatchCapacity = 8192;

/// Images the async texture loader may hold decoded but not yet uploaded.
constexpr int kLoaderQueueDepth = 64;

/// Default frame interval, in seconds.
constexpr double kDefaultAnimationInterval = 1.0 / 60.0;

/// The longest frame time a host hands to the director, in seconds (see FrameClock).
constexpr double kMaxFrameSeconds = 0.25;

/// Priority of menus in touch dispatch: lower numbers are asked first.
constexpr int kMenuTouchPriority = -128;

}  // namespace zv
