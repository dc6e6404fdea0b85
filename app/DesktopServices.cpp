/*
 * Turns service calls, told apart by method name, into pages to open. The callback that install
 * gives the bridge finds out whether a "more" call comes from the home menu, then leaves the
 * choice of address to answer. answer itself asks neither the director nor the browser: both reach
 * it as arguments.
 */
#include "app/DesktopServices.h"

#include "Classes/HomeLayer.h"
#include "engine/base/OneLine.h"
#include "bridge/ServiceFallback.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/desktop/UrlOpener.h"

#if !defined(ZV_MORE_URL) || !defined(ZV_LIKE_URL) || !defined(ZV_RATE_URL)
#error "ZV_MORE_URL, ZV_LIKE_URL and ZV_RATE_URL (the pages of the home screen's items) come from the build"
#endif

namespace desktop_services {

namespace {

constexpr int kOpened = 0;
constexpr int kNothing = -1;

/// The home screen's menu takes taps, so a "more" call now is its item's:
/// not a paused level's, not the back key's that has just ended the game.
bool homeMenuIsRunning() {
    zv::Director& director = zv::Director::shared();
    zv::Scene* scene = director.getRunningScene();
    // The order matters: front() on an empty child list is undefined, so the children are checked
    // before the cast below.
    if (director.isEnded() || !scene || scene->getChildren().empty()) return false;
    return dynamic_cast<HomeLayer*>(scene->getChildren().front().get()) != nullptr;
}

}  // namespace

Pages configuredPages() { return {ZV_MORE_URL, ZV_LIKE_URL, ZV_RATE_URL}; }

int answer(const std::string& method, const std::string& text, const Pages& pages, bool fromMoreItem,
           const Opener& open) {
    std::string url;
    // Here alone the address comes from the caller; the other methods take theirs from pages and
    // ignore text.
    if (method == "OpenURL") url = text;
    else if (method == "FBPageRedirect") url = pages.like;
    else if (method == "ReviewRedirect") url = pages.rate;
    else if (method == "ChartBoostLoadMore" && fromMoreItem) url = pages.more;
    else return kNothing;
    std::string error;
    if (open(url, error)) return kOpened;
    zv::Log::warning("cannot open the page " + zv::quotedLine(url) + ": " + error);
    return kNothing;
}

void install(const Pages& pages) {
    // pages is captured by value, so the callback does not depend on how long the caller's object
    // lives.
    bridge::setServiceFallback([pages](const std::string& method, const std::string& text) {
        bool fromMoreItem = method == "ChartBoostLoadMore" && homeMenuIsRunning();
        return answer(method, text, pages, fromMoreItem,
                      [](const std::string& url, std::string& error) { return zv::openUrl(url, &error); });
    });
}

}  // namespace desktop_services
