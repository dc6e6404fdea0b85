#pragma once

#include <cairo.h>

#include <functional>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

/// Blue daylight sky from the top (y = 0) to the horizon at y = h.
void paintSky(cairo_t* cr, double w, double h);

/// A soft cloud: blobs around (cx, cy), about w x h points.
struct Cloud {
    double cx = 0, cy = 0, w = 100, h = 40;
    unsigned seed = 1;
    double alpha = 1;
};
/// Shades soft clouds per pixel; with `period` > 0 they wrap around sideways.
void shadeClouds(Canvas& c, const std::vector<Cloud>& clouds, double period = 0);

/// Height of a hill line (y down) at x.
using Profile = std::function<double(double x)>;
/// Fills below a profile from x0 to x1 down to `bottom`, with a vertical gradient.
void fillBelow(cairo_t* cr, const Profile& p, double x0, double x1, double bottom, uint32_t top, uint32_t low);
/// Ground like the game's hills: a grass band over warm soil, below the profile.
void drawGround(cairo_t* cr, const Profile& p, double x0, double x1, double bottom, bool night = false);
/// Two ranges of distant blue-green hills with round trees on the nearer one;
/// the hill lines repeat every 1024 / scale points, and so do the trees when
/// `wrap` is set (for the repeating texture).
void drawDistantHills(cairo_t* cr, double x0, double x1, double baseY, double scale, unsigned seed, bool wrap = false);

}  // namespace assetgen
