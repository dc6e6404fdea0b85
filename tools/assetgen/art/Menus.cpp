/*
 * Paints buttons in two main ways. A round button is laid down by roundButton, then the caller
 * builds a path and glyph() paints it in white with shadow and edge. A board is made by boardShape
 * and boardLettering, which board() combines with an icon and a text size that fits. The level
 * tile is built up on its own from clipped layers. Most measures follow the canvas, but some
 * margins and line widths are fixed in points.
 */
#include <cmath>
#include <string>

#include "Classes/MenuArt.h"
#include "tools/assetgen/Paint.h"
#include "tools/assetgen/art/Art.h"

// Menu items: round glossy buttons for the small icons and candy-coloured
// boards with lettering for the larger items.

namespace assetgen {
namespace {

// Colours as 0xRRGGBB: top and bottom are the ends of the face's gradient, and rim is the border,
// which also serves as the edge of glyphs and lettering.
struct Palette {
    uint32_t top, bottom, rim;
};
const Palette kGreen = {0x8cf05a, 0x23a02e, 0x0d4a16};
const Palette kBlue = {0x6cc6ff, 0x1c64d0, 0x0b2a5e};
const Palette kOrange = {0xffd050, 0xf07010, 0x6a2a00};
const Palette kPurple = {0xd29aff, 0x7434d0, 0x2e0e5e};
const Palette kTeal = {0x6ef0e0, 0x10a0b0, 0x04404a};
const Palette kRed = {0xff8a6a, 0xd82a2a, 0x5a0a0a};
const Palette kGold = {0xffe070, 0xf0a000, 0x5e3a00};

/// A round button filling a w x w box; the glyph is drawn by the caller
/// afterwards in white, centred on (w/2, w/2).
void roundButton(cairo_t* cr, double w, const Palette& p) {
    // The 1.2 margin leaves room for the shadow, which is moved down by 0.8 and so ends 0.4 inside
    // the box. These margins are fixed in points and do not grow with w.
    const double c = w / 2, r = w / 2 - 1.2;
    cairo_arc(cr, c, c + 0.8, r, 0, 2 * M_PI);
    setColor(cr, 0x000000, 0.3);
    cairo_fill(cr);
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    setColor(cr, p.rim);
    cairo_fill(cr);
    cairo_arc(cr, c, c, r - 1.8, 0, 2 * M_PI);
    setLinear(cr, 0, c - r, 0, c + r, {{0, p.top}, {1, p.bottom}});
    cairo_fill(cr);
    // Gloss on the upper half.
    cairo_save(cr);
    cairo_translate(cr, c, c - r * 0.42);
    // With its centre 0.42 r above the middle and a half-height of 0.42 r, the ellipse ends
    // exactly at the button's centre, where its gradient also fades out.
    cairo_scale(cr, r * 0.72, r * 0.42);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setLinear(cr, 0, c - r, 0, c, {{0, 0xffffff, 0.7}, {1, 0xffffff, 0.05}});
    cairo_fill(cr);
}

/// Fills the current path as a white glyph with a dark edge and soft shadow.
void glyph(cairo_t* cr, uint32_t edge) {
    // The path is needed twice, first for the shadow and then for the glyph. Appending the copy
    // under a shifted transform moves the shadow down by 0.9. The copy belongs to this function
    // and must be destroyed; the caller's path is used up.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, 0.9);
    cairo_append_path(cr, path);
    cairo_restore(cr);
    setColor(cr, 0x000000, 0.28);
    cairo_fill(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
    setColor(cr, 0xffffff);
    cairo_fill_preserve(cr);
    setColor(cr, edge, 0.6);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

/// The board itself, w x h points from the origin: shadow, rim, body and gloss.
void boardShape(cairo_t* cr, double w, double h, const Palette& p) {
    const double r = h * 0.32, m = 2;
    // The shadow ends at h - 1.5 and the rim at h - 3.5, so 2 points of shadow show below the
    // board.
    roundedRect(cr, m, m + 1.5, w - 2 * m, h - 2 * m - 1, r);
    setColor(cr, 0x000000, 0.3);
    cairo_fill(cr);
    roundedRect(cr, m, m, w - 2 * m, h - 2 * m - 1.5, r);
    setColor(cr, p.rim);
    cairo_fill(cr);
    const double in = h * 0.06;
    // Taking the inset off the radius as well keeps the corners concentric: with h = 50 the rim
    // has radius 16, the inset is 3 and the body's radius is 13.
    roundedRect(cr, m + in, m + in, w - 2 * (m + in), h - 2 * (m + in) - 1.5, r - in);
    setLinear(cr, 0, m, 0, h - m, {{0, p.top}, {1, p.bottom}});
    cairo_fill(cr);
    roundedRect(cr, m + in * 2.2, m + in * 1.8, w - 2 * (m + in * 2.2), (h - 2 * m) * 0.4, r * 0.8);
    setLinear(cr, 0, m, 0, m + h * 0.45, {{0, 0xffffff, 0.6}, {1, 0xffffff, 0.06}});
    cairo_fill(cr);
}

/// White lettering with the board's rim colour as its outline; `h` is the board's height.
void boardLettering(cairo_t* cr, const Palette& p, const std::string& text, double size, double cx, double cy,
                    double h) {
    Lettering style;
    style.top = 0xffffff;
    style.bottom = 0xfff4d0;
    style.outline = p.rim;
    // The outline grows with the board: h = 50 gives 2.85.
    style.outlineWidth = h * 0.045 + 0.6;
    style.shadowAlpha = 0.3;
    style.shadowOffset = h * 0.03;
    drawLettering(cr, text, size, cx, cy, style);
}

/// A board filling the canvas with lettering; `icon` (optional) draws at the
/// left in a square of side s centred on (cx, cy).
void board(Canvas& c, const Palette& p, const std::string& text, double textSize,
           void (*icon)(cairo_t* cr, double cx, double cy, double s)) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height(), m = 2, in = h * 0.06;
    boardShape(cr, w, h, p);
    // For h = 50 the inset is 3, so left starts at 10 and right at w - 11. The icon is 25 wide and
    // centred at x = 24.5, and the lettering then starts at 40.
    double left = m + in + h * 0.1, right = w - m - in - h * 0.12;
    if (icon) {
        double s = h * 0.5;
        // Lifted a little because the board's body is not centred in the canvas: it leaves more
        // room below, for the shadow.
        icon(cr, left + h * 0.04 + s / 2, h / 2 - 0.7, s);
        left += h * 0.04 + s + h * 0.06;
    }
    double textX = (left + right) / 2;
    // Shrink the lettering until it fits between the icon and the edge.
    double outlined = textWidth(cr, text, textSize) + h * 0.12;
    // The 0.12 h stands for the outline. On a board of 160 x 50 there are 109 points free; text
    // 120 wide counts as 126, so the size is multiplied by about 0.87. The size is never raised.
    if (outlined > right - left) textSize *= (right - left) / outlined;
    boardLettering(cr, p, text, textSize, textX, h / 2 - 0.5, h);
}

void iconPlay(cairo_t* cr, double cx, double cy, double s) {
    cairo_arc(cr, cx, cy, s / 2, 0, 2 * M_PI);
    setColor(cr, 0xffffff);
    cairo_fill(cr);
    cairo_move_to(cr, cx - s * 0.14, cy - s * 0.24);
    cairo_line_to(cr, cx + s * 0.27, cy);
    cairo_line_to(cr, cx - s * 0.14, cy + s * 0.24);
    cairo_close_path(cr);
    // The same value as kGreen.bottom, written out; a change to the palette has to be made here
    // too. iconPlus and iconBack repeat the bottom colours of kOrange and kRed in the same way.
    setColor(cr, 0x23a02e);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
}

void iconPlus(cairo_t* cr, double cx, double cy, double s) {
    cairo_arc(cr, cx, cy, s / 2, 0, 2 * M_PI);
    setColor(cr, 0xffffff);
    cairo_fill(cr);
    roundedRect(cr, cx - s * 0.3, cy - s * 0.08, s * 0.6, s * 0.16, s * 0.06);
    // The bars overlap in the middle. Both outlines wind the same way, so cairo's default fill
    // rule fills the crossing instead of leaving a hole.
    roundedRect(cr, cx - s * 0.08, cy - s * 0.3, s * 0.16, s * 0.6, s * 0.06);
    setColor(cr, 0xf07010);
    cairo_fill(cr);
}

void iconStar(cairo_t* cr, double cx, double cy, double s) {
    starPath(cr, cx, cy + s * 0.04, s * 0.56, s * 0.25, 5);
    setLinear(cr, 0, cy - s / 2, 0, cy + s / 2, {{0, 0xffffff}, {1, 0xfff0b0}});
    fillOutline(cr, 0x6a3a00, s * 0.07);
}

void iconThumb(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    // Moves the origin to the square's upper left corner and scales it so that 24 units span s.
    // The line widths below are in grid units too and scale with the icon.
    cairo_translate(cr, cx - s / 2, cy - s / 2);
    cairo_scale(cr, s / 24, s / 24);
    // Cuff and hand on a 24 x 24 grid.
    roundedRect(cr, 1.5, 10, 5, 12, 1.2);
    setColor(cr, 0xffffff);
    fillOutline(cr, 0x0b2a5e, 1.2);
    setColor(cr, 0xffffff);
    cairo_move_to(cr, 8, 11);
    cairo_line_to(cr, 12, 3.5);
    cairo_curve_to(cr, 13, 1.5, 16, 2, 15.5, 5);
    cairo_line_to(cr, 14.5, 9.5);
    cairo_line_to(cr, 20.5, 9.5);
    cairo_curve_to(cr, 23, 9.5, 23.5, 12.5, 21.8, 13.5);
    cairo_curve_to(cr, 23, 14.5, 22.6, 17, 21, 17.4);
    cairo_curve_to(cr, 22, 18.5, 21.2, 21.5, 19, 21.6);
    cairo_line_to(cr, 8, 21.6);
    cairo_close_path(cr);
    fillOutline(cr, 0x0b2a5e, 1.2);
    cairo_restore(cr);
}

void iconMedal(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - s * 0.3, cy - s * 0.5);
    cairo_line_to(cr, cx - s * 0.05, cy - s * 0.02);
    cairo_line_to(cr, cx + s * 0.05, cy - s * 0.02);
    cairo_line_to(cr, cx + s * 0.3, cy - s * 0.5);
    cairo_line_to(cr, cx + s * 0.1, cy - s * 0.5);
    cairo_line_to(cr, cx, cy - s * 0.28);
    cairo_line_to(cr, cx - s * 0.1, cy - s * 0.5);
    cairo_close_path(cr);
    setColor(cr, 0xff5a6a);
    fillOutline(cr, 0x2e0e5e, s * 0.05);
    // Painted after the ribbon to cover its lower end: the disc's top is at cy - 0.1 s, and the
    // ribbon reaches down to cy - 0.02 s.
    cairo_arc(cr, cx, cy + s * 0.2, s * 0.3, 0, 2 * M_PI);
    setLinear(cr, 0, cy - s * 0.1, 0, cy + s * 0.5, {{0, 0xfff2a0}, {1, 0xf0a000}});
    fillOutline(cr, 0x5e3a00, s * 0.06);
    starPath(cr, cx, cy + s * 0.21, s * 0.17, s * 0.075, 5);
    setColor(cr, 0xffffff);
    cairo_fill(cr);
}

void iconBack(cairo_t* cr, double cx, double cy, double s) {
    cairo_arc(cr, cx, cy, s / 2, 0, 2 * M_PI);
    setColor(cr, 0xffffff);
    cairo_fill(cr);
    cairo_move_to(cr, cx + s * 0.16, cy - s * 0.24);
    cairo_line_to(cr, cx - s * 0.25, cy);
    cairo_line_to(cr, cx + s * 0.16, cy + s * 0.24);
    cairo_close_path(cr);
    setColor(cr, 0xd82a2a);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
}

// Only builds the path; the caller passes it on to glyph(), which fills it.
void speaker(cairo_t* cr, double c, double s) {
    cairo_move_to(cr, c - s * 0.36, c - s * 0.13);
    cairo_line_to(cr, c - s * 0.2, c - s * 0.13);
    cairo_line_to(cr, c + s * 0.02, c - s * 0.33);
    cairo_line_to(cr, c + s * 0.02, c + s * 0.33);
    cairo_line_to(cr, c - s * 0.2, c + s * 0.13);
    cairo_line_to(cr, c - s * 0.36, c + s * 0.13);
    cairo_close_path(cr);
}

}  // namespace

void drawMenuPlay(Canvas& c) {
    // Only the image's left part, so that a 4:3 screen shows the whole board;
    // the rest stays clear (still part of the button).
    cairo_t* cr = c.cr();
    // Narrower than the canvas, so positions below are taken from this width, not from c.width().
    // The icon sits above the lettering, which is why board() is not used.
    const double w = menu_art::kPlayBoardWidth, h = c.height();
    boardShape(cr, w, h, kGreen);
    iconPlay(cr, w / 2, h * 0.4, h * 0.44);
    // Passing 0.6 h as the height affects only the outline and shadow, making them thinner to suit
    // the small lettering. Nothing shrinks this text to fit, so a longer word needs a smaller size
    // by hand.
    boardLettering(cr, kGreen, "PLAY", 17, w / 2, h * 0.78, h * 0.6);
}
void drawMenuMore(Canvas& c) { board(c, kOrange, "MORE", 24, iconPlus); }
void drawMenuReview(Canvas& c) { board(c, kGold, "RATE", 24, iconStar); }
void drawMenuLike(Canvas& c) { board(c, kBlue, "LIKE", 24, iconThumb); }
void drawMenuAchievement(Canvas& c) { board(c, kPurple, "BADGES", 22, iconMedal); }
void drawMenuBack(Canvas& c) { board(c, kRed, "BACK", 17, iconBack); }

void drawMenuLevel(Canvas& c) {
    cairo_t* cr = c.cr();
    // The tile is a square of side w; the canvas's height is not looked at.
    const double w = c.width(), r = 30;
    roundedRect(cr, 4, 6, w - 8, w - 8, r);
    setColor(cr, 0x000000, 0.3);
    cairo_fill(cr);
    roundedRect(cr, 4, 3, w - 8, w - 8, r);
    setColor(cr, 0x0b2a5e);
    cairo_fill(cr);
    // A white band between the dark rim and the blue face. Each layer's corner radius drops by as
    // much as its inset grows, from 30 to 25 to 21, so the corners stay concentric.
    roundedRect(cr, 9, 8, w - 18, w - 18, r - 5);
    setColor(cr, 0xffffff);
    cairo_fill(cr);
    roundedRect(cr, 13, 12, w - 26, w - 26, r - 9);
    // The level number stands in white a fifth of the way down: keep the
    // blue there deep enough for it, and the gloss above it.
    setLinear(cr, 0, 12, 0, w - 14, {{0, 0x3f9ef2}, {0.3, 0x2a7ae0}, {1, 0x1a4aa8}});
    cairo_fill_preserve(cr);
    // Faint sun rays from behind the number.
    cairo_save(cr);
    // From here to the restore everything is cut to the blue face, so the rays, hills and gloss
    // can run past its edges.
    cairo_clip(cr);
    // The centre is 24 above the tile's middle, and the plate's top is 27 above that. As the clip
    // starts at y = 12, a tile less than about 129 wide would lose part of the plate's rim.
    const double cx = w / 2, cy = w / 2 - 24;
    const double plateR = 27;
    for (int i = 0; i < 16; ++i) {
        // Rays begin every pi / 8 and are pi / 16 wide, so light and gap are equal. The length of
        // 200 only has to reach past the tile's corners. The plate, painted next, hides the point
        // where they meet.
        double a0 = i * M_PI / 8, a1 = a0 + M_PI / 16;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + 200 * std::cos(a0), cy + 200 * std::sin(a0));
        cairo_line_to(cr, cx + 200 * std::cos(a1), cy + 200 * std::sin(a1));
        cairo_close_path(cr);
    }
    setColor(cr, 0xffffff, 0.08);
    cairo_fill(cr);
    // The number's own plate, deep enough under its white for 3:1 and more,
    // with a light rim so it reads as the button's badge.
    cairo_arc(cr, cx, cy, plateR, 0, 2 * M_PI);
    setRadial(cr, cx - 6, cy - 8, 2, cx, cy, plateR, {{0, 0x1a4aa0}, {1, 0x0b2a5e}});
    fillOutline(cr, 0xffffff, 2.5, 0.85);
    // Rolling hills along the bottom of the tile.
    cairo_move_to(cr, 0, w);
    // Follows a sine with 1.2 waves across the tile. The crest line moves between w - 43 and w -
    // 29, and the gradient below starts at w - 44, just above the highest point.
    for (double x = 0; x <= w; x += 2) cairo_line_to(cr, x, w - 36 + 7 * std::sin(x / w * 2 * M_PI * 1.2 + 0.6));
    cairo_line_to(cr, w, w);
    cairo_close_path(cr);
    setLinear(cr, 0, w - 44, 0, w, {{0, 0x7ee05a}, {1, 0x2a9a30}});
    cairo_fill(cr);
    // Gloss.
    roundedRect(cr, 17, 15, w - 34, 26, 12);
    setLinear(cr, 0, 15, 0, 41, {{0, 0xffffff, 0.4}, {1, 0xffffff, 0.0}});
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawMenuInfo(Canvas& c) {
    cairo_t* cr = c.cr();
    // Coordinates are laid out on a 36-point button and multiplied by k, as in the retry, home,
    // pause and resume glyphs. Here the dot and bar span 8 to 27.5 of the 36.
    const double w = c.width(), k = w / 36;
    roundButton(cr, w, kTeal);
    cairo_arc(cr, w / 2, 10.6 * k, 2.6 * k, 0, 2 * M_PI);
    roundedRect(cr, w / 2 - 2.4 * k, 15 * k, 4.8 * k, 12.5 * k, 1.5 * k);
    glyph(cr, kTeal.rim);
}

void drawMenuSoundOn(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), s = w * 0.62, cx = w / 2 - w * 0.06;
    roundButton(cr, w, kPurple);
    speaker(cr, cx, s);
    glyph(cr, kPurple.rim);
    // The sound waves are open arcs and have to be stroked; glyph() would fill them as solid
    // shapes. They therefore have no shadow or dark edge.
    cairo_set_line_width(cr, w * 0.065);
    for (int i = 1; i <= 2; ++i) {
        cairo_new_sub_path(cr);
        // The radii are 0.42 s and 0.62 s. For w = 36 the outer wave ends near x = 32, inside the
        // button's edge at 34.8.
        cairo_arc(cr, cx + s * 0.05, w / 2, s * (0.22 + 0.2 * i), -0.8, 0.8);
    }
    setColor(cr, 0xffffff);
    cairo_stroke(cr);
}

void drawMenuSoundOff(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), s = w * 0.62, cx = w / 2 - w * 0.06;
    roundButton(cr, w, kPurple);
    speaker(cr, cx, s);
    glyph(cr, kPurple.rim);
    // The cross is a square of side d, centred vertically on the button because y0 lies half of d
    // above the middle.
    const double x0 = cx + s * 0.18, y0 = w / 2 - s * 0.2, d = s * 0.4;
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x0 + d, y0 + d);
    cairo_move_to(cr, x0 + d, y0);
    cairo_line_to(cr, x0, y0 + d);
    // The wide dark stroke comes first and the narrower pink one on top, which leaves a dark edge
    // of 0.0225 w, about 0.8 for w = 36.
    cairo_set_line_width(cr, w * 0.12);
    setColor(cr, 0x8a0a1a);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, w * 0.075);
    setColor(cr, 0xff6a7a);
    cairo_stroke(cr);
}

void drawMenuRetry(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), k = w / 36, cx = w / 2, cy = w / 2 + 0.5 * k;
    roundButton(cr, w, kGreen);
    // A ring of about 300 degrees with an arrow head, as one outline.
    const double r0 = 6.2 * k, r1 = 10.2 * k, a0 = -M_PI / 2 + 0.55, a1 = -M_PI / 2 + 2 * M_PI - 0.35;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r1, a0, a1);
    double ex = std::cos(a1), ey = std::sin(a1);
    // The head stands out 2.8 k beyond the ring on the outside and inside, and its tip lies on the
    // ring's middle radius, 8.2 k.
    cairo_line_to(cr, cx + ex * (r1 + 2.8 * k), cy + ey * (r1 + 2.8 * k));
    double tipA = a1 + 0.62;
    double tr = (r0 + r1) / 2;
    cairo_line_to(cr, cx + std::cos(tipA) * tr, cy + std::sin(tipA) * tr);
    cairo_line_to(cr, cx + ex * (r0 - 2.8 * k), cy + ey * (r0 - 2.8 * k));
    // Runs back along the inner edge from a1 to a0. A plain cairo_arc would go on forwards through
    // the gap and spoil the outline.
    cairo_arc_negative(cr, cx, cy, r0, a1, a0);
    cairo_close_path(cr);
    glyph(cr, kGreen.rim);
}

void drawMenuHome(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), k = w / 36;
    roundButton(cr, w, kBlue);
    // Runs clockwise from the ridge of the roof. The doorway is a notch in the lower edge, from x
    // 15.5 to 20.5, so the button's colour shows through it.
    cairo_move_to(cr, 18 * k, 8 * k);
    cairo_line_to(cr, 28 * k, 17 * k);
    cairo_line_to(cr, 25 * k, 17 * k);
    cairo_line_to(cr, 25 * k, 27 * k);
    cairo_line_to(cr, 20.5 * k, 27 * k);
    cairo_line_to(cr, 20.5 * k, 21 * k);
    cairo_line_to(cr, 15.5 * k, 21 * k);
    cairo_line_to(cr, 15.5 * k, 27 * k);
    cairo_line_to(cr, 11 * k, 27 * k);
    cairo_line_to(cr, 11 * k, 17 * k);
    cairo_line_to(cr, 8 * k, 17 * k);
    cairo_close_path(cr);
    glyph(cr, kBlue.rim);
}

void drawMenuPause(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), k = w / 36;
    roundButton(cr, w, kOrange);
    // The bars span 11.5 to 16.3 and 19.7 to 24.5, mirrored about the middle at 18.
    roundedRect(cr, 11.5 * k, 10 * k, 4.8 * k, 16 * k, 1.6 * k);
    roundedRect(cr, 19.7 * k, 10 * k, 4.8 * k, 16 * k, 1.6 * k);
    glyph(cr, kOrange.rim);
}

void drawMenuPlayHud(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), k = w / 36;
    roundButton(cr, w, kOrange);
    // The curves round off the triangle's corners. The shape spans 13.5 to about 27.3, which puts
    // its box to the right of the middle but its centre of area close to 18, where the eye expects
    // it.
    cairo_move_to(cr, 13.5 * k, 9.5 * k);
    cairo_curve_to(cr, 13.5 * k, 8.2 * k, 14.6 * k, 7.8 * k, 15.6 * k, 8.4 * k);
    cairo_line_to(cr, 26.5 * k, 16.4 * k);
    cairo_curve_to(cr, 27.5 * k, 17.2 * k, 27.5 * k, 18.8 * k, 26.5 * k, 19.6 * k);
    cairo_line_to(cr, 15.6 * k, 27.6 * k);
    cairo_curve_to(cr, 14.6 * k, 28.2 * k, 13.5 * k, 27.8 * k, 13.5 * k, 26.5 * k);
    cairo_close_path(cr);
    glyph(cr, kOrange.rim);
}

}  // namespace assetgen
