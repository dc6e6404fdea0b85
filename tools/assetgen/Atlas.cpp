/*
 * Arranges the frames of a sprite sheet and writes the property list that describes the result.
 * packAtlas sorts the frames once, then offers sheet sizes of growing area to tryShelves until one
 * holds them all. The placed rectangles keep the index order of the input, so the caller can pass
 * them to atlasPlist next to its own list of names.
 */
#include "tools/assetgen/Atlas.h"

#include <algorithm>
#include <numeric>
#include <sstream>

namespace assetgen {
namespace {

// Shelf packing: frames sorted by height, laid in rows left to right.
bool tryShelves(const std::vector<AtlasRect>& sizes, const std::vector<size_t>& order, int padding, int sheetW,
                int sheetH, std::vector<AtlasRect>& placed) {
    // Every attempt starts from a clean list, because a failed one leaves it partly filled.
    placed.assign(sizes.size(), AtlasRect{});
    int x = padding, y = padding, rowH = 0;
    for (size_t i : order) {
        const AtlasRect& s = sizes[i];
        // A frame too wide for an empty row must be refused here: the wrap below starts a new row
        // but does not test the width again.
        if (s.w + 2 * padding > sheetW) return false;
        // x already includes the gap on the left, so only the right one is added. In a sheet 64
        // wide with padding 2, a first frame of 30 moves x to 34; a second would need 34 + 30 + 2
        // = 66 and wraps.
        if (x + s.w + padding > sheetW) {
            y += rowH + padding;
            x = padding;
            rowH = 0;
        }
        if (y + s.h + padding > sheetH) return false;
        placed[i] = {x, y, s.w, s.h};
        x += s.w + padding;
        rowH = std::max(rowH, s.h);
    }
    return true;
}

}  // namespace

// Returns false when no candidate holds the frames, leaving sheetW and sheetH untouched; placed
// then has no usable content.
bool packAtlas(const std::vector<AtlasRect>& sizes, int padding, int& sheetW, int& sheetH,
               std::vector<AtlasRect>& placed) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    // Indices are sorted instead of the sizes, so each position can be stored under its original
    // index. Tallest first keeps frames of similar height in one row, which wastes less space
    // below the short ones.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sizes[a].h != sizes[b].h) return sizes[a].h > sizes[b].h;
        return sizes[a].w > sizes[b].w;
    });
    // Smallest area first; for equal areas the wider sheet.
    for (int area = 2; area <= (1 << 26); area *= 2) {
        // Area 64 is tried as 64 x 1, 32 x 2, 16 x 4 and 8 x 8; the next step, 4 x 16, is taller
        // than wide and ends the loop.
        for (int w = area; w >= 1; w /= 2) {
            int h = area / w;
            if (h > w) break;
            // As h never exceeds w here, this limits both sides; the largest area, 1 << 26, leaves
            // just 8192 x 8192.
            if (w > 8192) continue;
            if (tryShelves(sizes, order, padding, w, h, placed)) {
                sheetW = w;
                sheetH = h;
                return true;
            }
        }
    }
    return false;
}

// names and rects are parallel lists. Names go into the XML unescaped, so they must not contain
// characters such as & or <.
std::string atlasPlist(const std::vector<std::string>& names, const std::vector<AtlasRect>& rects,
                       const std::string& textureName, int sheetW, int sheetH) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    std::vector<size_t> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return names[a] < names[b]; });
    for (size_t i : order) {
        const AtlasRect& r = rects[i];
        // Frames are neither trimmed nor turned by the packer, hence the zero offset, the false
        // rotation and a source size equal to the frame size.
        out << "        <key>" << names[i] << "</key>\n        <dict>\n"
            << "            <key>frame</key>\n            <string>{{" << r.x << "," << r.y << "},{" << r.w << ","
            << r.h << "}}</string>\n"
            << "            <key>offset</key>\n            <string>{0,0}</string>\n"
            << "            <key>rotated</key>\n            <false/>\n"
            << "            <key>sourceColorRect</key>\n            <string>{{0,0},{" << r.w << "," << r.h
            << "}}</string>\n"
            << "            <key>sourceSize</key>\n            <string>{" << r.w << "," << r.h << "}</string>\n"
            << "        </dict>\n";
    }
    out << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
        << "        <key>format</key>\n        <integer>2</integer>\n"
        << "        <key>realTextureFileName</key>\n        <string>" << textureName << "</string>\n"
        << "        <key>size</key>\n        <string>{" << sheetW << "," << sheetH << "}</string>\n"
        << "        <key>textureFileName</key>\n        <string>" << textureName << "</string>\n"
        << "    </dict>\n</dict>\n</plist>\n";
    return out.str();
}

}  // namespace assetgen
