#pragma once

#include "engine/nodes/Scene.h"

namespace zv {

enum class TransitionKind {
    CrossFade,     ///< the new scene fades in over the old one
    FadeTopRight,  ///< tiles of the old scene fade out from the top right corner
    SlideInLeft,   ///< the new scene slides in from the left
    SlideInRight,  ///< the new scene slides in from the right
};

/// Shows the change from the running scene to `in` over `duration` seconds.
/// Hand it to `Director::replaceScene`. When it ends, the old scene is
/// cleaned up and released and `in` becomes the running scene.
class TransitionScene : public Scene {
public:
    static TransitionScene* create(TransitionKind kind, float duration, Scene* in);

    TransitionKind getKind() const { return kind_; }
    float getDuration() const { return duration_; }
    /// 0 at the start .. 1 at the end.
    float getProgress() const;
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    /// "crossfade", "fadetr", "slideinl" or "slideinr" (for traces).
    static const char* kindName(TransitionKind kind);
    /// The director hands over the scene that was running when this one starts.
    void setOutScene(Scene* out) { out_ = out; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    /// Both scenes, as the kind says (TransitionDrawing.cpp).
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    /// Two scenes part-drawn: never taken as a cover.
    bool coversView(const Renderer&, const AffineTransform&, int) const override { return false; }
    const char* className() const override { return "TransitionScene"; }

private:
    TransitionScene(TransitionKind kind, float duration, Scene* in);
    void finish();

    TransitionKind kind_;
    float duration_;
    double elapsed_ = 0;
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    bool finished_ = false;
};

}  // namespace zv
