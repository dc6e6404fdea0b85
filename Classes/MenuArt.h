#pragma once

// Menu images whose art fills only part of their box: the asset generator
// draws them so, and the screens put the keyboard's focus ring around the art.

namespace menu_art {

/// The PLAY image is 160 x 80 points, all of it a button, but its board fills
/// only the left 86 (its full height): the home screen puts the image's left
/// edge 175 points left of the window's right edge, and a 4:3 screen shows
/// only 95 of them.
inline constexpr float kPlayBoardWidth = 86;

}  // namespace menu_art
