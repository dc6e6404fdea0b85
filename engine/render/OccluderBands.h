#pragma once

#include "engine/base/EngineConfig.h"

namespace zv {

/// A box of the surface in pixels (GL's scissor: from the bottom left), and
/// the same box in clip coordinates of the projection it was made for.
struct ScissorBox {
    int x = 0, y = 0, width = 0, height = 0;
    float clipLeft = -1, clipBottom = -1, clipRight = 1, clipTop = 1;
};

/// What opaque nodes drawn later in the frame will cover, as a floor in each
/// of a few vertical bands of the surface: in band b, no pixel below
/// `floor[b]` (pixels from the bottom) shows of what is drawn before them.
/// The renderer cuts those draws to above the floors with a scissor a band,
/// which leaves every pixel it draws as it was; cutting their triangles
/// instead would move the rasteriser's interpolation by a bit here and there.
struct OccluderBands {
    static constexpr int kBands = kOccluderBands;
    int left[kBands + 1] = {};  ///< band edges, pixels from the surface's left
    int floor[kBands] = {};     ///< 0: nothing hidden in the band
    /// The same floors in narrower columns, for dropping draws much smaller
    /// than a band that lie wholly under the line (hides); a box a column
    /// would cost more draw calls than the pixels it spares.
    static constexpr int kCullColumns = 64;
    int cullFloor[kCullColumns] = {};
    int surfaceHeight = 0;      ///< pixels
    /// The projection the floors were made under: a draw under another one
    /// (a render texture's) is not cut.
    float projection[16] = {};

    bool hidesAnything() const;
    /// The per-band higher floor of this and `other` (both hidden regions hide).
    void raise(const OccluderBands& other);
    bool operator==(const OccluderBands& other) const;
    bool operator!=(const OccluderBands& other) const { return !(*this == other); }
    /// The boxes a draw whose highest pixel is `top` (pixels from the bottom)
    /// is cut to: neighbouring bands with the same floor in one box, bands
    /// it does not reach above the floor left out. Returns how many (at most kBands).
    int boxes(float top, ScissorBox* out) const;
    /// True when a draw within pixels `fromX`..`toX` across, reaching up to
    /// `top`, lies wholly under the floors of every cull column it touches.
    bool hides(float fromX, float toX, float top) const;
    /// The left edge of cull column `c` (0..kCullColumns), pixels from the surface's left.
    int cullColumnLeft(int c) const { return left[kBands] * c / kCullColumns; }
};

}  // namespace zv
