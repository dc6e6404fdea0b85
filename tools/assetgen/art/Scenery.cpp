/*
 * Paints the layers of a landscape: a sky gradient, soft clouds, distant hill ranges and the near
 * ground. The clouds are computed pixel by pixel through the Canvas, while the rest are cairo
 * paths painted back to front, so a later layer hides the lower part of an earlier one. A hill
 * line is a function from x to y, sampled every 2 points and closed down to a bottom edge. Random
 * details come from generators seeded inside each call, so no state passes from one call to the
 * next.
 */
#include "tools/assetgen/art/Scenery.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/Noise.h"
#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Random.h"

namespace assetgen {

void paintSky(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    // The upper third stays a deep blue, between white and black text: the
    // HUD's white coin count and "Tap To start" read on it at 3:1 or more, and
    // so do the credits' black lines rolling up over it.
    setLinear(cr, 0, 0, 0, h, {{0, 0x1f6ccc}, {0.32, 0x2676d2}, {0.55, 0x6bbcf2}, {0.8, 0xaadcf8}, {1, 0xdaf3ff}});
    cairo_fill(cr);
}

void shadeClouds(Canvas& c, const std::vector<Cloud>& clouds, double period) {
    struct Blob {
        double x, y, rx, ry, w;
    };
    for (const Cloud& cloud : clouds) {
        Random rng(cloud.seed);
        std::vector<Blob> blobs;
        int n = 9 + rng.below(5);
        for (int i = 0; i < n; ++i) {
            double t = (i + 0.5) / n;
            double x = cloud.cx + (t - 0.5) * cloud.w * 0.78 + rng.range(-0.05, 0.05) * cloud.w;
            // Taller in the middle, flat along the bottom.
            double hump = std::sin(t * M_PI);
            double ry = cloud.h * (0.22 + 0.3 * hump) * rng.range(0.8, 1.15);
            // Subtracting ry puts the lower end of each blob at cy + 0.3 h, whatever its size.
            // With cy = 100, h = 40 and ry = 20 the centre is at 92 and the bottom at 112.
            double y = cloud.cy + cloud.h * 0.3 - ry;
            blobs.push_back({x, y, ry * rng.range(1.1, 1.5), ry, rng.range(0.85, 1.1)});
        }
        const double x0 = cloud.cx - cloud.w * 0.65, x1 = cloud.cx + cloud.w * 0.65;
        const double y0 = cloud.cy - cloud.h * 0.9, y1 = cloud.cy + cloud.h * 0.6;
        auto density = [&](double x, double y) {
            double d = 0;
            for (const Blob& b : blobs) {
                double dx = x - b.x;
                // Measures to the nearest copy of the blob. With a period of 800, a dx of 700
                // becomes -100, so a blob near one edge also adds to the density at the other.
                if (period > 0) dx -= period * std::round(dx / period);
                double dy = y - b.y;
                d += b.w * std::exp(-(dx * dx) / (b.rx * b.rx) - (dy * dy) / (b.ry * b.ry));
            }
            return d;
        };
        auto f = [&](double x, double y) {
            double d = density(x, y);
            // Opacity only starts at a density of 0.32, so leaving here changes no visible pixel
            // and saves the second density sum below.
            if (d < 0.2) return Rgba{0, 0, 0, 0};
            double a = smoothstep(0.32, 0.75, d) * cloud.alpha;
            // Lit from above: the underside is a soft blue-grey.
            double under = smoothstep(cloud.cy - cloud.h * 0.2, cloud.cy + cloud.h * 0.35, y);
            // Samples a little higher up: where the cloud is thin there, this pixel lies near its
            // upper edge and is brightened towards white.
            double above = density(x, y - cloud.h * 0.12);
            double rim = smoothstep(0.9, 0.3, above);
            Rgba col = mix(hex(0xffffff), hex(0xc9dcef), under * 0.85);
            col = mix(col, hex(0xffffff), rim * 0.6);
            col.a = a;
            return col;
        };
        // Moves the rectangle by ox but hands f the unmoved x, so a copy has the same shape and
        // shading as the original.
        auto shadeSpan = [&](double ox) { c.shadeRect(x0 + ox, y0, x1 + ox, y1, [&](double x, double y) { return f(x - ox, y); }); };
        shadeSpan(0);
        if (period > 0) {
            // A cloud that sticks out on the left is shaded again one period to the right, and the
            // reverse below. For x0 = -20 and a period of 800, the copy starts at 780.
            if (x0 < 0) shadeSpan(period);
            if (x1 > period) shadeSpan(-period);
        }
    }
}

void fillBelow(cairo_t* cr, const Profile& p, double x0, double x1, double bottom, uint32_t top, uint32_t low) {
    cairo_new_path(cr);
    cairo_move_to(cr, x0, bottom);
    double minY = bottom;
    // The extra half point keeps the sample at x1 when x reaches it with a small rounding error.
    for (double x = x0; x <= x1 + 0.5; x += 2) {
        double y = p(x);
        minY = std::min(minY, y);
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, x1, bottom);
    cairo_close_path(cr);
    // The gradient starts at the highest sampled crest, so the top colour shows there and valleys
    // begin further into the blend.
    setLinear(cr, 0, minY, 0, bottom, {{0, top}, {1, low}});
    cairo_fill(cr);
}

void drawGround(cairo_t* cr, const Profile& p, double x0, double x1, double bottom, bool night) {
    const uint32_t soilTop = night ? 0x4a3a5e : 0xc8844a, soilLow = night ? 0x2a2040 : 0x8a5030;
    const uint32_t grassTop = night ? 0x5aa894 : 0x8fe45a, grassLow = night ? 0x1f5a4e : 0x36a02c;
    const uint32_t edge = night ? 0x103a34 : 0x22701e;
    auto path = [&](double offset) {
        cairo_new_path(cr);
        cairo_move_to(cr, x0, bottom);
        for (double x = x0; x <= x1 + 0.5; x += 2) cairo_line_to(cr, x, p(x) + offset);
        cairo_line_to(cr, x1, bottom);
        cairo_close_path(cr);
    };
    path(0);
    setLinear(cr, 0, 150, 0, bottom, {{0, soilTop}, {1, soilLow}});
    cairo_fill(cr);
    // Pebbles in the soil.
    cairo_save(cr);
    // Keeps pebbles at least 18 points below the surface, even where a slope would bring them
    // closer.
    path(18);
    cairo_clip(cr);
    Random rng(19);
    for (double x = x0; x < x1; x += 14) {
        double px = x + rng.range(0, 14), py = p(px) + rng.range(24, 160), r = rng.range(1.5, 4);
        // A skipped pebble has used three random numbers but not the fourth for its colour, so
        // changing `bottom` can also change the pebbles after it.
        if (py > bottom) continue;
        cairo_save(cr);
        cairo_translate(cr, px, py);
        cairo_scale(cr, 1.4, 1);
        cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
        // The path survives the restore, so the circle stays stretched into an ellipse while the
        // scale is gone before the next pebble.
        cairo_restore(cr);
        setColor(cr, rng.unit() < 0.5 ? (night ? 0x6a5a80 : 0xe4b07a) : (night ? 0x221a30 : 0x7a4424), 0.8);
        cairo_fill(cr);
    }
    // Shadow under the grass.
    cairo_restore(cr);
    cairo_save(cr);
    path(0);
    cairo_clip(cr);
    cairo_new_path(cr);
    // On level ground this stroke covers 17 to 27 points below the surface. The grass painted
    // later reaches 12 to 22, so a strip of shadow stays visible beneath it.
    for (double x = x0; x <= x1 + 0.5; x += 2) cairo_line_to(cr, x, p(x) + 22);
    cairo_set_line_width(cr, 10);
    setColor(cr, 0x000000, 0.16);
    cairo_stroke(cr);
    // The grass band: a wavy lower edge.
    cairo_new_path(cr);
    // The upper edge runs 4 points above the ground, outside the clip, so the dark outline shows
    // along the lower edge but not along the surface, unless the slope is very steep.
    for (double x = x0; x <= x1 + 0.5; x += 2) cairo_line_to(cr, x, p(x) - 4);
    for (double x = x1; x >= x0 - 0.5; x -= 2) cairo_line_to(cr, x, p(x) + 17 + 3 * std::sin(x * 0.21) + 2 * std::sin(x * 0.53));
    cairo_close_path(cr);
    setLinear(cr, 0, 100, 0, 400, {{0, grassTop}, {1, grassLow}});
    cairo_fill_preserve(cr);
    setColor(cr, edge);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_new_path(cr);
    for (double x = x0; x <= x1 + 0.5; x += 2) cairo_line_to(cr, x, p(x) + 1.5);
    cairo_set_line_width(cr, 3);
    setColor(cr, night ? 0xa8e8d8 : 0xd4fa9a, 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawDistantHills(cairo_t* cr, double x0, double x1, double baseY, double scale, unsigned seed, bool wrap) {
    Random rng(seed);
    double p1 = rng.range(0, 6), p2 = rng.range(0, 6), p3 = rng.range(0, 6);
    // The period grows with the scale: at 0.75 the lines repeat every 768 points.
    const double period = 1024 * scale, k = 2 * M_PI / period;
    // Whole numbers of waves per period, so the line repeats.
    Profile far = [=](double x) {
        return baseY - scale * (192 + 34 * std::sin(2 * k * x + p1) + 18 * std::sin(5 * k * x + p2) + 7 * std::sin(11 * k * x));
    };
    Profile nearP = [=](double x) {
        return baseY - scale * (128 + 24 * std::sin(3 * k * x + p3) + 14 * std::sin(7 * k * x + p1) + 5 * std::sin(16 * k * x));
    };
    fillBelow(cr, far, x0, x1, baseY, 0x9ad4d0, 0xc4ece6);
    // Round trees along the near ridge.
    double from = wrap ? 0 : x0, to = wrap ? period : x1;
    // When wrapping, the trees fill one whole period whatever x0 and x1 are. Stopping 12 * scale
    // early leaves a gap before the next copy of the first tree.
    for (double x = from + rng.range(0, 20) * scale; x < to - (wrap ? 12 * scale : 0); x += rng.range(14, 40) * scale) {
        double r = rng.range(5, 10) * scale, y = nearP(x) + r * 0.35;
        for (double copy : {-period, 0.0, period}) {
            if (!wrap && copy != 0) continue;
            // Without a new sub-path, cairo would join the circles of the copies with a straight
            // line.
            cairo_new_sub_path(cr);
            cairo_arc(cr, x + copy, y, r, 0, 2 * M_PI);
        }
        setColor(cr, 0x4a9e78);
        cairo_fill(cr);
    }
    // Filled after the trees, so it hides their lower parts. A tree of radius 10 has its centre
    // 3.5 below the ridge and shows about 6.5 above it.
    fillBelow(cr, nearP, x0, x1, baseY, 0x62bc8a, 0x9ad8b0);
}

}  // namespace assetgen
