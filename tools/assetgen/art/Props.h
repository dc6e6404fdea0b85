#pragma once

#include <cairo.h>

namespace assetgen {

// Game objects drawn in their own box (points, origin top-left, y down). The
// sprite sheet draws them at their nominal size; the full-screen pictures
// reuse them, translated and scaled, so that every screen shows the same car.

inline constexpr double kCarW = 60, kCarH = 36;
/// The little red car; wheelTurn in degrees (clockwise, the car drives right).
void drawCar(cairo_t* cr, double wheelTurn);
inline constexpr double kCoinSize = 24;
void drawCoin(cairo_t* cr);
/// The results screen puts the rocket icon 3 widths left of its bar's
/// middle and the coin icon one width and 30 points left of it: at 15 points
/// wide the two stand in one column. So the rocket stands upright, slim.
inline constexpr double kRocketW = 15, kRocketH = 36;
void drawRocket(cairo_t* cr);
inline constexpr double kFlagW = 40, kFlagH = 60;
void drawFlag(cairo_t* cr);
inline constexpr double kBlockSize = 44;
void drawStoneBlock(cairo_t* cr);
/// An irregular piece of the stone block, w x h points.
void drawStoneChunk(cairo_t* cr, double w, double h, unsigned seed);
void drawDust(cairo_t* cr, double w, double h);
inline constexpr double kStarSize = 48;
void drawStar(cairo_t* cr, bool filled);
inline constexpr double kLockW = 64, kLockH = 80;
void drawLock(cairo_t* cr);

}  // namespace assetgen
