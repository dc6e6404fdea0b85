/*
 * Draws the frames through functions that all take just a Canvas. Some only pass its cairo
 * context, and where needed its size, on to the shared props, fixing the wheel angle, seed or fill
 * state that sets one frame apart. The others build their picture here from layers: lay a path,
 * set a colour or gradient, then fill or stroke it. Later layers cover earlier ones, so the order
 * of the steps matters.
 */
#include <cmath>

#include "tools/assetgen/Paint.h"
#include "tools/assetgen/art/Art.h"

// The frames of the sprite sheet "main.png", each in its own w x h box.

namespace assetgen {

// The wheels have four spokes, so four steps of 22.5 degrees make one turn
// of the pattern and the animation loops smoothly.
void drawCar0(Canvas& c) { drawCar(c.cr(), 0); }
// Frames 1 to 4 form the loop: the step after 67.5 is 90 degrees, which looks like 0 on four
// spokes. Frame 0 is the same picture as this one.
void drawCar1(Canvas& c) { drawCar(c.cr(), 0); }
void drawCar2(Canvas& c) { drawCar(c.cr(), 22.5); }
void drawCar3(Canvas& c) { drawCar(c.cr(), 45); }
void drawCar4(Canvas& c) { drawCar(c.cr(), 67.5); }
void drawCoinFrame(Canvas& c) { drawCoin(c.cr()); }
void drawFlagFrame(Canvas& c) { drawFlag(c.cr()); }
void drawRocketFrame(Canvas& c) { drawRocket(c.cr()); }
void drawBlockFrame(Canvas& c) { drawStoneBlock(c.cr()); }
// The two chunk frames differ in their seeds and take their size from the canvas, so changing a
// seed changes the outline of the piece.
void drawStandBreak(Canvas& c) { drawStoneChunk(c.cr(), c.width(), c.height(), 7); }
void drawStoneBreak(Canvas& c) { drawStoneChunk(c.cr(), c.width(), c.height(), 11); }
void drawBlockDust(Canvas& c) { drawDust(c.cr(), c.width(), c.height()); }
void drawStarEmpty(Canvas& c) { drawStar(c.cr(), false); }
void drawStarFill(Canvas& c) { drawStar(c.cr(), true); }
void drawLockFrame(Canvas& c) { drawLock(c.cr()); }

void drawCross(Canvas& c) {
    cairo_t* cr = c.cr();
    // The width serves for both directions, so the cross is always square. The margin of 4 leaves
    // room for the round caps, which reach 3.5 points beyond the line ends.
    const double w = c.width(), m = 4;
    cairo_move_to(cr, m, m);
    cairo_line_to(cr, w - m, w - m);
    cairo_move_to(cr, w - m, m);
    cairo_line_to(cr, m, w - m);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 7);
    setColor(cr, 0x4a0a0a);
    // Keeps the path for the narrower red stroke on top, which leaves a dark rim of (7 - 4.4) / 2
    // = 1.3 points on each side.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 4.4);
    setLinear(cr, 0, 0, 0, w, {{0, 0xff6a50}, {1, 0xd01818}});
    cairo_stroke(cr);
}

void drawProgressBar(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    roundedRect(cr, 1, 1, w - 2, h - 2, (h - 2) / 2);
    setLinear(cr, 0, 1, 0, h - 1, {{0, 0x1a2636, 0.55}, {1, 0x0a121c, 0.45}});
    fillOutline(cr, 0xffffff, 1.6, 0.9);
    // A dashed centre line, like a road.
    cairo_set_line_width(cr, 1.4);
    const double dash[] = {5, 4};
    cairo_set_dash(cr, dash, 2, 0);
    // Round caps would lengthen each dash by 0.7 points at both ends and shrink the gaps from 4 to
    // 2.6.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Starts and stops 2 points inside the straight part, clear of the rounded ends.
    cairo_move_to(cr, h / 2 + 2, h / 2);
    cairo_line_to(cr, w - h / 2 - 2, h / 2);
    setColor(cr, 0xffe680, 0.9);
    cairo_stroke(cr);
}

void drawPipe(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // Shades across the given span, dark at both edges and brightest at 30 percent, so a flat
    // shape looks like a tube. Each part passes its own edges, which keeps the highlight in
    // proportion to its width.
    auto metal = [&](double x0, double x1) {
        setLinear(cr, x0, 0, x1, 0, {{0, 0x4f5963}, {0.3, 0xdfe6ec}, {0.55, 0xaeb8c2}, {1, 0x49525c}});
    };
    roundedRect(cr, 3.5, 6, w - 7, h - 7, 2);
    metal(3.5, w - 3.5);
    fillOutline(cr, 0x262c32, 1.0);
    // The rings sit at fixed heights and do not follow h: the last one ends at 130, so the box
    // must be taller than that to show it whole.
    for (double y : {30.0, 80.0, 125.0}) {
        roundedRect(cr, 2, y, w - 4, 5, 1.5);
        metal(2, w - 2);
        fillOutline(cr, 0x262c32, 0.9);
    }
    // Cap.
    roundedRect(cr, 1.5, 1.5, w - 3, 7, 3);
    // Painted last because the cap, from 1.5 to 8.5, overlaps the top of the shaft, which starts
    // at 6.
    metal(1.5, w - 1.5);
    fillOutline(cr, 0x262c32, 1.0);
}

void drawMainBar(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    roundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
    setLinear(cr, 0, 2, 0, h - 2, {{0, 0x2c4a7a, 0.78}, {1, 0x16284a, 0.78}});
    fillOutline(cr, 0xffffff, 2.6, 0.9);
    // A gloss strip along the upper part; its radius is half its height, so its ends are fully
    // round.
    roundedRect(cr, 10, 5.5, w - 20, h * 0.32, h * 0.16);
    setLinear(cr, 0, 5, 0, 5 + h * 0.32, {{0, 0xffffff, 0.35}, {1, 0xffffff, 0.05}});
    cairo_fill(cr);
}

void drawClearStamp(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // With the origin in the middle, the banner turns about its own centre and side = -1 or 1
    // mirrors the ribbon ends.
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, -7 * M_PI / 180);
    // A ribbon banner with folded ends.
    const double bw = 116, bh = 38;
    for (int side : {-1, 1}) {
        // Each end starts 10 points inside the banner, which is painted later and hides the joint.
        // For side = 1 the end runs from x = 48 to 67, with a notch cut back to 61.
        cairo_move_to(cr, side * (bw / 2 - 10), -bh / 2 + 10);
        cairo_line_to(cr, side * (bw / 2 + 9), -bh / 2 + 10);
        cairo_line_to(cr, side * (bw / 2 + 3), 0 + 10);
        cairo_line_to(cr, side * (bw / 2 + 9), bh / 2 + 10);
        cairo_line_to(cr, side * (bw / 2 - 10), bh / 2 + 10);
        cairo_close_path(cr);
        setColor(cr, 0x12803a);
        fillOutline(cr, 0x07351a, 1.6);
    }
    roundedRect(cr, -bw / 2, -bh / 2, bw, bh, 6);
    setLinear(cr, 0, -bh / 2, 0, bh / 2, {{0, 0x5be37a}, {1, 0x18a346}});
    fillOutline(cr, 0x07351a, 2.0);
    roundedRect(cr, -bw / 2 + 4, -bh / 2 + 4, bw - 8, bh - 8, 4);
    setColor(cr, 0xffffff, 0.6);
    cairo_set_line_width(cr, 1.2);
    const double dash[] = {3, 2.5};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    // Back to solid lines, so that no stroke made for the lettering comes out dashed.
    cairo_set_dash(cr, nullptr, 0, 0);
    Lettering style;
    style.top = 0xffffff;
    style.bottom = 0xfff2a8;
    style.outline = 0x0a4a22;
    style.outlineWidth = 2.4;
    style.shadowAlpha = 0.3;
    style.shadowOffset = 1.5;
    drawLettering(cr, "CLEAR!", 25, 0, 0, style);
}

}  // namespace assetgen
