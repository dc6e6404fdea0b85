/*
 * Turns the alpha channel of an image into a small set of disjoint rectangles on a coarse cell
 * grid. One pass marks every cell that a visible texel or its neighbours touch; a sweep down the
 * cell rows then joins equal runs into rectangles. Only when all rectangles are known are their
 * corners gathered and sorted, so that each one can look up the corners that fall inside its own
 * sides.
 */
#include "engine/render/InkRects.h"

#include <algorithm>

namespace zv {

namespace {

// Every corner of `pieces`, and its copy one repeat over where it lies on
// the image's edge, sorted by (first, second) of `key`.
template <class Key>
std::vector<std::pair<int, int>> corners(const std::vector<InkPiece>& pieces, int width, int height, Key key) {
    std::vector<std::pair<int, int>> out;
    // Tiles of a repeating texture meet at the edges, so a corner at x = 0 also counts at x =
    // width, and the reverse; -1 means there is no copy. In a 64 wide image, (0, 8) also yields
    // (64, 8).
    for (const InkPiece& p : pieces)
        for (int x : {p.box.x0, p.box.x1})
            for (int y : {p.box.y0, p.box.y1})
                for (int cx : {x, x == 0 ? width : x == width ? 0 : -1})
                    for (int cy : {y, y == 0 ? height : y == height ? 0 : -1})
                        if (cx >= 0 && cy >= 0) out.push_back(key(cx, cy));
    std::sort(out.begin(), out.end());
    // Neighbours share corners; without this a side would list the same split point twice.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The second values of `sorted` whose first is `line`, strictly between `from` and `to`.
std::vector<int> inside(const std::vector<std::pair<int, int>>& sorted, int line, int from, int to) {
    std::vector<int> out;
    // Starting after (line, from) leaves out the side's own first corner, and `<` its last.
    for (auto it = std::upper_bound(sorted.begin(), sorted.end(), std::make_pair(line, from));
         it != sorted.end() && it->first == line && it->second < to; ++it)
        out.push_back(it->second);
    return out;
}

struct Run {
    int c0, c1;    // cells, end excluded
    int firstRow;  // the cell row the rectangle started on
};

}  // namespace

InkRects findInkRects(const uint8_t* rgba, int width, int height, int visibleFrom) {
    InkRects ink;
    ink.width = width;
    ink.height = height;
    if (!rgba || width <= 0 || height <= 0) return ink;
    constexpr int G = InkRects::kCell;
    // Rounded up, so a width of 10 has 3 cells, the last only 2 texels wide.
    const int cellsWide = (width + G - 1) / G, cellsHigh = (height + G - 1) / G;
    std::vector<char> marked(static_cast<size_t>(cellsWide) * static_cast<size_t>(cellsHigh), 0);
    // Corrects a single step past either edge, which is all the neighbour offsets need.
    auto wrap = [](int v, int n) { return v < 0 ? v + n : v >= n ? v - n : v; };
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; ++x) {
            if (row[x * 4 + 3] < visibleFrom) continue;
            // Samples up to a texel away blend this texel in.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    marked[static_cast<size_t>(wrap(y + dy, height) / G) * static_cast<size_t>(cellsWide) +
                           static_cast<size_t>(wrap(x + dx, width) / G)] = 1;
        }
    }

    auto close = [&](const Run& run, int endRow) {
        InkPiece piece;
        // The last cell may hang over the image, so the end is cut back to it.
        piece.box = {run.c0 * G, run.firstRow * G, std::min(run.c1 * G, width), std::min(endRow * G, height)};
        ink.pieces.push_back(std::move(piece));
    };
    std::vector<Run> open, next;
    // The extra pass at cellsHigh finds no runs and so closes whatever is still open.
    for (int cy = 0; cy <= cellsHigh; ++cy) {
        next.clear();
        if (cy < cellsHigh) {
            const char* row = &marked[static_cast<size_t>(cy) * static_cast<size_t>(cellsWide)];
            for (int c = 0; c < cellsWide;) {
                if (!row[c]) {
                    ++c;
                    continue;
                }
                int e = c;
                while (e < cellsWide && row[e]) ++e;
                next.push_back({c, e, cy});
                c = e;
            }
        }
        // Both lists run left to right: a run the row above had too goes on.
        size_t i = 0;
        for (Run& run : next) {
            while (i < open.size() && open[i].c0 < run.c0) close(open[i++], cy);
            // Only an identical run continues. With {2, 5} open and {2, 6} below, the old
            // rectangle ends at this row and a new one starts.
            if (i < open.size() && open[i].c0 == run.c0 && open[i].c1 == run.c1) run.firstRow = open[i++].firstRow;
        }
        while (i < open.size()) close(open[i++], cy);
        open.swap(next);
    }
    const auto byRow = corners(ink.pieces, width, height, [](int x, int y) { return std::make_pair(y, x); });
    const auto byColumn = corners(ink.pieces, width, height, [](int x, int y) { return std::make_pair(x, y); });
    long long covered = 0;
    for (InkPiece& p : ink.pieces) {
        const TexelRect& r = p.box;
        p.alongTop = inside(byRow, r.y0, r.x0, r.x1);
        p.alongBottom = inside(byRow, r.y1, r.x0, r.x1);
        p.alongLeft = inside(byColumn, r.x0, r.y0, r.y1);
        p.alongRight = inside(byColumn, r.x1, r.y0, r.y1);
        covered += static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0);
    }
    // The pieces are disjoint, so their summed areas count no texel twice.
    ink.coverage = static_cast<double>(covered) / (static_cast<double>(width) * height);
    return ink;
}

}  // namespace zv
