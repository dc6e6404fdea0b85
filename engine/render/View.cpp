/*
 * Rebuilds the mapping between design window and surface whenever the frame size, design size or
 * fit changes.
 */
#include "engine/render/View.h"

#include "engine/base/EngineConfig.h"

namespace zv {

View& View::shared() {
    static View view;
    return view;
}

void View::setFrameSize(Size pixels) {
    // Until a design size is set the frame stands in for it, giving scale 1 and a viewport
    // covering the frame.
    policy_ = ViewPolicy::make(fit_, pixels, designSize_.width > 0 ? designSize_ : pixels);
    hasFrame_ = true;
}

void View::setDesignSize(Size points) {
    designSize_ = points;
    policy_ = ViewPolicy::make(fit_, policy_.frameSize, designSize_);
}

void View::setFit(ViewFit fit) {
    fit_ = fit;
    policy_ = ViewPolicy::make(fit_, policy_.frameSize, policy_.designSize);
}

Size View::winSize() const {
    if (designSize_.width > 0) return designSize_;
    if (hasFrame_) return policy_.frameSize;
    return {kDesignWidth, kDesignHeight};
}

}  // namespace zv
