#pragma once

#include <string>

namespace zv {

class GLSurface;

/// How the desktop knows the game's window: the application id that docks
/// and task bars match with the menu entry (its `StartupWMClass`), and the
/// window's icon. Without them a dock shows a second, generic entry beside
/// the game's own.
namespace window_identity {

/// Names the windows opened from now on `appId`: their X11 WM_CLASS (name and
/// class) and their Wayland app id. Call before the video starts (SDL reads
/// the name once, when its video driver starts); a value already set in the
/// environment by the player is kept.
void setApplicationId(const std::string& appId);

/// Gives the surface's window the PNG image at `pngPath` as its icon; false
/// with a reason in `error` (no window, or the file cannot be read).
bool setIcon(GLSurface& surface, const std::string& pngPath, std::string* error);

}  // namespace window_identity

}  // namespace zv
