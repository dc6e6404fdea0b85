#pragma once

#include "Classes/CustomLayer.h"
#include "engine/input/Touch.h"

namespace zv {
class Scene;
}

/// The results screen after a level. For now a plain stand-in: it shows the
/// outcome that the gameplay scene left in the progress store, records a
/// clear with its stars (so progress survives a restart), and a touch goes
/// on: after a clear to the next level (the level select once all 30 levels
/// are cleared), after a failure to the same level again.
class GameOver : public CustomLayer {
public:
    /// A new scene holding a new results layer (autoreleased).
    static zv::Scene* scene();
    /// A new results layer (autoreleased), or null.
    static GameOver* create();
    /// Builds the screen; always true.
    virtual bool init();

    void touchesBegan(const zv::TouchSet& touches) override;

    /// Coins a clear of `levelIndex` must collect towards its stars.
    static int coinTarget(int levelIndex);
    /// Stars (0..3) of a clear from the time left, the rockets and the coins;
    /// times in seconds.
    static int starsFor(int totalTime, int perfectTime, int userTime, int obtainedRockets, int totalRockets,
                        int coins, int coinTarget);
    const char* className() const override { return "GameOver"; }

protected:
    GameOver() = default;
    ~GameOver() override;

private:
    bool levelCleared = false;
};
