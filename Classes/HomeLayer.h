#pragma once

#include "Classes/CustomLayer.h"
#include "engine/input/Touch.h"

namespace zv {
class Scene;
}

/// The game's first screen. For now a title card: it registers the sprite
/// sheet, a touch opens the level select, the back key ends the game.
class HomeLayer : public CustomLayer {
public:
    /// A new scene holding a new home layer (autoreleased), or null.
    static zv::Scene* scene();
    /// A new home layer (autoreleased), or null.
    static HomeLayer* create();

    /// Builds the screen; always true.
    virtual bool setup();
    /// Opens the level select with a 0.7 s cross-fade.
    void touchesBegan(const zv::TouchSet& touches) override;
    /// Ends the application, then opens the "more games" page.
    void keyBackClicked() override;
    const char* className() const override { return "HomeLayer"; }

protected:
    ~HomeLayer() override = default;
};
