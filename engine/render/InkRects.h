#pragma once

#include <cstdint>
#include <vector>

namespace zv {

/// A rectangle of texels: columns x0..x1 and rows y0..y1 (ends excluded),
/// rows from the top of the image as the texture holds them.
struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const TexelRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

/// A rectangle of ink, with the corners of its neighbours (the image's
/// repeats included) that lie inside its sides: its triangles must have
/// those as corners too, or the two would not meet exactly and a pixel on
/// the seam could be drawn twice or not at all.
struct InkPiece {
    TexelRect box;
    std::vector<int> alongTop, alongBottom;  ///< columns, on rows y0 and y1, increasing
    std::vector<int> alongLeft, alongRight;  ///< rows, on columns x0 and x1, increasing
    bool plain() const { return alongTop.empty() && alongBottom.empty() && alongLeft.empty() && alongRight.empty(); }
};

/// Where a mostly clear image has anything to show: disjoint rectangles of
/// whole cells that hold every texel whose linear filter can reach a texel
/// with alpha (the texel itself and its eight neighbours, across the image's
/// edges too, as a repeating texture samples). Outside them every sample has
/// alpha 0, so a blend that weighs the source by its alpha leaves the target
/// as it was there: drawing only these rectangles gives the same picture for
/// far fewer pixels.
struct InkRects {
    static constexpr int kCell = 4;  ///< texels a cell side: finer is closer, coarser is fewer rectangles
    int width = 0, height = 0;       ///< texels of the image
    std::vector<InkPiece> pieces;
    /// The share of the image the rectangles cover (1 for an image without alpha).
    double coverage = 1;
};

/// The ink of tightly packed RGBA rows (`width` x `height`, rows from the top)
/// in which an alpha of `visibleFrom` and more survives the upload (1 for
/// 8-bit alpha; 4-bit alpha rounds what is under 9 to 0). Runs of cells in a
/// row become one rectangle, and a rectangle grows down while the rows under
/// it have the same run.
InkRects findInkRects(const uint8_t* rgba, int width, int height, int visibleFrom);

}  // namespace zv
