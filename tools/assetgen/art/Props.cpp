/*
 * Paints single props as layered vector shapes. Each works in a box with its origin at the top
 * left and y down, either of fixed size or of the w and h passed in, and the caller's transform
 * decides where and how large it appears. Layers go from back to front, with shading clipped to a
 * shape and its outline stroked afterwards. Fill, stroke and clip use up a Cairo path, so a shape
 * needed more than once is kept with a preserve call or built again. Stone textures take their
 * scatter from a seeded Random, where the order of the draws shapes the result.
 */
#include "tools/assetgen/art/Props.h"

#include <cmath>
#include <vector>

#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Random.h"

namespace assetgen {
namespace {

constexpr double kRad = M_PI / 180.0;

}  // namespace

void drawCoin(cairo_t* cr) {
    cairo_save(cr);
    // The centre of a box 24 wide. The rim's radius of 11.2 plus half its 1-point outline makes
    // 11.7, just inside the edge.
    const double c = 12;
    cairo_arc(cr, c, c, 11.2, 0, 2 * M_PI);
    setLinear(cr, 2, 2, 22, 22, {{0, 0xffe680}, {0.5, 0xf8b800}, {1, 0xc77a00}});
    fillOutline(cr, 0x7a4600, 1.0);
    cairo_arc(cr, c, c, 8.2, 0, 2 * M_PI);
    // This gradient runs from dark to light, against the rim's light to dark, so the middle of the
    // coin looks sunken.
    setLinear(cr, 4, 4, 20, 20, {{0, 0xffd23a}, {1, 0xffef9a}});
    cairo_fill_preserve(cr);
    setColor(cr, 0xb06d00, 0.9);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    // A pale copy is laid down first, shifted right and down. The darker star then covers all but
    // a thin lit edge on that side.
    starPath(cr, c + 0.4, c + 0.6, 5.4, 2.4, 5);
    setColor(cr, 0xfff6c0);
    cairo_fill(cr);
    starPath(cr, c, c, 5.4, 2.4, 5);
    setLinear(cr, 7, 7, 17, 17, {{0, 0xf0a800}, {1, 0xd08400}});
    cairo_fill(cr);
    // Shine.
    cairo_save(cr);
    // A unit circle is stretched to 3.2 by 1.4 and tilted by -40 degrees. The path keeps that
    // shape after the transform is restored.
    cairo_translate(cr, 7.2, 6.8);
    cairo_rotate(cr, -40 * kRad);
    cairo_scale(cr, 3.2, 1.4);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setColor(cr, 0xffffff, 0.8);
    cairo_fill(cr);
    starPath(cr, 17.6, 5.6, 2.6, 0.6, 4);
    setColor(cr, 0xffffff, 0.95);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawRocket(cairo_t* cr) {
    cairo_save(cr);
    // From nose (-17) to flame tip (19.5), fins 20 wide: slimmed to the box.
    cairo_translate(cr, kRocketW / 2, kRocketH / 2 - 1.25 * 0.94);
    // The drawing runs from -17 to 19.5, so its middle is at 1.25; the shift above takes that out,
    // times 0.94 because it is made before scaling. The result is 34.3 tall and 14 wide across the
    // fins. The scale also acts on the outlines, which come out thinner across than along the
    // rocket.
    cairo_scale(cr, 0.7, 0.94);
    // The rocket points to -y.
    // Flame.
    cairo_move_to(cr, -4.2, 9);
    // The flame and fins come before the body, which then covers their roots.
    cairo_curve_to(cr, -4.5, 13, -1.5, 16.5, 0, 19.5);
    cairo_curve_to(cr, 1.5, 16.5, 4.5, 13, 4.2, 9);
    cairo_close_path(cr);
    setLinear(cr, 0, 9, 0, 19, {{0, 0xfff6a0}, {0.5, 0xffb020}, {1, 0xff4a10, 0.6}});
    cairo_fill(cr);
    // Fins.
    for (int side : {-1, 1}) {
        // Multiplying x by side mirrors one fin into the pair.
        cairo_move_to(cr, side * 4.5, 2);
        cairo_curve_to(cr, side * 9.5, 5, side * 10, 9, side * 9.6, 12);
        cairo_line_to(cr, side * 4.6, 9.5);
        cairo_close_path(cr);
        setLinear(cr, 0, 2, 0, 12, {{0, 0xff5a4a}, {1, 0xb01218}});
        fillOutline(cr, 0x3a0a0a, 1.0);
    }
    // Body.
    auto body = [&]() {
        // Built twice, as the clip below uses up the first path. Starting with a new path keeps
        // leftovers out of the outline.
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -17);
        cairo_curve_to(cr, 5.5, -12, 6.2, -4, 5.2, 9);
        cairo_line_to(cr, -5.2, 9);
        cairo_curve_to(cr, -6.2, -4, -5.5, -12, 0, -17);
        cairo_close_path(cr);
    };
    body();
    setLinear(cr, -6, 0, 6, 0, {{0, 0xbfc6cf}, {0.35, 0xffffff}, {1, 0xa8b0ba}});
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // Inside the body's clip the nose cap and the band can be plain rectangles, since the curved
    // sides trim them.
    cairo_clip(cr);
    cairo_rectangle(cr, -8, -18, 16, 7.5);
    setLinear(cr, -6, 0, 6, 0, {{0, 0xc01818}, {0.35, 0xff5a4a}, {1, 0xa01016}});
    cairo_fill(cr);
    // Filled with the red gradient still set from the nose cap, so both parts are lit alike.
    cairo_rectangle(cr, -8, 4.5, 16, 2.2);
    cairo_fill(cr);
    cairo_restore(cr);
    // Stroked after the clip is gone, so the full width shows and the ends of the red parts are
    // covered.
    body();
    setColor(cr, 0x3a0a0a);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    // Middle fin, seen edge-on.
    roundedRect(cr, -1.1, 3.5, 2.2, 9, 1);
    setColor(cr, 0xd02020);
    fillOutline(cr, 0x3a0a0a, 0.8);
    // Window.
    cairo_arc(cr, 0, -4.5, 3.1, 0, 2 * M_PI);
    // The inner circle lies up and to the left of the window's centre, which puts the light on
    // that side of the glass.
    setRadial(cr, -1, -5.5, 0.3, 0, -4.5, 3.1, {{0, 0xbff0ff}, {1, 0x2f7fd0}});
    fillOutline(cr, 0x27303a, 1.0);
    cairo_arc(cr, -0.9, -5.4, 0.9, 0, 2 * M_PI);
    setColor(cr, 0xffffff, 0.9);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawFlag(cairo_t* cr) {
    cairo_save(cr);
    const double pole = 30;
    // Banner: a waving chequer between the wavy top and bottom edges.
    auto edge = [](double x, double base) { return base + 2.2 * std::sin((30 - x) / 28.0 * 2 * M_PI * 0.9); };
    // The wave is measured from the pole at x = 30, where it is zero, so the cloth looks held
    // there: at x = 29 it moves by only 0.44. It swings by at most 2.2, which keeps the banner
    // between y = 2.8 and 29.2.
    const double left = 3, right = pole - 1, top = 5, bottom = 27;
    auto banner = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, right, top);
        // The upper edge is walked to the left and the lower one back to the right, so the outline
        // closes without crossing itself. Whole-number steps land exactly on both ends.
        for (double x = right; x >= left; x -= 1) cairo_line_to(cr, x, edge(x, top));
        for (double x = left; x <= right; x += 1) cairo_line_to(cr, x, edge(x, bottom));
        cairo_close_path(cr);
    };
    banner();
    setColor(cr, 0xffffff);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    const int cols = 5, rows = 4;
    double cw = (right - left) / cols;
    for (int i = 0; i < cols; ++i) {
        for (int j = 0; j < rows; ++j) {
            // Only the dark squares are added to the path; the white ones are the banner's own
            // fill showing through.
            if ((i + j) % 2) continue;
            double x0 = left + i * cw, x1 = x0 + cw;
            auto yAt = [&](double x, int k) {
                // The cast avoids integer division, which would give 0 for each k below 4. Row
                // line k lies k quarters of the way from the upper edge to the lower; as both
                // carry the same wave, the rows are 5.5 high everywhere.
                double t = double(k) / rows;
                return edge(x, top) * (1 - t) + edge(x, bottom) * t;
            };
            cairo_move_to(cr, x0, yAt(x0, j));
            // Each side is followed in four steps of 1.3 so that squares bend with the cloth. The
            // 0.01 of slack stops rounding from dropping the last point.
            for (double x = x0; x <= x1 + 0.01; x += cw / 4) cairo_line_to(cr, x, yAt(x, j));
            for (double x = x1; x >= x0 - 0.01; x -= cw / 4) cairo_line_to(cr, x, yAt(x, j + 1));
            cairo_close_path(cr);
        }
    }
    setColor(cr, 0x1c1c22);
    cairo_fill(cr);
    // Folds: light and shade that follow the wave.
    setLinear(cr, left, 0, right, 0,
              {{0, 0xffffff, 0.0}, {0.2, 0xffffff, 0.25}, {0.45, 0x000000, 0.18}, {0.7, 0xffffff, 0.22}, {1, 0x000000, 0.1}});
    // Paint covers the whole clip, so the folds reach across the banner and no further.
    cairo_paint(cr);
    cairo_restore(cr);
    banner();
    setColor(cr, 0x15151a);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    // Pole with a spike for the ground and a golden knob.
    cairo_move_to(cr, pole - 1.6, 4);
    cairo_line_to(cr, pole + 1.6, 4);
    cairo_line_to(cr, pole + 1.6, 55);
    cairo_line_to(cr, pole, 59.5);
    cairo_line_to(cr, pole - 1.6, 55);
    cairo_close_path(cr);
    setLinear(cr, pole - 1.6, 0, pole + 1.6, 0, {{0, 0x8a939c}, {0.4, 0xf4f7fa}, {1, 0x6a737c}});
    fillOutline(cr, 0x2a2f35, 0.9);
    cairo_arc(cr, pole, 3.2, 2.6, 0, 2 * M_PI);
    setRadial(cr, pole - 0.8, 2.4, 0.3, pole, 3.2, 2.6, {{0, 0xfff6b0}, {1, 0xe0a000}});
    fillOutline(cr, 0x6a4a00, 0.8);
    cairo_restore(cr);
}

void drawStoneBlock(cairo_t* cr) {
    cairo_save(cr);
    const double d = 7;  // depth of the visible top and side faces
    // Taking the depth of 7 off the 41-point extent leaves a front face 34 by 34. The three faces
    // meet at (35.5, 8.5), so changes to these numbers must keep that corner shared.
    const double x0 = 1.5, y0 = 1.5, x1 = 42.5, y1 = 42.5;
    // Top face.
    cairo_move_to(cr, x0, y0 + d);
    cairo_line_to(cr, x0 + d, y0);
    cairo_line_to(cr, x1, y0);
    cairo_line_to(cr, x1 - d, y0 + d);
    cairo_close_path(cr);
    setLinear(cr, 0, y0, 0, y0 + d, {{0, 0xe6e9ec}, {1, 0xc4c9ce}});
    fillOutline(cr, 0x3a3f45, 1.2);
    // Side face.
    cairo_move_to(cr, x1 - d, y0 + d);
    cairo_line_to(cr, x1, y0);
    cairo_line_to(cr, x1, y1 - d);
    cairo_line_to(cr, x1 - d, y1);
    cairo_close_path(cr);
    setLinear(cr, 0, y0, 0, y1, {{0, 0x8e949b}, {1, 0x62686f}});
    fillOutline(cr, 0x3a3f45, 1.2);
    // Front face.
    roundedRect(cr, x0, y0 + d, x1 - d - x0, y1 - y0 - d, 1.5);
    setLinear(cr, 0, y0 + d, 0, y1, {{0, 0xb9bec4}, {1, 0x8d939a}});
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // The fixed seed gives the block the same speckles on each run.
    Random rng(44);
    for (int i = 0; i < 26; ++i) {
        // Centres stay 2 points inside the face and the radius is at most 1.4, so no speckle is
        // cut off by the edge.
        double x = rng.range(x0 + 2, x1 - d - 2), y = rng.range(y0 + d + 2, y1 - 2), r = rng.range(0.5, 1.4);
        // On the first turn this drops the face's path kept by the clip; otherwise the arc would
        // be joined to it.
        cairo_new_path(cr);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        setColor(cr, rng.unit() < 0.5 ? 0x6f757c : 0xd6dade, 0.7);
        cairo_fill(cr);
    }
    // Cracks.
    cairo_new_path(cr);
    cairo_move_to(cr, 8, y0 + d);
    cairo_line_to(cr, 11, 16);
    cairo_line_to(cr, 9, 22);
    cairo_line_to(cr, 14, 27);
    cairo_move_to(cr, 11, 16);
    cairo_line_to(cr, 17, 18);
    cairo_move_to(cr, 35.5, 30);
    cairo_line_to(cr, 29, 33);
    cairo_line_to(cr, 27, 40);
    // The crack ends at y = 43, just past the face's edge at 42.5, and the clip trims it so that
    // it runs right up to the edge.
    cairo_line_to(cr, 24, 43);
    setColor(cr, 0x4a5057, 0.9);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    // A thin light line beside the upper part of the first crack, 0.8 to its right, makes it look
    // cut into the stone.
    cairo_move_to(cr, 8.8, y0 + d + 0.6);
    cairo_line_to(cr, 11.8, 16.4);
    cairo_line_to(cr, 9.8, 22);
    setColor(cr, 0xffffff, 0.45);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    // Bevel light on the upper left.
    cairo_move_to(cr, x0 + 1.2, y1 - 2);
    cairo_line_to(cr, x0 + 1.2, y0 + d + 1.2);
    cairo_line_to(cr, x1 - d - 2, y0 + d + 1.2);
    setColor(cr, 0xffffff, 0.5);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The face is built again because its path is long gone, and stroked outside the clip so that
    // the outline keeps its full width.
    roundedRect(cr, x0, y0 + d, x1 - d - x0, y1 - y0 - d, 1.5);
    setColor(cr, 0x3a3f45);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawStoneChunk(cairo_t* cr, double w, double h, unsigned seed) {
    cairo_save(cr);
    Random rng(seed);
    const int n = 7;
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < n; ++i) {
        // Seven corners go round from the top, 0.9 radians apart. The jitter of 0.25 is less than
        // half of that, so neighbours cannot swap places and the outline does not cross itself.
        double a = -M_PI / 2 + i * 2 * M_PI / n + rng.range(-0.25, 0.25);
        double r = rng.range(0.78, 1.0);
        // The 1.2 leaves room for the outline, so w and h must be above 2.4. With w = 20 a corner
        // lies 6.9 to 8.8 points out along the x axis, before the cosine.
        pts.emplace_back(w / 2 + std::cos(a) * (w / 2 - 1.2) * r, h / 2 + std::sin(a) * (h / 2 - 1.2) * r);
    }
    // Replays the stored corners. The random numbers are drawn once, so the fill and the outline
    // match.
    auto path = [&]() {
        cairo_new_path(cr);
        for (size_t i = 0; i < pts.size(); ++i) {
            if (i == 0) cairo_move_to(cr, pts[i].first, pts[i].second);
            else cairo_line_to(cr, pts[i].first, pts[i].second);
        }
        cairo_close_path(cr);
    };
    path();
    setLinear(cr, 0, 0, w * 0.4, h, {{0, 0xd7dbdf}, {0.5, 0xa3a9b0}, {1, 0x6c727a}});
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // A lit facet across the upper left.
    cairo_move_to(cr, 0, 0);
    // The facet is given in fractions of w and h and spills over the stone's edge; the clip cuts
    // it to shape.
    cairo_line_to(cr, w * 0.75, 0);
    cairo_line_to(cr, w * 0.35, h * 0.55);
    cairo_line_to(cr, 0, h * 0.6);
    cairo_close_path(cr);
    setColor(cr, 0xffffff, 0.3);
    cairo_fill(cr);
    cairo_restore(cr);
    path();
    setColor(cr, 0x3a3f45);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawDust(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    static const double kPuffs[][3] = {{0.30, 0.60, 0.28}, {0.55, 0.45, 0.32}, {0.75, 0.62, 0.24},
                                       {0.45, 0.70, 0.26}, {0.22, 0.42, 0.18}, {0.68, 0.30, 0.2}};
    for (const auto& p : kPuffs) {
        // A puff's columns are x as a share of w, y as a share of h, and radius as a share of the
        // shorter side, which keeps puffs round in any box. In a box of 40 by 40 the first lies at
        // (12, 24) with a radius of 12.3.
        double cx = p[0] * w, cy = p[1] * h, r = p[2] * std::fmin(w, h) * 1.1;
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        // The colour fades to nothing at the rim, so overlapping puffs blend into one cloud
        // without visible circles.
        setRadial(cr, cx - r * 0.3, cy - r * 0.3, 0, cx, cy, r,
                  {{0, 0xf2ece2, 0.85}, {0.55, 0xd6cbb8, 0.6}, {1, 0xc4b8a4, 0.0}});
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawStar(cairo_t* cr, bool filled) {
    cairo_save(cr);
    const double c = 24;
    if (filled) {
        // A radius of 22.5 around y = 25.5 reaches up to 3, where the gradient starts.
        starPath(cr, c, c + 1.5, 22.5, 10.5, 5);
        setLinear(cr, 0, 3, 0, 45, {{0, 0xfff7a0}, {0.45, 0xffd21a}, {1, 0xf08a00}});
        fillOutline(cr, 0x8a4a00, 2.2);
        // The same star at 60% of the size, laid over the middle as a soft highlight.
        starPath(cr, c, c + 1.5, 13.5, 6.3, 5);
        setColor(cr, 0xffffff, 0.25);
        cairo_fill(cr);
        cairo_save(cr);
        starPath(cr, c, c + 1.5, 21, 9.5, 5);
        cairo_clip(cr);
        cairo_translate(cr, 16, 14);
        cairo_rotate(cr, -35 * kRad);
        cairo_scale(cr, 4.5, 1.8);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        setColor(cr, 0xffffff, 0.85);
        cairo_fill(cr);
        cairo_restore(cr);
    } else {
        starPath(cr, c, c + 1.5, 22.5, 10.5, 5);
        // The empty star is only partly opaque, so the background shows through and it reads as a
        // slot.
        setColor(cr, 0x1a2a48, 0.55);
        fillOutline(cr, 0xdfe9f5, 2.2, 0.9);
        starPath(cr, c, c + 1.5, 17, 7.8, 5);
        setColor(cr, 0xffffff, 0.25);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void drawLock(cairo_t* cr) {
    cairo_save(cr);
    // Shackle.
    cairo_new_path(cr);
    // With y down, the negative direction from 0 to pi runs over the top, from (48, 30) through
    // (32, 14) to (16, 30). The left leg continues that line; the right one is a separate piece
    // starting where the arc began.
    cairo_arc_negative(cr, 32, 30, 16, 0, M_PI);
    cairo_line_to(cr, 16, 40);
    cairo_move_to(cr, 48, 30);
    cairo_line_to(cr, 48, 40);
    cairo_set_line_width(cr, 10);
    setColor(cr, 0x2e343a);
    // The path is kept and stroked twice: 7 points of light metal over 10 of dark leave a
    // 1.5-point rim on both sides.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 7);
    setLinear(cr, 0, 10, 0, 40, {{0, 0xf2f5f8}, {1, 0x8a939c}});
    cairo_stroke(cr);
    // Body.
    roundedRect(cr, 6, 36, 52, 41, 9);
    setLinear(cr, 0, 36, 0, 77, {{0, 0xffe27a}, {0.5, 0xf5b800}, {1, 0xc27800}});
    fillOutline(cr, 0x5a3a00, 2.2);
    roundedRect(cr, 10, 39.5, 44, 8, 4);
    setColor(cr, 0xffffff, 0.35);
    cairo_fill(cr);
    // Keyhole (two fills: opposite windings would cancel where they overlap).
    cairo_arc(cr, 32, 53, 5, 0, 2 * M_PI);
    setColor(cr, 0x4a2e00);
    cairo_fill(cr);
    // The slot starts at y = 55, inside the round hole that reaches down to 58, so the two join
    // without a gap.
    cairo_move_to(cr, 29.4, 55);
    cairo_line_to(cr, 27.8, 68);
    cairo_line_to(cr, 36.2, 68);
    cairo_line_to(cr, 34.6, 55);
    cairo_close_path(cr);
    setColor(cr, 0x4a2e00);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace assetgen
