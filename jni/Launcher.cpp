#include "jni/Launcher.h"

#include <memory>

#include "Classes/GameApplication.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/render/GLState.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/KeyValueStore.h"

namespace launcher {

namespace {

struct State {
    std::unique_ptr<zv::Renderer> renderer;
    // Made once by the first surface and kept for the life of the process.
    std::unique_ptr<GameApplication> application;
};

State& state() {
    static State s;
    return s;
}

// The surface came back after the GL context was lost: every GL object the
// engine made belonged to the old context, so it is forgotten (never
// deleted) and made again in the new one. The game's state stays.
void rebuildGraphics() {
    zv::gl::newContext();
    zv::gl::setDefaultState();
    zv::ShaderCache::shared().reloadDefaultShaders();
    zv::Texture2D::reloadAll();
    zv::NotificationCenter::shared().post("event_come_to_foreground");
    // Whatever an observer did to the GL state, frames start from the defaults.
    zv::gl::setDefaultState();
}

}  // namespace

void setPaths(const std::string& dataDir, const std::string& assetRoot) {
    if (isLaunched()) {
        zv::Log::warning("the data and asset directories cannot change once the game runs");
        return;
    }
    if (!dataDir.empty()) zv::KeyValueStore::setDefaultDirectory(dataDir);
    if (!assetRoot.empty()) zv::FileUtils::shared().setAssetRoot(assetRoot);
}

bool isLaunched() { return state().application != nullptr; }

void surfaceCreated(int width, int height) {
    State& s = state();
    zv::Director& director = zv::Director::shared();
    if (s.application) {
        // A rotated or resized surface: the design window stays, its mapping follows.
        if (director.getFrameSize() != zv::Size(float(width), float(height)))
            director.setFrameSize(float(width), float(height));
        rebuildGraphics();
        return;
    }
    director.setFrameSize(float(width), float(height));
    s.renderer = std::make_unique<zv::Renderer>();
    director.setRenderer(s.renderer.get());
    s.application = std::make_unique<GameApplication>();
    zv::Application::shared()->run();
}

bool drawFrame(float dt) {
    zv::Director& director = zv::Director::shared();
    if (director.isEnded()) return false;
    if (!isLaunched() || !director.isAnimating()) return true;
    director.mainLoop(dt < 0 ? 0 : dt);
    zv::AutoreleasePool::shared().drain();
    return !director.isEnded();
}

void enterBackground() {
    // As the desktop host does: a finger down when the activity paused is
    // never lifted, and would keep its id taken after the resume.
    zv::TouchInput::shared().cancelAll();
    if (isLaunched()) zv::Application::shared()->applicationDidEnterBackground();
}

void enterForeground() {
    if (isLaunched()) zv::Application::shared()->applicationWillEnterForeground();
}

void backPressed() { zv::Director::shared().getKeypadDispatcher().dispatchBack(); }

void shutdown() {
    State& s = state();
    zv::Director& director = zv::Director::shared();
    director.purge();
    s.application.reset();
    director.setRenderer(nullptr);
    s.renderer.reset();
    zv::AutoreleasePool::shared().drain();
}

void touchesBegan(const std::vector<zv::TouchPoint>& points) { zv::TouchInput::shared().began(points); }
void touchesMoved(const std::vector<zv::TouchPoint>& points) { zv::TouchInput::shared().moved(points); }
void touchesEnded(const std::vector<zv::TouchPoint>& points) { zv::TouchInput::shared().ended(points); }
void touchesCancelled(const std::vector<zv::TouchPoint>& points) { zv::TouchInput::shared().cancelled(points); }

}  // namespace launcher
