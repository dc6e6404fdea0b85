#pragma once

#include <string>

namespace zv {

/// Whether `url` may be handed to the desktop: an http or https address
/// with a host, or a software centre's page (`appstream:` or `appstream://`
/// and an application id). Nothing else (no `file:`, no text that a program
/// could take for an option, no spaces or control characters, at most
/// 2048 characters). False with the reason in `why`.
bool isOpenableUrl(const std::string& url, std::string* why);

/// Hands an openable `url` to the user's browser or software centre
/// (SDL_OpenURL, which on Linux desktops starts `xdg-open` with the URL as
/// its one argument, no shell). False with a reason: the URL is refused,
/// there is no `xdg-open` on PATH, or it could not be started. Whether a
/// page then shows is the desktop's business and is not waited for.
bool openUrl(const std::string& url, std::string* error);

}  // namespace zv
