/*
 * Paints award badges from back to front: ribbon first, then a metal shape with a dark edge, a
 * face or wreath on it, the emblem, and a patch of gloss last. The helpers all work in the same
 * fixed box around kC and kMy, so a badge is mostly a choice of outline, Metal and emblem. A face
 * usually takes the metal's gradient reversed, which makes it look sunken inside a raised border.
 * The light ring and the lettering stand apart from this and place themselves from the canvas's
 * own size.
 */
#include <cmath>

#include "tools/assetgen/Paint.h"
#include "tools/assetgen/art/Art.h"

// The six promotion badges, the ring of light behind a new badge and the
// "Promoted!" lettering. The badges have six different outlines so that they
// stay distinct as the black silhouettes of badges not yet earned.

namespace assetgen {
namespace {

constexpr double kC = 60;   // centre x of the 120 x 120 box
// Lies below the middle of the box to leave room for the ribbon: a medal of radius 42 spans y 30
// to 114.
constexpr double kMy = 72;  // centre y of the medal

// Colours as 0xRRGGBB: light, mid and dark are gradient stops, and edge is the outline.
struct Metal {
    uint32_t light, mid, dark, edge;
};
const Metal kBronze = {0xffd0a0, 0xd0813c, 0x8a4a1a, 0x4a2408};
const Metal kSilver = {0xffffff, 0xc4ccd6, 0x7a8490, 0x2e3640};
const Metal kGoldM = {0xfff4a0, 0xf5bc1c, 0xb87400, 0x5a3400};

// Must run before the medal, which covers the bands' lower ends at y = 50. For side = 1 the band
// runs from x 68..90 at the top to 52..72 at the bottom; its mirror image ends at 48..68, so the
// two cross in the middle and the right one lies on top.
void ribbon(cairo_t* cr, uint32_t a, uint32_t b) {
    for (int side : {-1, 1}) {
        cairo_move_to(cr, kC + side * 8, 0.5);
        cairo_line_to(cr, kC + side * 30, 0.5);
        cairo_line_to(cr, kC + side * 12, 50);
        cairo_line_to(cr, kC - side * 8, 50);
        cairo_close_path(cr);
        setColor(cr, a);
        cairo_fill_preserve(cr);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        cairo_new_path(cr);
        // Follows the middle of the band: 79 is halfway between 68 and 90, and 62 halfway between
        // 52 and 72. The clip trims the stripe's ends to the band.
        cairo_move_to(cr, kC + side * 19, 0);
        cairo_line_to(cr, kC + side * 2, 50);
        setColor(cr, b);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        // Shade where the ribbon goes behind the medal.
        cairo_rectangle(cr, kC - 32, 34, 64, 16);
        setLinear(cr, 0, 34, 0, 50, {{0, 0x000000, 0.0}, {1, 0x000000, 0.35}});
        cairo_fill(cr);
        cairo_restore(cr);
        setColor(cr, 0x000000, 0.55);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }
}

// Runs from the upper left to the lower right, so top and bottom should be the shape's own limits;
// otherwise the light or dark end of the metal falls outside it.
void metalFill(cairo_t* cr, const Metal& m, double top, double bottom) {
    setLinear(cr, kC - 40, top, kC + 40, bottom, {{0, m.light}, {0.45, m.mid}, {1, m.dark}});
}

// The ellipse is a unit circle built under a scaled, tilted transform. Cairo fixes path points as
// they are added, so the shape survives the restore and can be filled afterwards.
void shine(cairo_t* cr, double x, double y, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -0.6);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setColor(cr, 0xffffff, 0.55);
    cairo_fill(cr);
}

/// Rank chevrons pointing up, stacked from the medal's centre.
void chevrons(cairo_t* cr, int count, const Metal& m) {
    const double gap = 10.5, span = 20, thick = 6.5;
    // Centres the stack for any count. One chevron has y = 76; three have y = 65.5, 76 and 86.5.
    // The extra 4 makes up for each chevron reaching further above its y (10) than below it (8.5),
    // and leaves the stack a little under kMy.
    double y0 = kMy - (count - 1) * gap / 2 + 4;
    for (int i = 0; i < count; ++i) {
        double y = y0 + i * gap;
        cairo_move_to(cr, kC - span, y + 2);
        cairo_line_to(cr, kC, y - 10);
        cairo_line_to(cr, kC + span, y + 2);
        cairo_line_to(cr, kC + span, y + 2 + thick);
        cairo_line_to(cr, kC, y - 10 + thick);
        cairo_line_to(cr, kC - span, y + 2 + thick);
        cairo_close_path(cr);
        // The gradient is set inside the loop because its ends move with y; each chevron thus
        // shades from white to the metal's light colour.
        setLinear(cr, 0, y - 10, 0, y + 9, {{0, 0xffffff}, {1, m.light}});
        fillOutline(cr, m.edge, 1.6);
    }
}

void discMedal(cairo_t* cr, const Metal& m, int chevronCount) {
    cairo_arc(cr, kC, kMy, 42, 0, 2 * M_PI);
    metalFill(cr, m, kMy - 42, kMy + 42);
    fillOutline(cr, m.edge, 2.2);
    cairo_arc(cr, kC, kMy, 34, 0, 2 * M_PI);
    // The stops are the reverse of metalFill's, dark at the upper left, so the inner disc looks
    // hollowed out of the rim.
    setLinear(cr, kC - 30, kMy - 30, kC + 30, kMy + 30, {{0, m.dark}, {0.5, m.mid}, {1, m.light}});
    fillOutline(cr, m.edge, 1.2, 0.6);
    chevrons(cr, chevronCount, m);
    shine(cr, kC - 18, kMy - 22, 12, 5);
}

// r reaches to the corners, not to the flat sides. A hexagon with r = 45 is only about 39 from the
// centre to the middle of a side. A rotation of -pi/2 puts the first corner at the top, since y
// grows downwards.
void polygonPath(cairo_t* cr, double cx, double cy, double r, int sides, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < sides; ++i) {
        double a = rotation + i * 2 * M_PI / sides;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void scallopPath(cairo_t* cr, double cx, double cy, double r, int bumps, double depth) {
    cairo_new_sub_path(cr);
    for (int i = 0; i <= 360; ++i) {
        double a = i * M_PI / 180;
        // The radius swings between r and r - depth, once for each bump. With r = 46, depth = 5
        // and 14 bumps it is 46 at angle 0 and 41 at pi / 14. A whole number of bumps makes the
        // curve meet itself at 360 degrees.
        double rr = r - depth * (0.5 - 0.5 * std::cos(a * bumps));
        double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void laurel(cairo_t* cr, double cx, double cy, double r) {
    for (int side : {-1, 1}) {
        // The stem, then pointed leaves along it, tips towards the top.
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, side < 0 ? M_PI / 2 + 0.25 : M_PI / 2 - 2.6, side < 0 ? M_PI / 2 + 2.6 : M_PI / 2 - 0.25);
        // A wide dark stroke under a narrower gold one leaves a dark edge of (5 - 2.6) / 2 = 1.2
        // on both sides of the stem.
        setColor(cr, 0x5a3400);
        cairo_set_line_width(cr, 5);
        cairo_stroke_preserve(cr);
        setColor(cr, 0xe0a000);
        cairo_set_line_width(cr, 2.6);
        cairo_stroke(cr);
        for (int i = 0; i < 7; ++i) {
            // Angles are measured from the bottom of the ring. The last pair sits at 0.45 + 6 *
            // 0.33 = 2.43, short of the 2.6 where a stem ends. With r = 40 a step is 13.2 points
            // along the arc, just over the 13 points of a leaf, so pairs follow each other without
            // piling up.
            double a = M_PI / 2 + side * (0.45 + i * 0.33);
            double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
            for (int out : {-1, 1}) {
                cairo_save(cr);
                cairo_translate(cr, x, y);
                // Along the stem, leaning out of or into the ring.
                cairo_rotate(cr, a + side * M_PI / 2 + out * 0.55 * side);
                cairo_new_path(cr);
                cairo_move_to(cr, 0, 0);
                cairo_curve_to(cr, 4, -3.6, 10, -3.6, 13, 0);
                cairo_curve_to(cr, 10, 3.6, 4, 3.6, 0, 0);
                cairo_close_path(cr);
                // Set under the leaf's own transform, so the shading turns with the leaf instead
                // of staying fixed on the badge.
                setLinear(cr, 0, -4, 13, 4, {{0, 0xfff0a0}, {1, 0xd09000}});
                fillOutline(cr, 0x5a3400, 1.2);
                cairo_restore(cr);
            }
        }
    }
}

}  // namespace

void drawBadge1(Canvas& c) {
    ribbon(c.cr(), 0xe83030, 0xffffff);
    discMedal(c.cr(), kBronze, 1);
}

void drawBadge2(Canvas& c) {
    cairo_t* cr = c.cr();
    ribbon(cr, 0x2a6ae0, 0xffffff);
    polygonPath(cr, kC, kMy, 45, 6, -M_PI / 2);
    metalFill(cr, kSilver, kMy - 45, kMy + 45);
    fillOutline(cr, kSilver.edge, 2.2);
    // The same rotation as the outer hexagon keeps the sides parallel, which gives the border an
    // even width.
    polygonPath(cr, kC, kMy, 36, 6, -M_PI / 2);
    setLinear(cr, kC - 30, kMy - 30, kC + 30, kMy + 30, {{0, kSilver.dark}, {0.5, kSilver.mid}, {1, kSilver.light}});
    fillOutline(cr, kSilver.edge, 1.2, 0.6);
    chevrons(cr, 2, kSilver);
    shine(cr, kC - 16, kMy - 24, 12, 5);
}

void drawBadge3(Canvas& c) {
    cairo_t* cr = c.cr();
    ribbon(cr, 0x1fa040, 0xffd23a);
    scallopPath(cr, kC, kMy, 46, 14, 5);
    metalFill(cr, kGoldM, kMy - 46, kMy + 46);
    fillOutline(cr, kGoldM.edge, 2.2);
    // The radius of 34 stays inside the scallops' lowest points at 41, so the gold border is never
    // broken.
    cairo_arc(cr, kC, kMy, 34, 0, 2 * M_PI);
    setLinear(cr, kC - 30, kMy - 30, kC + 30, kMy + 30, {{0, kGoldM.dark}, {0.5, kGoldM.mid}, {1, kGoldM.light}});
    fillOutline(cr, kGoldM.edge, 1.2, 0.6);
    chevrons(cr, 3, kGoldM);
    shine(cr, kC - 18, kMy - 24, 12, 5);
}

void drawBadge4(Canvas& c) {
    cairo_t* cr = c.cr();
    ribbon(cr, 0x8a2ad0, 0xffffff);
    // Builds the shield's path, drawn in by inset while the sides' control points stay at y = 72.
    // With inset = 7 the top moves from 26 to 33 and the tip from 117 to 105.8; the tip moves
    // faster because the sides meet there at an angle. The inner face's gradient, 33 to 106,
    // follows these numbers and must change with them.
    auto shield = [&](double inset) {
        cairo_new_path(cr);
        cairo_move_to(cr, kC, 26 + inset);
        cairo_curve_to(cr, kC + 18, 34 + inset, kC + 30, 32 + inset, 44 + kC - inset * 1.1, 30 + inset);
        cairo_curve_to(cr, 44 + kC - inset, 72, kC + 26 - inset, 100 - inset, kC, 117 - inset * 1.6);
        cairo_curve_to(cr, kC - 26 + inset, 100 - inset, kC - 44 + inset, 72, kC - 44 + inset * 1.1, 30 + inset);
        cairo_curve_to(cr, kC - 30, 32 + inset, kC - 18, 34 + inset, kC, 26 + inset);
        cairo_close_path(cr);
    };
    shield(0);
    metalFill(cr, kGoldM, 26, 117);
    fillOutline(cr, kGoldM.edge, 2.2);
    shield(7);
    setLinear(cr, 0, 33, 0, 106, {{0, 0xff5a5a}, {1, 0xa01020}});
    fillOutline(cr, 0x4a0008, 1.4);
    starPath(cr, kC, 69, 22, 9.5, 5);
    setLinear(cr, 0, 47, 0, 91, {{0, 0xfff8c0}, {1, 0xf0b000}});
    fillOutline(cr, 0x5a3400, 1.8);
    shine(cr, kC - 20, 46, 9, 4);
}

void drawBadge5(Canvas& c) {
    cairo_t* cr = c.cr();
    ribbon(cr, 0x1a2a7a, 0xe83030);
    starPath(cr, kC, kMy, 47, 33, 8, M_PI / 8);
    metalFill(cr, kGoldM, kMy - 47, kMy + 47);
    fillOutline(cr, kGoldM.edge, 2.2);
    cairo_arc(cr, kC, kMy, 28, 0, 2 * M_PI);
    setLinear(cr, 0, kMy - 28, 0, kMy + 28, {{0, 0x5a9aff}, {1, 0x1438a0}});
    fillOutline(cr, 0xfff0a0, 2.4);
    for (int side : {-1, 1}) {
        // The centres are 22 apart and each star has radius 10, so the pair keeps at least 2
        // points between them and stays within the blue disc of radius 28.
        starPath(cr, kC + side * 11, kMy + 1, 10, 4.3, 5);
        setColor(cr, 0xffffff);
        fillOutline(cr, 0x0a1a50, 1.2);
    }
    shine(cr, kC - 12, kMy - 16, 9, 4);
}

void drawBadge6(Canvas& c) {
    cairo_t* cr = c.cr();
    ribbon(cr, 0xd02020, 0xffd23a);
    laurel(cr, kC, kMy + 2, 40);
    cairo_arc(cr, kC, kMy + 2, 31, 0, 2 * M_PI);
    setLinear(cr, 0, kMy - 29, 0, kMy + 33, {{0, 0xc070ff}, {1, 0x4a1090}});
    fillOutline(cr, 0xfff0a0, 3);
    // Crown.
    const double by = kMy + 14, ty = kMy - 18;
    cairo_move_to(cr, kC - 21, by);
    cairo_line_to(cr, kC - 24, ty + 6);
    cairo_line_to(cr, kC - 11, ty + 16);
    cairo_line_to(cr, kC, ty);
    cairo_line_to(cr, kC + 11, ty + 16);
    cairo_line_to(cr, kC + 24, ty + 6);
    cairo_line_to(cr, kC + 21, by);
    cairo_close_path(cr);
    setLinear(cr, 0, ty, 0, by, {{0, 0xfff6b0}, {1, 0xe09a00}});
    fillOutline(cr, 0x5a3400, 1.8);
    // Covers the crown's lower edge, so it has to come after the crown; it is one point wider on
    // both sides.
    roundedRect(cr, kC - 22, by - 2, 44, 7, 2);
    setLinear(cr, 0, by - 2, 0, by + 5, {{0, 0xfff0a0}, {1, 0xc08000}});
    fillOutline(cr, 0x5a3400, 1.5);
    for (double x : {kC - 24.0, kC, kC + 24.0}) {
        // The middle tip is 6 points higher than the outer two. The comparison is exact because
        // the list holds kC itself.
        double y = x == kC ? ty : ty + 6;
        cairo_arc(cr, x, y - 1, 3.2, 0, 2 * M_PI);
        setColor(cr, 0xffffff);
        fillOutline(cr, 0x5a3400, 1.2);
    }
    cairo_arc(cr, kC, by - 9, 4, 0, 2 * M_PI);
    setLinear(cr, 0, by - 13, 0, by - 5, {{0, 0xff8a9a}, {1, 0xc01030}});
    fillOutline(cr, 0x5a0010, 1.2);
    shine(cr, kC - 14, kMy - 14, 8, 3.5);
}

void drawStarRound(Canvas& c) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2, cy = c.height() / 2;
    // Rays.
    for (int i = 0; i < 24; ++i) {
        // Even rays are longer and wider than odd ones. All 24 go into one path and are filled
        // once, so the translucent colour does not build up where they meet.
        double a = i * M_PI / 12, half = (i % 2 ? 0.05 : 0.08), len = i % 2 ? 72 : 88;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + len * std::cos(a - half), cy + len * std::sin(a - half));
        cairo_line_to(cr, cx + len * std::cos(a + half), cy + len * std::sin(a + half));
        cairo_close_path(cr);
    }
    setRadial(cr, cx, cy, 20, cx, cy, 90, {{0, 0xfff6c0, 0.9}, {0.6, 0xffd84a, 0.45}, {1, 0xffc020, 0.0}});
    cairo_fill(cr);
    // The ring.
    cairo_arc(cr, cx, cy, 88, 0, 2 * M_PI);
    // The stops are transparent at radius 50 and 88 and strongest halfway, at 69, so filling the
    // whole disc paints only a soft band. The small stars at radius 68 sit on its brightest part.
    setRadial(cr, cx, cy, 50, cx, cy, 88,
              {{0, 0xffffff, 0.0}, {0.35, 0xfff2a0, 0.85}, {0.5, 0xffffff, 1.0}, {0.65, 0xffe060, 0.8}, {1, 0xffc020, 0.0}});
    cairo_fill(cr);
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4 + M_PI / 8;
        starPath(cr, cx + 68 * std::cos(a), cy + 68 * std::sin(a), 7, 1.8, 4, a);
        setColor(cr, 0xffffff, 0.95);
        cairo_fill(cr);
    }
}

void drawPromoText(Canvas& c) {
    cairo_t* cr = c.cr();
    Lettering style;
    style.top = 0xfff8b0;
    style.bottom = 0xf5a800;
    style.outline = 0x5a2400;
    style.outlineWidth = 3.2;
    style.shadowAlpha = 0.4;
    style.shadowOffset = 2.5;
    double size = 40;
    // Leaves 8 points free on both sides and allows 8 for the outline. On a width of 216 with text
    // 242 wide, fit is 200 / 250 = 0.8 and the size drops from 40 to 32. Text that already fits is
    // not enlarged.
    double fit = (c.width() - 16) / (textWidth(cr, "Promoted!", size) + 8);
    if (fit < 1) size *= fit;
    drawLettering(cr, "Promoted!", size, c.width() / 2, c.height() / 2 - 1, style);
}

}  // namespace assetgen
