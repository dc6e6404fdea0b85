#pragma once

#include <string>
#include <vector>

namespace assetgen {

/// Where one frame lies in the sheet, in pixels.
struct AtlasRect {
    int x = 0, y = 0, w = 0, h = 0;
};

/// Packs rectangles of the given pixel sizes into the smallest power-of-two
/// sheet (wider than tall when not square), keeping `padding` empty pixels
/// around every frame so that linear filtering never bleeds between frames.
/// Deterministic: the order of the input decides ties.
bool packAtlas(const std::vector<AtlasRect>& sizes, int padding, int& sheetW, int& sheetH,
               std::vector<AtlasRect>& placed);

/// The Apple XML property list (format 2) that names every frame.
std::string atlasPlist(const std::vector<std::string>& names, const std::vector<AtlasRect>& rects,
                       const std::string& textureName, int sheetW, int sheetH);

}  // namespace assetgen
