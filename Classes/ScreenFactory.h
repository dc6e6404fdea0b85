#pragma once

// The two ways every screen is made: the layer alone, and a scene holding it.

#include "engine/nodes/Scene.h"

namespace screens {

/// `layer` (just made with new) once `setUp` succeeds, autoreleased; else it
/// is released and the result is null.
template <class Layer, class Owner>
Layer* madeWith(Layer* layer, bool (Owner::*setUp)()) {
    if (!(layer->*setUp)()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

/// A new scene (autoreleased) holding the layer `create()` makes, when it makes one.
template <class Create>
zv::Scene* sceneOf(Create create) {
    zv::Scene* scene = zv::Scene::create();
    if (!scene) return nullptr;
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

}  // namespace screens
