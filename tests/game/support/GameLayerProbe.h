#pragma once

// The tests' view of the gameplay scene's inner state: the nodes it built
// and the values it keeps, which the game and its tools have no use for.
// GameLayer names this struct its friend; it only reads.

#include "Classes/GameLayer.h"

struct GameLayerProbe {
    explicit GameLayerProbe(const GameLayer* layer) : l(*layer) {}

    zv::Menu* hudMenu() const { return l.hudMenu; }
    zv::LayerColor* pauseLayer() const { return l.pauseLayer; }
    zv::Layer* tutorialLayer() const { return l.tutorialLayer; }
    zv::Sprite* skyBackground1() const { return l.skyBackground1; }
    zv::Sprite* skyBackground2() const { return l.skyBackground2; }
    zv::Sprite* hillBackground() const { return l.hillBackground; }
    float skyCoinRowEnd() const { return l.skyCoinRowEnd; }
    zv::Sprite* villainFlag() const { return l.villainFlag; }
    b2Body* villainBody() const { return l.villainBody; }
    int perfectTime() const { return l.perfectTime; }
    unsigned lastCoinEffect() const { return l.lastCoinEffect; }
    float carIconStartX() const { return l.carIconStartX; }
    float flagIconStartX() const { return l.flagIconStartX; }
    int rainScroll() const { return l.rainScroll; }
    bool cleared() const { return l.isCleared; }
    bool finished() const { return l.isFinished; }
    bool night() const { return l.isNight; }
    bool raining() const { return l.isRaining; }
    bool heehaaPlayed() const { return l.heehaaPlayed; }
    /// Physics steps this layer has taken.
    long physicsSteps() const { return l.physicsSteps; }

private:
    const GameLayer& l;
};
