#pragma once

#include "Classes/CustomLayer.h"
#include "engine/input/Touch.h"

namespace zv {
class Scene;
}

/// The level-select screen. For now a plain stand-in: it names the current
/// level, a touch starts it, and the back key returns to the home screen.
class LevelMenu : public CustomLayer {
public:
    /// A new scene holding a new level-select layer (autoreleased).
    static zv::Scene* scene();
    /// A new level-select layer (autoreleased), or null.
    static LevelMenu* create();
    /// Builds the screen; always true.
    virtual bool init();

    void touchesBegan(const zv::TouchSet& touches) override;
    /// Back to the home screen with a 0.7 s cross-fade.
    void keyBackClicked() override;
    const char* className() const override { return "LevelMenu"; }

protected:
    LevelMenu() = default;
    ~LevelMenu() override;
};
