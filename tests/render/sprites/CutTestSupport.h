#pragma once

// What the tests of draws cut or left out share: a picture whose every pixel
// differs from its neighbours, so that any pixel drawn otherwise shows, and a
// sprite that never hides what is behind it, for the picture as it was.
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/OccluderBands.h"
#include "tests/render/support/RenderTestSupport.h"

namespace zv::test {

/// An opaque 800 x 480 sky of fine gradients.
inline Image fineGradientSky() {
    return makeImage(800, 480, [](int x, int y) {
        return Color4B{static_cast<uint8_t>(x * 3 + y), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(x ^ y), 255};
    }, false);
}

/// The same image, never taken for an occluder: what the picture was before.
class PlainSprite : public Sprite {
public:
    bool occluderBands(const Renderer&, const AffineTransform&, OccluderBands*) const override { return false; }
};

}  // namespace zv::test
