/*
 * Starts the game on a surface and halts and restarts its frames and sound as the app leaves and
 * comes back. At launch the surface's pixel height picks one of four asset sets, a missing set is
 * replaced by one that is present, and that set's height fixes the content scale. The directory
 * and scale must be in place before the home scene is built, and the scene runs last, after the
 * launch is reported.
 */
#include "Classes/GameApplication.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/HomeLayer.h"
#include "Classes/LevelManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/EngineConfig.h"
#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "bridge/ServiceBridge.h"

// Built when the library is loaded (constant initialisation), before any entry runs.
const tagResource smallResource = {zv::Size(480, 320), "iphone"};
const tagResource mediumResource = {zv::Size(800, 480), "ipad"};
const tagResource largeResource = {zv::Size(1024, 768), "ipadhd"};
const tagResource xlargeResource = {zv::Size(2048, 1536), "HD"};
const zv::Size designResolutionSize(zv::kDesignWidth, zv::kDesignHeight);

GameApplication::~GameApplication() { zv::AudioEngine::shared().end(); }

std::unique_ptr<zv::Application> GameApplication::create() {
    // The base is private: only the class itself may hand itself out as one.
    return std::unique_ptr<zv::Application>(new GameApplication);
}

const tagResource& GameApplication::resourceForFrameHeight(float height) {
    // A surface taller than a set's height gets the next larger set.
    if (height > largeResource.size.height) return xlargeResource;
    // The comparisons are strict, so an exact match keeps its own set: 480 gives mediumResource,
    // 481 gives largeResource.
    if (height > mediumResource.size.height) return largeResource;
    if (height > smallResource.size.height) return mediumResource;
    return smallResource;
}

const tagResource& GameApplication::presentResource(const tagResource& wanted) {
    std::vector<const tagResource*> byNearness{&smallResource, &mediumResource, &largeResource, &xlargeResource};
    // Nearest height first; of two as near, the larger (scaled down it looks better).
    std::stable_sort(byNearness.begin(), byNearness.end(), [&](const tagResource* a, const tagResource* b) {
        // A wanted set from the table has distance 0 and comes first. For mediumResource (480) the
        // order is then small (160 away), large (288), xlarge (1056).
        float da = std::fabs(a->size.height - wanted.size.height), db = std::fabs(b->size.height - wanted.size.height);
        return da != db ? da < db : a->size.height > b->size.height;
    });
    std::vector<std::string> names;
    for (const tagResource* r : byNearness) names.emplace_back(r->directory);
    std::string present = zv::FileUtils::shared().firstPresentSet(names);
    // Maps the directory name back to its set; a name that matches none of the four falls through
    // to `wanted`.
    for (const tagResource* r : byNearness)
        if (present == r->directory) return *r;
    return wanted;
}

float GameApplication::contentScaleOf(const tagResource& resource) {
    // For example 768 / 480 = 1.6 for largeResource, and 320 / 480 = 0.67 for smallResource.
    return resource.size.height / designResolutionSize.height;
}

bool GameApplication::applicationDidFinishLaunching() {
    zv::Director& director = zv::Director::shared();
    director.setDesignResolutionSize(designResolutionSize.width, designResolutionSize.height);

    const tagResource& resource = presentResource(resourceForFrameHeight(director.getFrameSize().height));
    // The home scene loads artwork, so the set is chosen before it is built.
    zv::FileUtils::shared().setResourceDirectory(resource.directory);
    director.setContentScaleFactor(contentScaleOf(resource));
    director.setAnimationInterval(zv::kDefaultAnimationInterval);

    zv::Scene* home = HomeLayer::scene();
    // Played as an effect, not as background music, so the stopAllEffects call in GameLayer::init
    // ends it when a level opens.
    zv::AudioEngine::shared().playEffect("backloop.mp3", true);

    char text[32];
    std::snprintf(text, sizeof text, "Launch %d", LevelManager::sharedLevelManager()->getLaunchValue());
    jni_Analytics(text);
    jni_ChartBoostCacheInsertial();

    director.runWithScene(home);
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    zv::Director::shared().stopAnimation();
    zv::AudioEngine::shared().stopAllEffects();
    zv::AudioEngine::shared().pauseBackgroundMusic();
}

void GameApplication::applicationWillEnterForeground() {
    zv::Director& director = zv::Director::shared();
    // Stopping first lets the loop start from a stopped state even if no background call came
    // before.
    director.stopAnimation();
    director.startAnimation();
    zv::AudioEngine::shared().resumeBackgroundMusic();
}
