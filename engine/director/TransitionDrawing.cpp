// How the transitions between scenes are drawn (TransitionScene::visit; the
// rest of the class is in TransitionScene.cpp): the outgoing scene goes
// through a render texture so that it can fade or break up as one picture.
#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

namespace zv {

namespace {

// Tiles along the window's height in the fade from the top right corner;
// across its width there are as many as keep them square.
constexpr int kFadeTilesHigh = 12;
// How sharply the tiles shrink as the front reaches them.
constexpr float kFadeTileExponent = 6.0f;

// One picture of the window for the outgoing scene, kept between
// transitions and made again when the window or its pixel scale changes.
RenderTexture* windowCanvas(Size window, float pixelsPerPoint) {
    static RefPtr<RenderTexture> canvas;
    if (!canvas || canvas->getSize() != window || canvas->pixelsPerPoint() != pixelsPerPoint)
        canvas = RenderTexture::create(window, pixelsPerPoint);
    return canvas.get();
}

// The outgoing scene as a picture; null when there is nothing to draw it into.
RenderTexture* capture(Renderer& renderer, Scene* scene, Size window) {
    const ViewPolicy& view = Director::shared().getViewPolicy();
    RenderTexture* canvas = windowCanvas(window, view.scale > 0 ? view.scale : 1.0f);
    if (!canvas) return nullptr;
    canvas->begin(renderer);
    scene->visit(renderer, AffineTransform::identity());
    canvas->end(renderer);
    return canvas;
}

void drawTiles(Renderer& renderer, RenderTexture* canvas, Size window, float progress) {
    const int rows = kFadeTilesHigh;
    const int cols = std::max(1, static_cast<int>(std::lround(rows * window.width / window.height)));
    const float tileW = window.width / static_cast<float>(cols), tileH = window.height / static_cast<float>(rows);
    // The front starts at the top right tile and sweeps to the bottom left.
    const float front = progress * static_cast<float>(cols + rows);
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < cols; ++i) {
            float fromCorner = static_cast<float>((cols - 1 - i) + (rows - 1 - j));
            float keep = front <= 0 ? 1.0f : std::pow(fromCorner / front, kFadeTileExponent);
            if (keep <= 0) continue;
            keep = std::min(keep, 1.0f);
            Rect tile(i * tileW, j * tileH, tileW, tileH);
            // A fading tile shrinks about its centre.
            float w = tileW * keep, h = tileH * keep;
            Rect dest(tile.midX() - w / 2, tile.midY() - h / 2, w, h);
            canvas->drawRegion(renderer, tile, dest, static_cast<uint8_t>(255 * keep));
        }
    }
}

}  // namespace

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    const Size window = Director::shared().getWinSize();
    const float progress = getProgress();
    switch (kind_) {
        case TransitionKind::CrossFade:
        case TransitionKind::FadeTopRight: {
            if (in_) in_->visit(renderer, parentToWorld);
            if (!out_) break;
            RenderTexture* canvas = capture(renderer, out_.get(), window);
            if (!canvas) {
                // No GL target: at least show the old scene until half-way.
                if (progress < 0.5f) out_->visit(renderer, parentToWorld);
                break;
            }
            Rect whole(0, 0, window.width, window.height);
            if (kind_ == TransitionKind::CrossFade)
                canvas->drawRegion(renderer, whole, whole, static_cast<uint8_t>(std::lround(255 * (1 - progress))));
            else
                drawTiles(renderer, canvas, window, progress);
            break;
        }
        case TransitionKind::SlideInLeft:
        case TransitionKind::SlideInRight: {
            if (out_) out_->visit(renderer, parentToWorld);
            if (!in_) break;
            // Eased out: fast at first, settling into place.
            float remaining = 1 - std::sqrt(progress);
            float dx = (kind_ == TransitionKind::SlideInLeft ? -window.width : window.width) * remaining;
            in_->visit(renderer, parentToWorld * AffineTransform::translation(dx, 0));
            break;
        }
    }
}

}  // namespace zv
