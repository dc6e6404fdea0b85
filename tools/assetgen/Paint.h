#pragma once

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

/// One colour stop of a gradient: offset 0..1, 0xRRGGBB, alpha.
struct Stop {
    double offset = 0;
    uint32_t rgb = 0;
    double alpha = 1;
};

void setColor(cairo_t* cr, uint32_t rgb, double alpha = 1.0);
void setColor(cairo_t* cr, const Rgba& c);
/// Linear gradient from (x0, y0) to (x1, y1) as the source.
void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops);
/// Radial gradient between two circles as the source.
void setRadial(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
               std::initializer_list<Stop> stops);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
/// A star with `points` tips; rotation 0 puts a tip straight up.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation = 0);
/// Fills the current path with the source, then strokes it in `outline` (width in points).
void fillOutline(cairo_t* cr, uint32_t outline, double width, double alpha = 1.0);

/// The display font, loaded once before any thread starts; cairo guards the face.
bool loadFont(const std::string& path);
cairo_font_face_t* displayFont();

/// Adds the outline of `text` to the path, its ink box centred on (cx, cy).
void textPath(cairo_t* cr, const std::string& text, double size, double cx, double cy);
/// Ink width of `text` at `size` points.
double textWidth(cairo_t* cr, const std::string& text, double size);

/// Cartoon lettering: a soft drop shadow, a thick outline, a vertical
/// gradient fill and a thin light rim at the top.
struct Lettering {
    uint32_t top = 0xffffff;
    uint32_t bottom = 0xffffff;
    uint32_t outline = 0x000000;
    double outlineWidth = 3;
    double shadowAlpha = 0.35;
    double shadowOffset = 2;
};
void drawLettering(cairo_t* cr, const std::string& text, double size, double cx, double cy, const Lettering& style);

}  // namespace assetgen
