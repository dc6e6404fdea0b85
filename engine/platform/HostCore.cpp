#include "engine/platform/HostCore.h"

#include <utility>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/render/GLState.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/KeyValueStore.h"

namespace zv {

HostCore::HostCore(ApplicationFactory makeApplication) : makeApplication_(std::move(makeApplication)) {}

HostCore::~HostCore() = default;

void HostCore::setPaths(const std::string& dataDir, const std::string& assetRoot) {
    if (isLaunched()) {
        Log::warning("the data and asset directories cannot change once the game runs");
        return;
    }
    if (!dataDir.empty()) KeyValueStore::setDefaultDirectory(dataDir);
    if (!assetRoot.empty()) FileUtils::shared().setAssetRoot(assetRoot);
}

bool HostCore::isLaunched() const { return Application::shared() != nullptr; }

// The surface came back after the GL context was lost: every GL object the
// engine made belonged to the old context, so it is forgotten (never
// deleted) and made again in the new one. The game's state stays.
void HostCore::rebuildGraphics() {
    gl::newContext();
    gl::setDefaultState();
    ShaderCache::shared().reloadDefaultShaders();
    Texture2D::reloadAll();
    NotificationCenter::shared().post("event_come_to_foreground");
    // Whatever an observer did to the GL state, frames start from the defaults.
    gl::setDefaultState();
}

void HostCore::surfaceCreated(int width, int height) {
    Director& director = Director::shared();
    if (isLaunched()) {
        // A rotated or resized surface: the design window stays, its mapping follows.
        if (director.getFrameSize() != Size(float(width), float(height)))
            director.setFrameSize(float(width), float(height));
        rebuildGraphics();
        return;
    }
    director.setFrameSize(float(width), float(height));
    renderer_ = std::make_unique<Renderer>();
    director.setRenderer(renderer_.get());
    application_ = makeApplication_();
    TextureCache::shared().holdDecodes();
    launchDecodesHeld_ = true;
    Application::shared()->run();
}

bool HostCore::frame(float dt) {
    Director& director = Director::shared();
    bool ran = isLaunched() && !director.isEnded() && director.isAnimating();
    if (launchDecodesHeld_ && ranAFrame_) {
        TextureCache::shared().releaseDecodes();
        launchDecodesHeld_ = false;
    }
    if (ran) {
        director.mainLoop(dt < 0 ? 0 : dt);
        ranAFrame_ = true;
    }
    AutoreleasePool::shared().drain();
    return ran;
}

bool HostCore::hasEnded() const { return Director::shared().isEnded(); }

bool HostCore::enterBackground() {
    if (background_) return false;
    background_ = true;
    // A finger down when the host paused is never lifted, and would keep its
    // id taken after the resume.
    TouchInput::shared().cancelAll();
    if (Application* app = Application::shared()) app->applicationDidEnterBackground();
    return true;
}

bool HostCore::enterForeground() {
    if (!background_) return false;
    background_ = false;
    if (Application* app = Application::shared()) app->applicationWillEnterForeground();
    return true;
}

void HostCore::backPressed() { Director::shared().getKeypadDispatcher().dispatchBack(); }

void HostCore::touchesBegan(const std::vector<TouchPoint>& points) { TouchInput::shared().began(points); }
void HostCore::touchesMoved(const std::vector<TouchPoint>& points) { TouchInput::shared().moved(points); }
void HostCore::touchesEnded(const std::vector<TouchPoint>& points) { TouchInput::shared().ended(points); }
void HostCore::touchesCancelled(const std::vector<TouchPoint>& points) { TouchInput::shared().cancelled(points); }

void HostCore::shutdown() {
    // Ended before its first frame: the cache outlives this game.
    if (launchDecodesHeld_) TextureCache::shared().releaseDecodes();
    launchDecodesHeld_ = false;
    Director& director = Director::shared();
    director.purge();
    application_.reset();
    director.setRenderer(nullptr);
    renderer_.reset();
    AutoreleasePool::shared().drain();
}

}  // namespace zv
