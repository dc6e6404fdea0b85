#pragma once

#include <string>

namespace assetgen {

/// Mock-ups of the game's screens from the "ipad" images, placed with the
/// game's own formulas: gameplay (day and night), home, level select,
/// results, achievements. Returns "" or a message.
std::string writeMockScreens(const std::string& dir);

}  // namespace assetgen
