#pragma once

#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"

/// The screen of type `Screen` the director runs, or null: none, another
/// screen, or a transition between two (a screen sliding in is not yet the
/// player's).
template <class Screen>
Screen* runningScreen() {
    zv::Director& director = zv::Director::shared();
    if (director.isInTransition()) return nullptr;
    zv::Scene* scene = director.getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<Screen*>(scene->getChildren().front().get());
}
