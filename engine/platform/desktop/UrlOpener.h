#pragma once

#include <string>

#include "engine/platform/desktop/OpenableUrl.h"

namespace zv {

/// Hands an openable `url` to the user's browser or software centre
/// (SDL_OpenURL, which on Linux desktops starts `xdg-open` with the URL as
/// its one argument, no shell). False with a reason: the URL is refused,
/// there is no `xdg-open` on PATH, or it could not be started. Whether a
/// page then shows is the desktop's business and is not waited for.
bool openUrl(const std::string& url, std::string* error);

}  // namespace zv
