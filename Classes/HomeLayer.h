#pragma once

#include "Classes/CustomLayer.h"

namespace zv {
class Scene;
}

/// The game's first screen. For now a title card; the back key ends the game.
class HomeLayer : public CustomLayer {
public:
    /// A new scene holding a new home layer (autoreleased), or null.
    static zv::Scene* scene();
    /// A new home layer (autoreleased), or null.
    static HomeLayer* create();

    /// Builds the screen; always true.
    virtual bool setup();
    /// Ends the application, then opens the "more games" page.
    void keyBackClicked() override;
    const char* className() const override { return "HomeLayer"; }

protected:
    ~HomeLayer() override = default;
};
