#pragma once

#include <string>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

/// The icon is drawn in a square of this many points at every size.
inline constexpr double kIconPoints = 64;
/// The sizes written, in pixels: the desktop's usual ones and a large one.
inline constexpr int kIconSizes[] = {48, 128, 256, 512};

/// The application icon on a kIconPoints square canvas.
void drawIcon(Canvas& c);
/// Writes dir/hicolor/<n>x<n>/apps/<name>.png for every size in kIconSizes;
/// "" or the failure.
std::string writeIcons(const std::string& dir, const std::string& name);

}  // namespace assetgen
