#pragma once

#include <vector>

#include "engine/math/Rect.h"

namespace zv {

/// The four ways an arrow key, the d-pad or the stick moves a menu focus.
enum class FocusDirection { Up, Down, Left, Right };

/// The item a player sees that way: which of `candidates` the focus moves to
/// from `from` when `way` is pressed, or -1 when none lies that way. Boxes are
/// what each item draws, in window points (y up); the rule aims from centre to
/// centre.
///
/// An item lies that way when it is ahead by more than half a point and no
/// further off to the side than twice as far ahead (a cone of about 63
/// degrees each side; its edge counts as inside). Of those, the lowest
/// ahead + 2 x aside wins, so the nearest item in line beats a nearer one off
/// to the side. Equal scores go to the one less off to the side, then to the
/// one listed first.
int chooseFocus(const Rect& from, FocusDirection way, const std::vector<Rect>& candidates);

}  // namespace zv
