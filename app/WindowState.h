#pragma once

#include <string>
#include <vector>

#include "engine/base/EngineConfig.h"
#include "engine/platform/desktop/GLSurface.h"

/// The window's place, size and full-screen state, kept between starts in
/// a small key=value file (`window.ini` in the state directory):
///
///     # Zoomvale's window, written when it closes
///     x=120
///     y=80
///     width=1024
///     height=768
///     fullscreen=0
namespace window_state {

using Placement = zv::GLSurface::Placement;

/// The smallest and largest remembered side, in screen pixels.
constexpr int kMinSide = 160;
constexpr int kMaxSide = zv::GLSurface::kMaxSide;
/// The smallest window the player can make: half the design size, where the
/// menus still read. Inside the remembered range, so every window the player
/// leaves comes back.
constexpr int kMinWindowWidth = int(zv::kDesignWidth) / 2;
constexpr int kMinWindowHeight = int(zv::kDesignHeight) / 2;
static_assert(kMinWindowWidth >= kMinSide && kMinWindowHeight >= kMinSide, "a window's minimum must be rememberable");
/// How much of the window must be on one display to count as on screen.
constexpr int kMinVisible = 64;

/// Reads `text` (from `fileName`, for messages). False with a message that
/// names the file, the line and the reason; `out` is only changed on success.
bool parse(const std::string& text, const std::string& fileName, Placement& out, std::string& error);
/// The file's text for `placement`, each value brought into the range that
/// `parse` accepts (a window manager may have ignored the minimum size).
std::string format(const Placement& placement);
/// True when at least kMinVisible x kMinVisible pixels of the window lie on
/// one of `displays` (a centred window always is). No displays known: true.
bool isOnScreen(const Placement& placement, const std::vector<zv::GLSurface::Bounds>& displays);

/// The placement to open with: the file's, or the 800 x 480 default when the
/// file is missing (a first start, silently) or damaged, unreadable or off
/// screen (with one line in `warning`).
Placement load(const std::string& path, const std::vector<zv::GLSurface::Bounds>& displays, std::string& warning);
/// Writes the file atomically: a temporary file beside it, fsync, rename,
/// then the directory is synced. The directory is made if missing. False
/// with a reason; the old file is then left as it was.
bool save(const std::string& path, const Placement& placement, std::string& error);

}  // namespace window_state
