#pragma once

#include "Classes/CustomLayer.h"
#include "engine/input/Touch.h"

namespace zv {
class Scene;
}

/// The results screen after a level. For now a plain stand-in: it shows the
/// outcome that the gameplay scene left in the progress store, and a touch
/// goes on: after a clear to the next level (the level select once all 30
/// levels are cleared), after a failure to the same level again.
class GameOver : public CustomLayer {
public:
    /// A new scene holding a new results layer (autoreleased).
    static zv::Scene* scene();
    /// A new results layer (autoreleased), or null.
    static GameOver* create();
    /// Builds the screen; always true.
    virtual bool init();

    void touchesBegan(const zv::TouchSet& touches) override;
    const char* className() const override { return "GameOver"; }

protected:
    GameOver() = default;
    ~GameOver() override;

private:
    bool levelCleared = false;
};
