#pragma once

#include <functional>
#include <string>

/// The desktop side of the Java services. On a device the Java side shows
/// the pages behind the home screen's MORE, LIKE and RATE items and whatever
/// `jni_OpenURL` names; on the desktop they open in the user's browser (RATE
/// in the software centre). Advertising, analytics, the review dialog and
/// leaving the app stay no-ops, as with no Java side (-1).
namespace desktop_services {

/// The addresses the home screen's items open.
struct Pages {
    std::string more, like, rate;
};
/// This build's pages: the CMake settings ZV_MORE_URL, ZV_LIKE_URL, ZV_RATE_URL.
Pages configuredPages();

/// Opens a URL; false with the reason in `error`.
using Opener = std::function<bool(const std::string& url, std::string& error)>;

/// The result of the service call `method` with `text`: 0 when `open` took
/// the page, -1 when it failed (with one warning naming the page and the
/// reason) or the call opens nothing. The game also asks for the "more"
/// page when a level is paused and when it ends from the home screen, as
/// advertising: only a call `fromMoreItem` (the home screen's item) opens it.
int answer(const std::string& method, const std::string& text, const Pages& pages, bool fromMoreItem,
           const Opener& open);

/// Makes `answer` the bridge's fallback, opening with the desktop's browser.
void install(const Pages& pages);

}  // namespace desktop_services
