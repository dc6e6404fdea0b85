/*
 * Draws small picture pieces straight onto a Cairo context: a car and props set down by an anchor
 * point, light and motion effects, a pointing hand, panels and text. The placing functions stack
 * translate, rotate, scale and an anchor shift, then let the prop code draw in its own units.
 * Nothing is kept between calls except what stays set on the context, such as source, line width
 * and font, so a caller should set these again before its own strokes or text. A path left pending
 * by the caller can join the first shape, so start with an empty one.
 */
#include "tools/assetgen/art/PictureParts.h"

#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Random.h"
#include "tools/assetgen/art/Props.h"

namespace assetgen {

void carAt(cairo_t* cr, double x, double y, double scale, double degrees, double wheelTurn) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, degrees * M_PI / 180);
    cairo_scale(cr, scale, scale);
    // Cairo applies the last transform first: this shift puts the point at 75% of the car's width
    // and 66.7% of its height on the origin, so the scale and rotation above turn about that point
    // and it lands on (x, y).
    cairo_translate(cr, -0.75 * kCarW, -(1 - 0.333) * kCarH);
    drawCar(cr, wheelTurn);
    cairo_restore(cr);
}

// draw is a plain function pointer, so a lambda that captures cannot be passed. It must paint in a
// box from (0, 0) to (w, h), because the centring below relies on that.
void propAt(cairo_t* cr, double cx, double cy, double w, double h, double scale, double degrees,
            void (*draw)(cairo_t* cr)) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, degrees * M_PI / 180);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -w / 2, -h / 2);
    draw(cr);
    cairo_restore(cr);
}

void coinAt(cairo_t* cr, double cx, double cy, double scale) {
    propAt(cr, cx, cy, kCoinSize, kCoinSize, scale, 0, drawCoin);
}

void sun(cairo_t* cr, double cx, double cy, double r) {
    // Sixteen wedges, 22.5 degrees apart and 0.18 radians wide, gather in one path so that a
    // single gradient fades them all. Rays, halo and disc are painted in that order, since the
    // disc has to cover the point where the wedges meet. With r = 34 the rays reach 108.8 and the
    // halo 54.4.
    for (int i = 0; i < 16; ++i) {
        double a = i * M_PI / 8;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r * 3.2, a - 0.09, a + 0.09);
        cairo_close_path(cr);
    }
    setRadial(cr, cx, cy, r, cx, cy, r * 3.2, {{0, 0xfff8c0, 0.5}, {1, 0xfff8c0, 0.0}});
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 1.6, 0, 2 * M_PI);
    setRadial(cr, cx, cy, r * 0.8, cx, cy, r * 1.6, {{0, 0xfff6b0, 0.7}, {1, 0xfff6b0, 0.0}});
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // The inner circle sits up and to the left of the centre, which moves the bright spot there
    // and makes the disc look round.
    setRadial(cr, cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r, {{0, 0xfffbe0}, {1, 0xffd84a}});
    cairo_fill(cr);
}

void bouncyTitle(cairo_t* cr, const std::string& text, double size, double cx, double cy, const Lettering& style) {
    // The extra 6% of the size goes between glyphs only, hence one gap fewer than glyphs: 8
    // letters at size 82 get 7 gaps of 4.92 points.
    double total = textWidth(cr, text, size) + size * 0.06 * (text.size() - 1);
    double x = cx - total / 2;
    for (size_t i = 0; i < text.size(); ++i) {
        // The text is cut byte by byte, so it must use single-byte characters such as ASCII; a
        // longer UTF-8 sequence would be split.
        std::string ch(1, text[i]);
        // Set again on each turn, so the measurement does not depend on the font drawLettering
        // leaves behind.
        cairo_set_font_face(cr, displayFont());
        cairo_set_font_size(cr, size);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, ch.c_str(), &ext);
        double gx = x + ext.x_bearing + ext.width / 2;
        // The wave moves 0.9 radians per glyph, about seven glyphs to a full bob, and shifts by at
        // most 7% of the size, or 5.74 points at size 82. The tilt below runs 1.2 radians ahead of
        // it and stays within 0.06 radians.
        double gy = cy + std::sin(i * 0.9) * size * 0.07;
        cairo_save(cr);
        cairo_translate(cr, gx, gy);
        cairo_rotate(cr, std::sin(i * 0.9 + 1.2) * 0.06);
        // Each glyph centred on its own ink box, lined up by the baseline.
        drawLettering(cr, ch, size, 0, ext.y_bearing + ext.height / 2 + size * 0.36, style);
        cairo_restore(cr);
        x += ext.x_advance + size * 0.06;
    }
}

void speedLines(cairo_t* cr, double x, double y, double len, double degrees) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, degrees * M_PI / 180);
    setColor(cr, 0xffffff, 0.85);
    cairo_set_line_width(cr, 3);
    for (int i = 0; i < 3; ++i) {
        // The streaks lie at -10, 0 and 10 and share their right end at x = 0, which is also the
        // pivot of the rotation. The outer two have 70% of the length: 46 gives 32.2.
        double dy = (i - 1) * 10, l = len * (i == 1 ? 1 : 0.7);
        cairo_move_to(cr, -l, dy);
        cairo_line_to(cr, 0, dy);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void hand(cairo_t* cr, double x, double y, double scale) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    // The pieces are outlined together, then filled together, so they merge
    // into one outline.
    auto pieces = [&]() {
        cairo_new_path(cr);
        roundedRect(cr, -7.5, -46, 15, 46, 7.5);                  // index finger
        roundedRect(cr, -11, -80, 48, 44, 15);                    // back of the hand
        for (double k : {0.0, 1.0, 2.0}) {                       // curled fingers
            cairo_new_sub_path(cr);
            cairo_arc(cr, 14 + k * 10.5, -38.5 + k * 0.8, 7, 0, 2 * M_PI);
        }
        // The thumb is a unit circle stretched to 7 by 13. Restoring drops the stretch but keeps
        // the path, so the later stroke has an even width.
        cairo_save(cr);                                           // thumb
        cairo_translate(cr, -13, -52);
        cairo_rotate(cr, 0.45);
        cairo_scale(cr, 7, 13);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    };
    // The stroke uses up the path, so the pieces are built twice. The fill then hides the inner
    // half of the 5-point stroke and the lines where pieces overlap, leaving a 2.5-point rim
    // outside.
    pieces();
    setColor(cr, 0x6a3a1a);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    pieces();
    setLinear(cr, -20, 0, 40, 0, {{0, 0xffe2c8}, {1, 0xf2b48a}});
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    // Knuckle lines, the nail and the cuff.
    setColor(cr, 0x6a3a1a, 0.75);
    cairo_set_line_width(cr, 1.8);
    // These lines fall between the curled fingers, whose centres are at x = 14, 24.5 and 35.
    for (double k : {0.0, 1.0}) {
        cairo_move_to(cr, 19.5 + k * 10.5, -36);
        cairo_line_to(cr, 19.5 + k * 10.5, -42);
    }
    cairo_move_to(cr, -4, -24);
    cairo_line_to(cr, 4, -24);
    cairo_stroke(cr);
    roundedRect(cr, -4.5, -9, 9, 8, 3);
    setColor(cr, 0xffffff, 0.6);
    cairo_fill(cr);
    // The cuff ends at y = -76 and the hand begins at -80, so drawing it last hides the seam.
    roundedRect(cr, -16, -102, 58, 26, 8);
    setLinear(cr, 0, -102, 0, -76, {{0, 0x5aa0ff}, {1, 0x2a5ad0}});
    fillOutline(cr, 0x0b2a5e, 2.4);
    cairo_restore(cr);
}

void ripple(cairo_t* cr, double x, double y, double strength) {
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1, 0.45);
        cairo_arc(cr, 0, 0, 12 + i * 9, 0, 2 * M_PI);
        // Undoing the 0.45 squash before the stroke keeps the ring 3 points wide all round. The
        // radii are 12, 21 and 30, with 0.9, 0.65 and 0.4 of the strength as opacity.
        cairo_restore(cr);
        setColor(cr, 0xffffff, strength * (0.9 - i * 0.25));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

void panel(cairo_t* cr, double x, double y, double w, double h, uint32_t fill, double alpha) {
    // The shadow lies under the whole panel, 4 points lower, so it also darkens a face whose alpha
    // is below 1.
    roundedRect(cr, x, y + 4, w, h, 18);
    setColor(cr, 0x000000, 0.18);
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h, 18);
    setColor(cr, fill, alpha);
    fillOutline(cr, 0xffffff, 4, 0.95);
}

void paragraph(cairo_t* cr, const std::vector<std::string>& lines, double size, double cx, double top, double gap,
               uint32_t rgb) {
    cairo_set_font_face(cr, displayFont());
    cairo_set_font_size(cr, size);
    for (size_t i = 0; i < lines.size(); ++i) {
        cairo_text_extents_t ext;
        cairo_text_extents(cr, lines[i].c_str(), &ext);
        // Lines are centred by their advance and are not wrapped, so the caller must break the
        // text to fit. With top 106 and gap 28 the baselines are 106 and 134; an empty list draws
        // nothing.
        cairo_move_to(cr, cx - ext.x_advance / 2, top + i * gap);
        setColor(cr, rgb);
        cairo_show_text(cr, lines[i].c_str());
    }
}

void startBanner(cairo_t* cr, double x, double groundY) {
    for (double px : {x - 46, x + 46}) {
        // The posts reach 2 points below groundY, so no gap shows at their feet.
        roundedRect(cr, px - 3, groundY - 120, 6, 122, 2);
        setLinear(cr, px - 3, 0, px + 3, 0, {{0, 0x8a939c}, {0.4, 0xf4f7fa}, {1, 0x6a737c}});
        fillOutline(cr, 0x2a2f35, 1.5);
    }
    roundedRect(cr, x - 58, groundY - 128, 116, 34, 6);
    setColor(cr, 0xffffff);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // Fifteen columns of 8 make 120 points on a 116-point board, and the squares would also cover
    // its round corners, so they are clipped. The clip uses up the path, which is why the board is
    // built again for its rim.
    cairo_clip(cr);
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 4; ++j)
            if ((i + j) % 2 == 0) cairo_rectangle(cr, x - 58 + i * 8, groundY - 128 + j * 8.5, 8, 8.5);
    setColor(cr, 0x1c1c22);
    cairo_fill(cr);
    cairo_restore(cr);
    roundedRect(cr, x - 58, groundY - 128, 116, 34, 6);
    setColor(cr, 0x15151a);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    roundedRect(cr, x - 36, groundY - 122, 72, 22, 5);
    setColor(cr, 0xe8262a);
    fillOutline(cr, 0x4a0a0a, 1.5);
    Lettering style;
    style.outline = 0x4a0a0a;
    style.outlineWidth = 1.2;
    style.shadowAlpha = 0;
    drawLettering(cr, "START", 14, x, groundY - 111, style);
}

void stopwatch(cairo_t* cr, double cx, double cy, double r) {
    // The button ends 1.02 r above the centre, and the case's outline reaches up to meet it: with
    // r = 46 that is 46.9 against 48.
    roundedRect(cr, cx - r * 0.18, cy - r * 1.32, r * 0.36, r * 0.3, r * 0.06);
    setColor(cr, 0x9aa2ac);
    fillOutline(cr, 0x2a2f35, 3);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setLinear(cr, 0, cy - r, 0, cy + r, {{0, 0xff7a5c}, {1, 0xc01818}});
    fillOutline(cr, 0x3a0a0a, 4);
    cairo_arc(cr, cx, cy, r * 0.8, 0, 2 * M_PI);
    setColor(cr, 0xffffff);
    fillOutline(cr, 0x3a0a0a, 2.5);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        cairo_move_to(cr, cx + std::cos(a) * r * 0.66, cy + std::sin(a) * r * 0.66);
        cairo_line_to(cr, cx + std::cos(a) * r * 0.74, cy + std::sin(a) * r * 0.74);
    }
    setColor(cr, 0x3a3a3a);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_move_to(cr, cx, cy);
    // The hand points straight up to twelve. The hub comes last to cover its root.
    cairo_line_to(cr, cx, cy - r * 0.6);
    setColor(cr, 0xd01818);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.08, 0, 2 * M_PI);
    setColor(cr, 0x3a3a3a);
    cairo_fill(cr);
}

void confetti(cairo_t* cr, unsigned seed, int count, double x0, double y0, double x1, double y1) {
    static const uint32_t kColours[] = {0xff4a4a, 0xffd23a, 0x4ad06a, 0x4aa0ff, 0xc06aff, 0xff8a2a};
    Random rng(seed);
    for (int i = 0; i < count; ++i) {
        // The order of these draws, with the colour drawn after them, fixes the pattern for a
        // seed; moving one changes the whole picture. Half a turn is enough, as a rectangle looks
        // the same after 180 degrees.
        double x = rng.range(x0, x1), y = rng.range(y0, y1), a = rng.range(0, M_PI);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, a);
        cairo_rectangle(cr, -4, -2, 8, 4);
        cairo_restore(cr);
        // The bound 6 must match the number of colours in the table.
        setColor(cr, kColours[rng.below(6)], 0.9);
        cairo_fill(cr);
    }
}

}  // namespace assetgen
