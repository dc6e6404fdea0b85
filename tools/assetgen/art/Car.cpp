/*
 * Draws the car in its own fixed units, about 60 wide, and leaves size, place and tilt to the
 * transform the caller has set. The layers go from back to front: body, wheel arches and stripe
 * clipped to the body, outline, window with driver, trim, and the wheels last. The turn of the
 * wheels is the one thing that differs between calls.
 */
#include <cmath>

#include "tools/assetgen/Paint.h"
#include "tools/assetgen/art/Props.h"

// The player's car: a red buggy whose front wheel sits where the game puts
// the body's centre (three quarters along, a third up).

namespace assetgen {
namespace {

constexpr double kRad = M_PI / 180.0;

// Takes turn in degrees. Tyre and rim are painted before the rotation, so their highlights stay at
// the upper left while the spokes turn. With four spokes a quarter turn looks the same as none, so
// a rolling animation needs only angles from 0 to 90.
void wheel(cairo_t* cr, double cx, double cy, double r, double turn) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    setRadial(cr, -r * 0.3, -r * 0.3, r * 0.1, 0, 0, r, {{0, 0x4a4a4a}, {1, 0x1a1a1a}});
    fillOutline(cr, 0x0a0a0a, 1.0);
    double rim = r * 0.58;
    cairo_arc(cr, 0, 0, rim, 0, 2 * M_PI);
    setRadial(cr, -rim * 0.35, -rim * 0.4, rim * 0.1, 0, 0, rim, {{0, 0xffffff}, {0.6, 0xd5d9de}, {1, 0x8c939b}});
    fillOutline(cr, 0x3a3f45, 0.7);
    cairo_rotate(cr, turn * kRad);
    setColor(cr, 0x4c535b);
    cairo_set_line_width(cr, rim * 0.32);
    for (int k = 0; k < 4; ++k) {
        double a = k * M_PI / 2;
        // Spokes run from 0.25 to 0.8 of the rim's radius. The hub painted afterwards has radius
        // 0.3 and hides their inner ends.
        cairo_move_to(cr, std::cos(a) * rim * 0.25, std::sin(a) * rim * 0.25);
        cairo_line_to(cr, std::cos(a) * rim * 0.8, std::sin(a) * rim * 0.8);
    }
    cairo_stroke(cr);
    cairo_arc(cr, 0, 0, rim * 0.3, 0, 2 * M_PI);
    setColor(cr, 0xe8262a);
    fillOutline(cr, 0x3a3f45, 0.5);
    cairo_restore(cr);
}

// Starts with a new path and only builds the outline, because drawCar needs it twice.
void bodyPath(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 5, 27);
    cairo_curve_to(cr, 2.0, 26.5, 1.6, 20, 2.8, 17.5);
    cairo_curve_to(cr, 3.6, 15, 6, 13.4, 9, 13.2);
    cairo_line_to(cr, 13.5, 13);
    cairo_curve_to(cr, 14.5, 8, 16, 4.6, 20, 4.2);
    cairo_line_to(cr, 30, 4.0);
    cairo_curve_to(cr, 33, 4.0, 35, 6.5, 39.5, 12.6);
    cairo_curve_to(cr, 45, 12.8, 51, 13.2, 54.5, 14.6);
    cairo_curve_to(cr, 58, 16, 59.4, 19, 59.2, 22.5);
    cairo_curve_to(cr, 59, 25.5, 58, 27, 55, 27.2);
    cairo_close_path(cr);
}

}  // namespace

void drawCar(cairo_t* cr, double wheelTurn) {
    // Pairs with the last restore, so the round joins and other settings do not leak into the
    // caller's drawing.
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    bodyPath(cr);
    setLinear(cr, 0, 4, 0, 27, {{0, 0xff7a5c}, {0.35, 0xf0302c}, {0.75, 0xc81c20}, {1, 0x8e1014}});
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // Wheel arches cut into the body's lower edge.
    for (double wx : {15.0, 45.0}) {
        // Without a new sub-path cairo would join the second circle to the first with a line. The
        // radius 11.2 leaves a dark gap of 1.6 around a wheel of 9.6.
        cairo_new_sub_path(cr);
        cairo_arc(cr, wx, 24, 11.2, 0, 2 * M_PI);
    }
    setColor(cr, 0x5a0c0e);
    cairo_fill(cr);
    // Sill stripe.
    cairo_rectangle(cr, 0, 22.3, 60, 1.4);
    setColor(cr, 0xffffff, 0.85);
    cairo_fill(cr);
    cairo_restore(cr);
    // The path is built again because cairo_clip used it up. The outline waits until the clip is
    // gone, which would otherwise cut off its outer half, and so also lies over the arches and
    // stripe.
    bodyPath(cr);
    setColor(cr, 0x3c0a0a);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);

    // Window with the driver in a yellow helmet.
    cairo_new_path(cr);
    cairo_move_to(cr, 16.0, 12.6);
    cairo_curve_to(cr, 16.8, 9, 17.8, 6.6, 20.6, 6.4);
    cairo_line_to(cr, 29.6, 6.2);
    cairo_curve_to(cr, 31.8, 6.2, 33.6, 8.2, 36.6, 12.6);
    cairo_close_path(cr);
    setLinear(cr, 0, 6, 0, 12.6, {{0, 0xd9f4ff}, {1, 0x6fb8e6}});
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    // The helmet's circle reaches down to y = 15.5, but the clip ends it at the window's lower
    // edge, 12.6, so the driver seems to sit behind the door.
    cairo_arc(cr, 25.5, 11.2, 4.3, 0, 2 * M_PI);
    setLinear(cr, 0, 7, 0, 15, {{0, 0xffe14d}, {1, 0xf0a400}});
    fillOutline(cr, 0x6a4500, 0.7);
    cairo_new_path(cr);
    cairo_move_to(cr, 26.5, 9.6);
    cairo_curve_to(cr, 29.5, 9.2, 30.3, 11.5, 29.4, 12.6);
    cairo_line_to(cr, 26.2, 12.6);
    cairo_close_path(cr);
    setColor(cr, 0x2b3a55);
    cairo_fill(cr);
    // Reflection across the glass.
    cairo_move_to(cr, 30, 6);
    cairo_line_to(cr, 33.5, 6);
    cairo_line_to(cr, 28, 13);
    cairo_line_to(cr, 24.5, 13);
    cairo_close_path(cr);
    setColor(cr, 0xffffff, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
    setColor(cr, 0x3c0a0a);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);

    // Highlights along the roof, hood and rear deck.
    cairo_set_line_width(cr, 1.1);
    setColor(cr, 0xffffff, 0.6);
    cairo_move_to(cr, 19.5, 5.6);
    cairo_line_to(cr, 29, 5.4);
    // Each move starts a separate line; the single stroke below paints all three highlights.
    cairo_move_to(cr, 41, 14.2);
    cairo_curve_to(cr, 46, 14.3, 50, 14.7, 53.5, 15.9);
    cairo_move_to(cr, 4.5, 17.8);
    cairo_curve_to(cr, 5.5, 15.6, 7.5, 14.7, 11.5, 14.6);
    cairo_stroke(cr);

    // A white star on the door.
    starPath(cr, 27.5, 18.2, 3.6, 1.6, 5);
    setColor(cr, 0xffffff);
    fillOutline(cr, 0x7a1010, 0.5);
    // Head and tail lights, exhaust.
    cairo_save(cr);
    cairo_translate(cr, 57.4, 18.4);
    cairo_scale(cr, 1.3, 1.8);
    cairo_arc(cr, 0, 0, 1.1, 0, 2 * M_PI);
    // The scale is dropped before the outline is drawn, so the line keeps an even width around the
    // ellipse.
    cairo_restore(cr);
    setColor(cr, 0xfff3a0);
    fillOutline(cr, 0x7a4a00, 0.5);
    roundedRect(cr, 1.6, 17.2, 2.2, 3.2, 0.8);
    setColor(cr, 0xffb02e);
    fillOutline(cr, 0x5a1a00, 0.4);
    roundedRect(cr, 0.3, 24.2, 3.6, 1.8, 0.8);
    setColor(cr, 0x8a9098);
    fillOutline(cr, 0x2a2a2a, 0.4);

    // The wheels share their centres with the arches, x = 15 and 45 at y = 24; moving one means
    // moving the other.
    wheel(cr, 15, 24, 9.6, wheelTurn);
    wheel(cr, 45, 24, 9.6, wheelTurn);
    cairo_restore(cr);
}

}  // namespace assetgen
