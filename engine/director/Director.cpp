/*
 * Runs the scenes frame by frame: a loop takes in finished textures, ticks timers and actions,
 * swaps in a waiting scene, then draws. Replacing a scene only records it in `next_`; the swap
 * happens after that frame's callbacks have returned, while the first scene is entered at once.
 * Nodes reach the scheduler, actions and input dispatchers through NodeServices, installed for the
 * director's lifetime.
 */
#include "engine/director/Director.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/EngineConfig.h"
#include "engine/base/Trace.h"
#include "engine/director/TransitionScene.h"
#include "engine/input/TouchInput.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace zv {

namespace {
// The class of the screen a scene shows: its first child (the screen layer).
const char* screenClass(Scene* scene) {
    // A transition is reported as the scene it brings in, so the trace names the screen being
    // entered.
    if (auto* t = dynamic_cast<TransitionScene*>(scene)) scene = t->getInScene();
    if (!scene) return "";
    const auto& children = scene->getChildren();
    return children.empty() ? scene->className() : children.front()->className();
}
}  // namespace

Director& Director::shared() {
    static Director director;
    return director;
}

Director::Director() : interval_(kDefaultAnimationInterval) {
    NodeServices::install({&scheduler_, &actions_, &touches_, &keypad_});
    TouchInput::shared().deliverTo(&touches_);
}

Director::~Director() {
    // The scenes go while their nodes can still leave the scheduler and the
    // action manager; then nothing is left to reach them.
    next_.reset();
    running_.reset();
    TouchInput::shared().deliverTo(nullptr);
    NodeServices::install({});
}

bool Director::isInTransition() const { return dynamic_cast<TransitionScene*>(running_.get()) != nullptr; }

void Director::runWithScene(Scene* scene) {
    // With a scene already running this is an ordinary replacement, done in the next main loop; a
    // null scene is ignored there.
    if (!scene || running_) {
        replaceScene(scene);
        return;
    }
    next_ = scene;
    if (trace::enabled()) trace::emit("scene", {{"class", screenClass(scene)}, {"transition", nullptr}, {"duration", 0.0}});
    setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // The transition's own hand-over to its incoming scene is not a new screen.
    bool handOver = isInTransition() && static_cast<TransitionScene*>(running_.get())->getInScene() == scene;
    if (trace::enabled() && !handOver) {
        auto* t = dynamic_cast<TransitionScene*>(scene);
        std::vector<trace::Field> fields{{"class", screenClass(scene)}};
        if (t) fields.emplace_back("transition", TransitionScene::kindName(t->getKind()));
        else fields.emplace_back("transition", nullptr);
        fields.emplace_back("duration", t ? t->getDuration() : 0.0f);
        trace::emit("scene", std::move(fields));
    }
    // The reference held here keeps an autoreleased scene alive until the swap. A second
    // replacement before then wins, and the first scene is never entered.
    next_ = scene;
}

void Director::setNextScene() {
    // Taken out and cleared first, so that a replacement requested by the exit and enter callbacks
    // below stays queued for the next frame instead of being wiped.
    RefPtr<Scene> next = next_;
    next_.reset();
    auto* transition = dynamic_cast<TransitionScene*>(next.get());
    bool nextIsTransition = transition != nullptr;
    if (transition) {
        // Has to come before `running_` is overwritten, while it still names the outgoing scene.
        transition->setOutScene(running_.get());
        if (running_) running_->onExitTransitionDidStart();
    }
    if (running_ && !nextIsTransition) {
        // A transition's outgoing scene is finished by the transition itself.
        if (running_->isRunning()) running_->onExit();
        running_->cleanup();
    }
    running_ = next;
    // Touches and keys are off while a transition runs and come back when a plain scene takes
    // over.
    touches_.setDispatchEvents(!nextIsTransition);
    keypad_.setDispatchEvents(!nextIsTransition);
    // A scene that is already running, as one handed over by a transition can be, is not entered
    // twice.
    if (!running_->isRunning()) running_->onEnter();
    if (!nextIsTransition) running_->onEnterTransitionDidFinish();
}

void Director::pause() {
    if (paused_) return;
    paused_ = true;
    trace::emit("director", {{"op", "pause"}});
}

void Director::resume() {
    if (!paused_) return;
    paused_ = false;
    trace::emit("director", {{"op", "resume"}});
}

void Director::end() {
    if (ended_) return;
    ended_ = true;
    trace::emit("director", {{"op", "end"}});
}

// Tears the scene down in the order exit, cleanup, release, and clears the pause and end flags so
// the director can run again. The pool is drained last, so references autoreleased during the
// teardown are dropped too.
void Director::purge() {
    if (running_) {
        if (running_->isRunning()) running_->onExit();
        running_->cleanup();
        running_.reset();
    }
    next_.reset();
    touches_.removeAllDelegates();
    touches_.setDispatchEvents(true);
    keypad_.setDispatchEvents(true);
    paused_ = false;
    ended_ = false;
    AutoreleasePool::shared().drain();
}

void Director::mainLoop(float dt) {
    if (dt < 0) dt = 0;
    if (TextureCache::shared().processAsyncCompletions() > 0) invalidateFrame();
    // Decided before the tick: a callback may change nodes and then unschedule itself, which would
    // leave both counts at zero after a frame that did change.
    bool quiet = skipsUnchanged_ && (paused_ || (scheduler_.entryCount() == 0 && actions_.totalRunningActions() == 0));
    if (!paused_) {
        scheduler_.tick(dt);
        actions_.update(dt);
    }
    // Outside the pause check, so a scene can be replaced while paused.
    if (next_) {
        setNextScene();
        quiet = false;
    }
    drewLastFrame_ = false;
    if (drawFrames_) {
        if (quiet && unchangedSinceLastDrawn()) {
            // The window still shows this very picture.
        } else {
            // This frame is drawn without a hash, so the stored one no longer describes the
            // window. After a busy frame, the first quiet frame is hashed and drawn, and the
            // second is skipped if its hash matches.
            if (!quiet) lastHashValid_ = false;
            drawScene();
            drewLastFrame_ = true;
        }
    }
    ++frames_;
    totalTime_ += dt;
}

void Director::setSkipsUnchangedFrames(bool on) {
    skipsUnchanged_ = on;
    lastHashValid_ = false;
}

bool Director::unchangedSinceLastDrawn() {
    if (!renderer_ || !running_) return false;
    renderer_->beginHashFrame();
    running_->visit(*renderer_, AffineTransform::identity());
    bool complete = false;
    uint64_t hash = renderer_->endHashFrame(&complete);
    bool same = complete && lastHashValid_ && hash == lastHash_;
    // The frame drawn after this one's check is the one the hash stands for.
    lastHash_ = hash;
    // An incomplete hash cannot vouch for the whole picture, so the next check will not match
    // against it and that frame is drawn.
    lastHashValid_ = complete;
    return same;
}

void Director::drawScene() {
    if (!renderer_) return;
    renderer_->beginFrame();
    if (running_) running_->visit(*renderer_, AffineTransform::identity());
    renderer_->endFrame();
}

}  // namespace zv
