#pragma once

#include <cstddef>
#include <string>

namespace zv {

/// Most characters of an address the desktop is handed.
constexpr size_t kMaxOpenableUrlLength = 2048;

/// Whether `url` may be handed to the desktop: an http or https address
/// whose host starts with a letter or digit, or a software centre's page
/// (`appstream:` or `appstream://` and an application id that starts with a
/// letter). Schemes are case-blind. Nothing else (no `file:`, no text that a
/// program could take for an option, no spaces, control characters or
/// non-ASCII bytes, at most kMaxOpenableUrlLength characters). False with
/// the reason in `why`.
///
/// The one rule: the run-time opener and the configure step (which builds
/// this file alone into cmake/CheckOpenableUrls.cpp) both use it, so it
/// depends on nothing but the standard library.
bool isOpenableUrl(const std::string& url, std::string* why);

}  // namespace zv
