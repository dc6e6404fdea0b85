#pragma once

#include "engine/math/Size.h"
#include "engine/render/ViewPolicy.h"

namespace zv {

/// The drawing surface, the design window fitted into it and the pixels per
/// point of the artwork in use: one for the process. The director's view
/// settings write it (engine/director/Director.h); the renderer projects
/// through it, textures take their content scale from it and window-sized
/// nodes their size, without reaching up to the director.
class View {
public:
    static View& shared();

    /// The surface's size in pixels (a new surface sets it again).
    void setFrameSize(Size pixels);
    bool hasFrame() const { return hasFrame_; }
    /// Fixes the design window; it is fitted into the frame as the fit says.
    void setDesignSize(Size points);
    void setFit(ViewFit fit);
    ViewFit fit() const { return fit_; }
    const ViewPolicy& policy() const { return policy_; }
    /// The window in points: the design size once set, else the frame size,
    /// else the engine's design size.
    Size winSize() const;
    void setContentScaleFactor(float scale) { contentScale_ = scale; }
    float contentScaleFactor() const { return contentScale_; }

private:
    ViewPolicy policy_;
    ViewFit fit_ = ViewFit::NoBorder;
    bool hasFrame_ = false;
    Size designSize_;
    float contentScale_ = 1;
};

}  // namespace zv
