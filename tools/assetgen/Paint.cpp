/*
 * Sets cairo sources, builds paths and draws lettering for the asset artwork. The colour and
 * gradient setters replace the context's source, the shape helpers append to its path, and
 * drawLettering combines both. Text relies on one process-wide font face, so loadFont has to
 * succeed before text is drawn or measured.
 */
#include "tools/assetgen/Paint.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace assetgen {
namespace {

// The FreeType face has to outlive gFont, because cairo uses it without taking ownership.
FT_Library gFreetype = nullptr;
FT_Face gFace = nullptr;
cairo_font_face_t* gFont = nullptr;

void addStops(cairo_pattern_t* p, std::initializer_list<Stop> stops) {
    for (const Stop& s : stops) {
        Rgba c = hex(s.rgb, s.alpha);
        cairo_pattern_add_color_stop_rgba(p, s.offset, c.r, c.g, c.b, c.a);
    }
}

}  // namespace

void setColor(cairo_t* cr, uint32_t rgb, double alpha) { setColor(cr, hex(rgb, alpha)); }

void setColor(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    addStops(p, stops);
    cairo_set_source(cr, p);
    // The context keeps its own reference once the pattern is its source, so only the local one is
    // dropped here.
    cairo_pattern_destroy(p);
}

void setRadial(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
               std::initializer_list<Stop> stops) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1);
    addStops(p, stops);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Caps the radius at half the shorter side: a 40 by 10 box asked for radius 8 gets 5, so
    // opposite arcs meet instead of crossing.
    r = std::fmin(r, std::fmin(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate every pi / points, 36 degrees for five points. Minus pi / 2
        // points up because cairo's y grows downwards.
        double a = rotation - M_PI / 2 + i * M_PI / points;
        double r = (i % 2 == 0) ? outer : inner;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void fillOutline(cairo_t* cr, uint32_t outline, double width, double alpha) {
    // Keeping the path lets the same shape be stroked next; the stroke is centred on the edge, so
    // half its width covers the fill.
    cairo_fill_preserve(cr);
    setColor(cr, outline, alpha);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

bool loadFont(const std::string& path) {
    if (gFont) return true;
    if (FT_Init_FreeType(&gFreetype) != 0) return false;
    if (FT_New_Face(gFreetype, path.c_str(), 0, &gFace) != 0) return false;
    gFont = cairo_ft_font_face_create_for_ft_face(gFace, 0);
    return cairo_font_face_status(gFont) == CAIRO_STATUS_SUCCESS;
}

cairo_font_face_t* displayFont() { return gFont; }

void textPath(cairo_t* cr, const std::string& text, double size, double cx, double cy) {
    cairo_set_font_face(cr, gFont);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Subtracting the bearings centres the ink, not the pen position: with cy 20, y_bearing -10
    // and height 10 the baseline lands at 25 and the ink spans 15 to 25.
    cairo_move_to(cr, cx - ext.x_bearing - ext.width / 2, cy - ext.y_bearing - ext.height / 2);
    cairo_text_path(cr, text.c_str());
}

double textWidth(cairo_t* cr, const std::string& text, double size) {
    cairo_set_font_face(cr, gFont);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    return ext.width;
}

void drawLettering(cairo_t* cr, const std::string& text, double size, double cx, double cy, const Lettering& s) {
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_text_extents_t ext;
    cairo_set_font_face(cr, gFont);
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, text.c_str(), &ext);
    double top = cy - ext.height / 2, bottom = cy + ext.height / 2;
    if (s.shadowAlpha > 0) {
        cairo_new_path(cr);
        textPath(cr, text, size, cx + s.shadowOffset * 0.6, cy + s.shadowOffset);
        setColor(cr, 0x000000, s.shadowAlpha);
        cairo_set_line_width(cr, s.outlineWidth * 2);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    textPath(cr, text, size, cx, cy);
    setColor(cr, s.outline);
    // Half of the stroke falls inside the glyph and is covered by the gradient fill, so doubling
    // the width leaves outlineWidth showing outside.
    cairo_set_line_width(cr, s.outlineWidth * 2);
    cairo_stroke_preserve(cr);
    setLinear(cr, 0, top, 0, bottom, {{0, s.top}, {1, s.bottom}});
    cairo_fill_preserve(cr);
    // Gloss on the upper half of every glyph.
    cairo_clip(cr);
    // The glyphs are now the clip, so painting touches only the letters; the white fades out at cy
    // and stays transparent below.
    setLinear(cr, 0, top, 0, cy, {{0, 0xffffff, 0.55}, {1, 0xffffff, 0.0}});
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
}

}  // namespace assetgen
