/*
 * Runs a recorded try through the real game level, either to watch it or to race its ghost.
 * start() builds the level under the recorded random state and catches its layer through
 * levelBuilt(). When watching, beforeFrame() then sets the pace: it feeds the inputs due and hands
 * back the recorded frame length, and frameEnded() checks the car against the recorded path or
 * puts it there. framesRun_ ties these together as the index of the next frame, so beforeFrame()
 * has to run ahead of the director's frame.
 */
#include "app/ReplaySession.h"

#include <cmath>
#include <cstdio>

#include <box2d/box2d.h>

#include "Classes/GameLayer.h"
#include "Classes/GameOver.h"
#include "Classes/Hero.h"
#include "Classes/HomeLayer.h"
#include "Classes/LevelManager.h"
#include "Classes/LevelMenu.h"
#include "Classes/WorldPhysics.h"
#include "app/GhostCar.h"
#include "app/LevelTally.h"
#include "app/RandomState.h"
#include "app/RunningScreen.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Scene.h"

namespace {

// Enough digits to show a difference in a float's last places.
std::string precise(float value) {
    // Nine significant digits are enough to tell any two different floats apart.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

// How long a watch shows the results before it ends, seconds.
constexpr double kResultsSeconds = 2.0;

}  // namespace

ReplaySession::ReplaySession(Replay replay, std::string file, Mode mode, bool exact, bool checkAnyway)
    : replay_(std::move(replay)), file_(std::move(file)), mode_(mode), exact_(exact), checkPath_(exact || checkAnyway) {}

// Defined here because unique_ptr needs the whole GhostCar type to delete it, and the header just
// declares it.
ReplaySession::~ReplaySession() = default;

bool ReplaySession::canStartFrom(const HomeLayer* home) {
    return home && home->homeMenu && !home->homeMenu->getChildren().empty();
}

void ReplaySession::start(LevelMenu* select) {
    LevelManager* levels = LevelManager::sharedLevelManager();
    RandomState recorded;
    for (int i = 0; i < 3; ++i) recorded.parts[i] = replay_.randomState[i];
    // The level draws its hills from the recorded state; the game's own
    // sequence is put back afterwards, as if this level had drawn nothing.
    RandomState own = RandomState::swapIn(recorded);
    // levelBuilt() takes a layer only while this is set, so the level has to be built inside the
    // calls below.
    building_ = true;
    if (select) {
        select->redirectLevel(nullptr);
    } else {
        levels->setCurLevel(replay_.level);
        zv::Director::shared().replaceScene(GameLayer::scene());
    }
    building_ = false;
    RandomState::swapIn(own);
    started_ = true;
}

void ReplaySession::levelBuilt(GameLayer& layer) {
    if (!building_ || layer_) return;
    layer_ = &layer;
    if (mode_ == Mode::Race) ghost_ = std::make_unique<GhostCar>(layer, replay_.path);
}

void ReplaySession::frameStarting(GameLayer& layer, float) {
    if (&layer != layer_) return;
    // Set before the first frame runs, as this static state of GameLayer still holds what the game
    // left in it.
    if (framesRun_ == 0) GameLayer::setProcessWideState(replay_.timeAccumulator, replay_.cameraX);
    ++framesRun_;
}

void ReplaySession::frameEnded(GameLayer& layer) {
    if (&layer != layer_ || framesRun_ == 0) return;
    uint32_t frame = framesRun_ - 1;
    if (ghost_) ghost_->frameEnded(layer.getHero() && layer.getHero()->awake);
    LevelScore score = scoreOf(layer);
    // The score counts levels from 1, a replay from 0.
    watched_.level = score.level - 1;
    watched_.seconds = score.seconds;
    watched_.allowed = score.allowed;
    watched_.coins = score.coins;
    watched_.rockets = score.rockets;
    watched_.rocketsTotal = score.rocketsTotal;
    if (mode_ != Mode::Watch || frame >= replay_.frames()) return;
    if (checkPath_) checkPath(layer, frame);
    else followRecordedPath(layer, frame);
}

// When watching, an input to this layer passes only while feed() is making it; when racing, the
// player's inputs all pass.
bool ReplaySession::input(GameLayer& layer, Input) {
    if (&layer != layer_ || mode_ == Mode::Race) return true;
    return feeding_;
}

// Drops the pointer and the ghost together, as the ghost was built on this layer.
void ReplaySession::levelGone(GameLayer& layer) {
    if (&layer != layer_) return;
    layer_ = nullptr;
    levelGone_ = true;
    ghost_.reset();
}

double ReplaySession::beforeFrame(double dt) {
    if (mode_ != Mode::Watch || !started_ || watchDone_) return -1;
    if (levelGone_) {
        // The results show for a moment; a try that was left ends with its level.
        if (GameOver* results = runningScreen<GameOver>()) {
            // The outcome is read when the results first show, before any time is added to
            // resultsShown_.
            if (resultsShown_ == 0) {
                bool cleared = LevelManager::sharedLevelManager()->getCurLevelStatus();
                watched_.result = cleared ? Replay::Result::Cleared : Replay::Result::Failed;
                watched_.stars = cleared ? results->getStarsEarned() : 0;
            }
            resultsShown_ += dt;
            if (resultsShown_ >= kResultsSeconds) watchDone_ = true;
        } else if (!zv::Director::shared().isInTransition()) {
            watchDone_ = true;
        }
        return -1;
    }
    if (!layer_) return -1;
    // framesRun_ is the index of the frame about to run, and the recorder stamped each input with
    // the number of frames before it. An input stamped 120 is thus fed after frames 0 to 119 and
    // ahead of frame 120.
    while (nextEvent_ < replay_.events.size() && replay_.events[nextEvent_].frame <= framesRun_)
        feed(replay_.events[nextEvent_++]);
    if (framesRun_ < replay_.frames()) return replay_.frameSeconds[framesRun_];
    // A try that was left has no results to wait for. Any other runs on at the host's own dt until
    // its level is gone.
    if (replay_.result == Replay::Result::Left) watchDone_ = true;
    return -1;
}

void ReplaySession::feed(const Replay::Event& event) {
    // Opens the gate in input() for the calls below. The touch set is empty since a recording
    // keeps the kind of input and its frame, not a position.
    feeding_ = true;
    zv::TouchSet none;
    switch (event.what) {
        case Input::FingerDown: layer_->touchesBegan(none); break;
        case Input::FingerUp: layer_->touchesEnded(none); break;
        case Input::FingerCancel: layer_->touchesCancelled(none); break;
        case Input::Pause: layer_->pauseGame(nullptr); break;
    }
    feeding_ = false;
}

void ReplaySession::checkPath(const GameLayer& layer, uint32_t frame) {
    if (frame % Replay::kPathEvery != 0) return;
    // Sample n belongs to frame n * kPathEvery, the same frames on which the recorder takes them.
    size_t sample = frame / Replay::kPathEvery;
    if (sample >= replay_.path.size()) return;
    const Hero* hero = layer.getHero();
    Replay::Pose now{hero->getPositionX(), hero->getPositionY(), hero->getRotation()};
    ++checks_;
    const Replay::Pose& recorded = replay_.path[sample];
    // The first departure is the one kept; later samples just add to checks_.
    if (now == recorded || departedAt_ >= 0) return;
    departedAt_ = long(frame);
    // This is the distance in position: 3 points off in x and 4 in y give 5. Rotation does not
    // enter into it.
    departedBy_ = std::hypot(now.x - recorded.x, now.y - recorded.y);
    zv::Log::warning(file_ + ": the car left the recorded path at frame " + std::to_string(frame) + " of the level (at " +
                     precise(now.x) + ", " + precise(now.y) + " rotated " + precise(now.rotation) + ", recorded " +
                     precise(recorded.x) + ", " + precise(recorded.y) + " rotated " + precise(recorded.rotation) + ")");
}

void ReplaySession::followRecordedPath(GameLayer& layer, uint32_t frame) {
    Hero* hero = layer.getHero();
    if (!hero) return;
    Replay::Pose pose = GhostCar::poseAt(replay_.path, frame);
    Replay::Pose next = GhostCar::poseAt(replay_.path, frame + 1);
    hero->setPosition(pose.x, pose.y);
    hero->setRotation(pose.rotation);
    // The body goes where the recording had it, moving as it moved, so what
    // the game does next (coins, rockets, the camera) follows the recording.
    if (hero->body && frame + 1 < replay_.frames()) {
        // The velocity is the way to the next pose over the next frame's length: 0.25 m in 1/60 s
        // is 15 m/s. A recorded length of 0 falls back to 1/60, so that nothing is divided by
        // zero.
        float dt = replay_.frameSeconds[frame + 1] > 0 ? replay_.frameSeconds[frame + 1] : 1.0f / 60;
        float k = physics::kPointsPerMetre;
        hero->body->SetTransform(b2Vec2(pose.x / k, pose.y / k), hero->body->GetAngle());
        hero->body->SetLinearVelocity(b2Vec2((next.x - pose.x) / k / dt, (next.y - pose.y) / k / dt));
    }
}

std::string ReplaySession::summary() const {
    std::string line = file_ + ": " + outcomeLine(replay_) + " (recorded by zoomvale " + replay_.gameVersion + " on " +
                       replay_.arch + ")";
    std::string seen = outcomeLine(watched_);
    // The outcomes are compared as printed lines, so a difference that outcomeLine() does not show
    // counts as the same.
    line += seen == outcomeLine(replay_) ? "; watched: the same" : "; watched: " + seen;
    if (!checkPath_) return line + "; not exact on this build: the car was shown on its recorded path";
    if (departedAt_ >= 0)
        return line + "; the car left the recorded path at frame " + std::to_string(departedAt_) + " (" +
               precise(departedBy_) + " points off)";
    return line + "; the car kept to the recorded path at all " + std::to_string(checks_) + " checks";
}
