/*
 * Follows one level try at a time through the level's callbacks and writes it out when it ends.
 * levelBuilding() opens a try and copies the random state, levelBuilt() ties it to one layer, and
 * the frame and input callbacks add to replay_ as long as that same layer calls. The layer's end
 * just sets a flag; hostFrame() then waits for the next screen to settle, learns the outcome from
 * it and calls save(). pending_ marks a try not yet saved, and save() clears it.
 */
#include "app/ReplayRecorder.h"

#include <cerrno>
#include <cstring>

#include "Classes/GameLayer.h"
#include "Classes/GameOver.h"
#include "Classes/Hero.h"
#include "Classes/LevelManager.h"
#include "app/Paths.h"
#include "app/RandomState.h"
#include "app/ReplayFiles.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"

ReplayRecorder::ReplayRecorder(std::string dataDir, std::string gameVersion, std::string arch)
    : dataDir_(std::move(dataDir)), gameVersion_(std::move(gameVersion)), arch_(std::move(arch)) {}

// Must run before the level draws its hills: the random state copied here is what a replay builds
// the same hills from. layer_ goes back to null so that calls from the old layer no longer match.
void ReplayRecorder::levelBuilding() {
    // A new try while the last one is unsaved: that one was left (retry, or a race started).
    if (pending_) save(Replay::Result::Left, 0);
    replay_ = Replay{};
    replay_.gameVersion = gameVersion_;
    replay_.arch = arch_;
    replay_.level = LevelManager::sharedLevelManager()->getCurLevel();
    RandomState state = RandomState::current();
    for (int i = 0; i < 3; ++i) replay_.randomState[i] = state.parts[i];
    score_ = LevelScore{};
    layer_ = nullptr;
    layerGone_ = false;
    pending_ = true;
}

void ReplayRecorder::levelBuilt(GameLayer& layer) {
    if (!pending_ || layer_) return;
    layer_ = &layer;
    replay_.assetSet = zv::FileUtils::shared().resourceDirectory();
    score_ = scoreOf(layer);
}

void ReplayRecorder::frameStarting(GameLayer& layer, float dt) {
    if (&layer != layer_ || !pending_) return;
    // This is static state of GameLayer, not of this layer, so it is read before the first frame
    // can change it.
    if (replay_.frameSeconds.empty()) {
        replay_.timeAccumulator = GameLayer::getTimeAccumulator();
        replay_.cameraX = GameLayer::getCameraX();
    }
    // A try longer than a file may hold keeps its first frames and its outcome.
    if (replay_.frames() < Replay::kMaxFrames) replay_.frameSeconds.push_back(dt);
}

void ReplayRecorder::frameEnded(GameLayer& layer) {
    if (&layer != layer_ || !pending_) return;
    score_ = scoreOf(layer);
    uint32_t frame = replay_.frames() - 1;
    // Once kMaxFrames is reached frames() stops growing and the same frame number comes up after
    // every frame; the size test keeps that from adding samples without end.
    if (frame % Replay::kPathEvery != 0 || replay_.path.size() >= Replay::pathSamplesFor(replay_.frames())) return;
    const Hero* hero = layer.getHero();
    replay_.path.push_back({hero->getPositionX(), hero->getPositionY(), hero->getRotation()});
}

bool ReplayRecorder::input(GameLayer& layer, Input what) {
    // The event is stamped with the number of frames recorded so far: 0 before the first frame,
    // 120 after frames 0 to 119. The result is true in all cases, as the recorder holds no input
    // back.
    if (&layer == layer_ && pending_ && replay_.events.size() < size_t(Replay::kMaxFrames) * Replay::kMaxEventsPerFrame)
        replay_.events.push_back({replay_.frames(), what});
    return true;
}

void ReplayRecorder::levelGone(GameLayer& layer) {
    if (&layer == layer_) layerGone_ = true;
}

void ReplayRecorder::hostFrame() {
    if (!pending_ || !layer_) return;
    zv::Director& director = zv::Director::shared();
    // During a transition the running scene does not yet tell the outcome, so the decision waits
    // for a later host frame.
    if (director.isInTransition()) return;
    zv::Scene* scene = director.getRunningScene();
    zv::Node* screen = scene && !scene->getChildren().empty() ? scene->getChildren().front().get() : nullptr;
    if (!layerGone_) return;
    // An empty scene leaves screen null, the cast then gives null too, and the try counts as left.
    if (auto* results = dynamic_cast<GameOver*>(screen)) {
        bool cleared = LevelManager::sharedLevelManager()->getCurLevelStatus();
        save(cleared ? Replay::Result::Cleared : Replay::Result::Failed, cleared ? results->getStarsEarned() : 0);
    } else {
        save(Replay::Result::Left, 0);
    }
}

// A try whose layer was never built is dropped here without a file.
void ReplayRecorder::finish() {
    if (pending_ && layer_) save(Replay::Result::Left, 0);
    pending_ = false;
}

namespace {

// Trace events name a replay inside the data directory, so that two runs on
// two directories give the same trace.
std::string inDataDir(const std::string& path, const std::string& dataDir) {
    // With dataDir "/d", "/d/replays/a" becomes "replays/a"; a path outside it comes back whole.
    return path.rfind(dataDir + "/", 0) == 0 ? path.substr(dataDir.size() + 1) : path;
}

}  // namespace

void ReplayRecorder::save(Replay::Result result, int stars) {
    // Cleared before the writes, so a write that fails is not tried again on the next host frame.
    pending_ = false;
    replay_.result = result;
    replay_.stars = stars;
    replay_.seconds = score_.seconds;
    replay_.allowed = score_.allowed;
    replay_.coins = score_.coins;
    replay_.rockets = score_.rockets;
    replay_.rocketsTotal = score_.rocketsTotal;
    // The path always holds a sample for each kPathEvery frames recorded.
    while (replay_.path.size() < Replay::pathSamplesFor(replay_.frames()))
        replay_.path.push_back(replay_.path.empty() ? Replay::Pose{} : replay_.path.back());

    std::string dir = replay_files::directory(dataDir_);
    if (!paths::makeDirectories(dir)) {
        // The warning comes once per recorder, though each later try attempts the directory again.
        if (!directoryWarned_)
            zv::Log::warning(dir + ": cannot create the replays directory (" + std::strerror(errno) +
                             "); tries are not saved");
        directoryWarned_ = true;
        return;
    }
    std::string error;
    std::string last = replay_files::lastTryPath(dataDir_, replay_.level);
    // A failure here does not stop a clear from being offered as the best one below.
    if (!replay_files::write(last, replay_, error)) {
        zv::Log::warning(error);
    } else {
        zv::trace::emit("replay", {{"op", "saved"}, {"file", inDataDir(last, dataDir_)}, {"level", replay_.level + 1},
                                   {"result", resultName(result)}, {"best", false}});
    }
    if (result != Replay::Result::Cleared) return;

    replay_files::BestClearSave best = replay_files::keepIfBestClear(dataDir_, replay_);
    for (const std::string& warning : best.warnings) zv::Log::warning(warning);
    if (!best.saved) return;
    zv::trace::emit("replay", {{"op", "saved"}, {"file", inDataDir(replay_files::bestClearPath(dataDir_, replay_.level), dataDir_)},
                               {"level", replay_.level + 1}, {"result", resultName(result)}, {"best", true}});
}
