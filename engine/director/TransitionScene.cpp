/*
 * Plays a timed change between two scenes as a scene of its own. The director sets the outgoing
 * scene before onEnter, which also enters the incoming one; update then adds up the time until
 * finish retires the old scene and queues the new one with the director.
 */
#include "engine/director/TransitionScene.h"

#include <algorithm>

#include "engine/director/Director.h"

namespace zv {

TransitionScene::TransitionScene(TransitionKind kind, float duration, Scene* in)
    : kind_(kind), duration_(duration), in_(in) {}

TransitionScene* TransitionScene::create(TransitionKind kind, float duration, Scene* in) {
    if (!in) return nullptr;
    auto* t = new TransitionScene(kind, duration, in);
    t->autorelease();
    return t;
}

const char* TransitionScene::kindName(TransitionKind kind) {
    switch (kind) {
        case TransitionKind::CrossFade: return "crossfade";
        case TransitionKind::FadeTopRight: return "fadetr";
        case TransitionKind::SlideInLeft: return "slideinl";
        case TransitionKind::SlideInRight: return "slideinr";
    }
    return "";
}

float TransitionScene::getProgress() const {
    // A duration of zero counts as complete, and the first update then finishes it.
    return duration_ > 0 ? static_cast<float>(std::min(1.0, elapsed_ / duration_)) : 1.0f;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    in_->onEnter();
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    elapsed_ += dt;
    if (elapsed_ >= duration_) finish();
}

void TransitionScene::finish() {
    if (finished_) return;
    finished_ = true;
    unscheduleUpdate();
    if (out_) {
        // Keeps the old scene alive through onExit and cleanup after out_ has been cleared.
        RefPtr<Scene> out = out_;
        out_.reset();
        if (out->isRunning()) out->onExit();
        out->cleanup();
    }
    Director::shared().replaceScene(in_.get());
}

void TransitionScene::onExit() {
    // The incoming scene goes on running: only the transition itself leaves.
    Scene::onExit();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    // out_ is still set here only when the transition is cleaned up before finish ran.
    if (out_) {
        if (out_->isRunning()) out_->onExit();
        out_->cleanup();
        out_.reset();
    }
}

}  // namespace zv
