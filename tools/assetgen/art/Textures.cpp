#include <algorithm>
#include <cmath>

#include "tools/assetgen/Noise.h"
#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Random.h"
#include "tools/assetgen/art/Art.h"
#include "tools/assetgen/art/Scenery.h"

// The sky, the HUD strip and the textures that the game repeats. Everything
// that repeats is built from periodic functions and wrapped copies, so the
// seams do not show.

namespace assetgen {
namespace {

struct HillPalette {
    uint32_t grassHi, grassTop, grassLow, edge, soilTop, soilLow, pebbleLight, pebbleDark;
    double strata;
};

const HillPalette kDay = {0xd6fa96, 0x8ee654, 0x3aa82c, 0x1e6a1a, 0xcf8c50, 0x8a4e2c, 0xeebd88, 0x6e3a1e, 0.05};
const HillPalette kNight = {0x9ee0d2, 0x3e8c7c, 0x1c5a50, 0x0a2e2a, 0x4e3e66, 0x261c3a, 0x7a6a96, 0x1a1228, 0.06};

void drawHill(Canvas& c, const HillPalette& pal) {
    const double w = c.width(), h = c.height();
    const double aa = 0.7 / c.scaleY();
    // The lower edge of the grass: a slow wave plus rounded scallops.
    auto grassDepth = [&](double x) {
        double base = 48 + 5 * std::sin(2 * M_PI * 2 * x / w + 1) + 3 * std::sin(2 * M_PI * 5 * x / w);
        int i = static_cast<int>(std::floor(x / 32));
        double s = x / 32 - i;
        double depth = 4 + 5 * latticeHash(((i % 16) + 16) % 16, 0, 5);
        return base + depth * std::sqrt(std::max(0.0, 1 - (2 * s - 1) * (2 * s - 1)));
    };
    const Rgba grassHi = hex(pal.grassHi), grassTop = hex(pal.grassTop), grassLow = hex(pal.grassLow);
    const Rgba edge = hex(pal.edge), soilTop = hex(pal.soilTop), soilLow = hex(pal.soilLow);
    auto scaleRgb = [](Rgba c, double k) { return Rgba{c.r * k, c.g * k, c.b * k, c.a}; };
    c.shade([&](double x, double y) {
        double g = grassDepth(x);
        // Grass: blades as vertical streaks of light and shade.
        double t = std::min(1.0, y / g);
        Rgba grass = mix(grassTop, grassLow, std::pow(t, 0.8));
        double blades = periodicNoise(x * 232 / w, y / 14, 232, 37, 3);
        grass = scaleRgb(grass, 0.9 + 0.2 * blades);
        grass = mix(grass, grassHi, 0.85 * smoothstep(5, 0.5, y));
        grass = mix(grass, edge, smoothstep(g - 4, g - 0.5, y));
        // Soil: warm layers with a little grain, shaded under the grass.
        double d = y - g;
        Rgba soil = mix(soilTop, soilLow, y / h);
        double strata = std::sin(2 * M_PI * (y / 72 + 0.8 * periodicFbm(x * 8 / w, y / 64, 8, 9, 3, 11)));
        double grain = periodicNoise(x * 256 / w, y * 256 / h, 256, 256, 17);
        soil = scaleRgb(soil, 1 + pal.strata * strata + 0.07 * (grain - 0.5));
        double shadow = d < 16 ? 0.4 * std::pow(1 - std::max(d, 0.0) / 16, 2) : 0;
        soil = scaleRgb(soil, 1 - shadow);
        Rgba out = mix(grass, soil, smoothstep(g - aa, g + aa, y));
        out.a = 1;
        return out;
    });
    // Pebbles, drawn taller than round because the game squashes the
    // texture from 512 points to the height of the hill.
    cairo_t* cr = c.cr();
    Random rng(23);
    for (int i = 0; i < 70; ++i) {
        double x = rng.range(0, w), y = rng.range(80, h - 10), r = rng.range(2.5, 7);
        bool light = rng.unit() < 0.6;
        for (double copy : {-w, 0.0, w}) {
            double px = x + copy;
            if (px < -20 || px > w + 20) continue;
            cairo_save(cr);
            cairo_translate(cr, px, y);
            cairo_scale(cr, 1.0, 1.5);
            cairo_arc(cr, 0, 0.6, r, 0, 2 * M_PI);
            setColor(cr, 0x000000, 0.18);
            cairo_fill(cr);
            cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
            setLinear(cr, 0, -r, 0, r, {{0, light ? pal.pebbleLight : pal.soilTop}, {1, light ? pal.soilTop : pal.pebbleDark}});
            cairo_fill(cr);
            cairo_arc(cr, -r * 0.3, -r * 0.35, r * 0.35, 0, 2 * M_PI);
            setColor(cr, 0xffffff, light ? 0.35 : 0.15);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    }
}

}  // namespace

void drawSky(Canvas& c) {
    cairo_t* cr = c.cr();
    paintSky(cr, c.width(), c.height());
    // The gameplay scene writes white text across the whole width of this
    // picture, which scrolls sideways: the HUD's coin count (36 points from
    // the top) and "Tap To start" (120 from the top). The sun and the clouds
    // keep out of the bands 12..60 and 96..144 points from the top.
    // The day's sun: a white-hot disc in a golden halo. The night levels tint
    // the sky deep blue, which turns the disc grey-blue and dims the halo:
    // the night's moon.
    const double sx = 560, sy = 215, sr = 20;
    cairo_arc(cr, sx, sy, sr * 2.6, 0, 2 * M_PI);
    setRadial(cr, sx, sy, sr * 0.9, sx, sy, sr * 2.6, {{0, 0xffe680, 0.55}, {1, 0xffe680, 0.0}});
    cairo_fill(cr);
    cairo_arc(cr, sx, sy, sr, 0, 2 * M_PI);
    setRadial(cr, sx - sr * 0.25, sy - sr * 0.25, sr * 0.1, sx, sy, sr, {{0, 0xffffff}, {0.7, 0xfffbe6}, {1, 0xfff0b0}});
    cairo_fill(cr);
    // Thin streaks between the two bands, full clouds below the lower one.
    // Two copies of this picture lie side by side, so the clouds wrap around.
    shadeClouds(c,
                {{150, 78, 150, 22, 11, 0.8},
                 {520, 80, 190, 24, 12, 0.75},
                 {90, 200, 170, 56, 1, 1.0},
                 {330, 232, 120, 40, 2, 0.95},
                 {700, 214, 190, 60, 3, 1.0},
                 {470, 292, 150, 40, 6, 0.8},
                 {220, 300, 110, 34, 5, 0.85},
                 {680, 320, 100, 30, 7, 0.7}},
                c.width());
}

void drawHud(Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, c.width(), c.height());
    setLinear(cr, 0, 0, 0, c.height(), {{0, 0x10284a, 0.55}, {1, 0x10284a, 0.0}});
    cairo_fill(cr);
    cairo_rectangle(cr, 0, c.height() * 0.72, c.width(), 1.2);
    setColor(cr, 0xffffff, 0.35);
    cairo_fill(cr);
}

void drawBackTerrain(Canvas& c) { drawDistantHills(c.cr(), 0, c.width(), c.height(), c.width() / 1024, 8, true); }

void drawHillDay(Canvas& c) { drawHill(c, kDay); }

void drawHillNight(Canvas& c) { drawHill(c, kNight); }

void drawRain(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    Random rng(31);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 70; ++i) {
        double x = rng.range(0, w), y = rng.range(0, h), len = rng.range(10, 26);
        double width = rng.range(0.8, 1.5), alpha = rng.range(0.45, 0.9);
        for (double ox : {-w, 0.0, w}) {
            for (double oy : {-h, 0.0, h}) {
                double px = x + ox, py = y + oy;
                if (px < -4 || px > w + 4 || py + len < 0 || py > h) continue;
                cairo_move_to(cr, px, py);
                cairo_line_to(cr, px, py + len);
                setLinear(cr, 0, py, 0, py + len, {{0, 0xffffff, 0.0}, {1, 0xffffff, alpha}});
                cairo_set_line_width(cr, width);
                cairo_stroke(cr);
            }
        }
    }
}

void drawSnow(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    Random rng(37);
    for (int i = 0; i < 60; ++i) {
        double x = rng.range(0, w), y = rng.range(0, h), r = rng.range(1.2, 4.0);
        for (double ox : {-w, 0.0, w}) {
            for (double oy : {-h, 0.0, h}) {
                double px = x + ox, py = y + oy;
                if (px < -10 || px > w + 10 || py < -10 || py > h + 10) continue;
                cairo_arc(cr, px, py, r * 1.8, 0, 2 * M_PI);
                setRadial(cr, px, py, 0, px, py, r * 1.8, {{0, 0xffffff, 0.95}, {0.5, 0xffffff, 0.7}, {1, 0xffffff, 0.0}});
                cairo_fill(cr);
                if (r > 3) {
                    for (int k = 0; k < 3; ++k) {
                        double a = k * M_PI / 3;
                        cairo_move_to(cr, px - std::cos(a) * r * 2.2, py - std::sin(a) * r * 2.2);
                        cairo_line_to(cr, px + std::cos(a) * r * 2.2, py + std::sin(a) * r * 2.2);
                    }
                    setColor(cr, 0xffffff, 0.8);
                    cairo_set_line_width(cr, 0.8);
                    cairo_stroke(cr);
                }
            }
        }
    }
}

}  // namespace assetgen
