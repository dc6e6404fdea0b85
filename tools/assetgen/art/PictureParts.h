#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/Paint.h"

// Pieces of the full-window pictures. Positions in points, y down.

namespace assetgen {

/// The car with its body centre (the front wheel) at (x, y), turned by degrees clockwise.
void carAt(cairo_t* cr, double x, double y, double scale, double degrees, double wheelTurn = 0);
/// A prop of nominal size w x h drawn by `draw`, centred on (cx, cy).
void propAt(cairo_t* cr, double cx, double cy, double w, double h, double scale, double degrees,
            void (*draw)(cairo_t* cr));
void coinAt(cairo_t* cr, double cx, double cy, double scale);
/// A glowing sun of radius r with soft rays.
void sun(cairo_t* cr, double cx, double cy, double r);
/// Lettering whose glyphs bob along a wave, for the title.
void bouncyTitle(cairo_t* cr, const std::string& text, double size, double cx, double cy, const Lettering& style);
/// Three white streaks ending at (x, y), for speed.
void speedLines(cairo_t* cr, double x, double y, double len, double degrees);
/// A hand with the index finger pointing down, fingertip at (x, y).
void hand(cairo_t* cr, double x, double y, double scale);
/// Rings on the screen under a fingertip; strength 0..1.
void ripple(cairo_t* cr, double x, double y, double strength);
/// A rounded panel with a white rim and a soft shadow.
void panel(cairo_t* cr, double x, double y, double w, double h, uint32_t fill, double alpha);
/// Centred lines of plain text, the first baseline at `top`.
void paragraph(cairo_t* cr, const std::vector<std::string>& lines, double size, double cx, double top, double gap,
               uint32_t rgb);
/// A chequered "START" banner on two posts standing on the ground at groundY.
void startBanner(cairo_t* cr, double x, double groundY);
/// A red stopwatch showing no time left.
void stopwatch(cairo_t* cr, double cx, double cy, double r);
/// Scattered paper confetti in a rectangle.
void confetti(cairo_t* cr, unsigned seed, int count, double x0, double y0, double x1, double y1);

}  // namespace assetgen
