#pragma once

#include "engine/nodes/Layer.h"

/// The base of every screen layer: it takes the platform's back key while its
/// scene runs. Screens that react to the back key override `keyBackClicked`.
class CustomLayer : public zv::Layer {
public:
    CustomLayer();

    /// The platform's back key; the base does nothing.
    void keyBackClicked() override;
    const char* className() const override { return "CustomLayer"; }

protected:
    ~CustomLayer() override;
};
