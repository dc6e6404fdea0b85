#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/Noise.h"
#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Random.h"
#include "tools/assetgen/art/Art.h"
#include "tools/assetgen/art/Scenery.h"

// The full-window pictures: title, story, tutorial and the two results
// backdrops. They leave room where the screens put their buttons and labels.

namespace assetgen {
namespace {

constexpr double kW = 800, kH = 480;

/// The car with its body centre (the front wheel) at (x, y), y down.
void carAt(cairo_t* cr, double x, double y, double scale, double degrees, double wheelTurn = 0) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, degrees * M_PI / 180);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -0.75 * kCarW, -(1 - 0.333) * kCarH);
    drawCar(cr, wheelTurn);
    cairo_restore(cr);
}

template <class F>
void propAt(cairo_t* cr, double cx, double cy, double w, double h, double scale, double degrees, F draw) {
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
    setRadial(cr, cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r, {{0, 0xfffbe0}, {1, 0xffd84a}});
    cairo_fill(cr);
}

/// Lettering whose glyphs bob along a wave, for the title.
void bouncyTitle(cairo_t* cr, const std::string& text, double size, double cx, double cy, const Lettering& style) {
    double total = textWidth(cr, text, size) + size * 0.06 * (text.size() - 1);
    double x = cx - total / 2;
    for (size_t i = 0; i < text.size(); ++i) {
        std::string ch(1, text[i]);
        cairo_set_font_face(cr, displayFont());
        cairo_set_font_size(cr, size);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, ch.c_str(), &ext);
        double gx = x + ext.x_bearing + ext.width / 2;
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
        double dy = (i - 1) * 10, l = len * (i == 1 ? 1 : 0.7);
        cairo_move_to(cr, -l, dy);
        cairo_line_to(cr, 0, dy);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

/// A hand with the index finger pointing down, fingertip at (x, y).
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
        cairo_save(cr);                                           // thumb
        cairo_translate(cr, -13, -52);
        cairo_rotate(cr, 0.45);
        cairo_scale(cr, 7, 13);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    };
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
        cairo_restore(cr);
        setColor(cr, 0xffffff, strength * (0.9 - i * 0.25));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

void panel(cairo_t* cr, double x, double y, double w, double h, uint32_t fill, double alpha) {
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
        cairo_move_to(cr, cx - ext.x_advance / 2, top + i * gap);
        setColor(cr, rgb);
        cairo_show_text(cr, lines[i].c_str());
    }
}

void startBanner(cairo_t* cr, double x, double groundY) {
    for (double px : {x - 46, x + 46}) {
        roundedRect(cr, px - 3, groundY - 120, 6, 122, 2);
        setLinear(cr, px - 3, 0, px + 3, 0, {{0, 0x8a939c}, {0.4, 0xf4f7fa}, {1, 0x6a737c}});
        fillOutline(cr, 0x2a2f35, 1.5);
    }
    roundedRect(cr, x - 58, groundY - 128, 116, 34, 6);
    setColor(cr, 0xffffff);
    cairo_fill_preserve(cr);
    cairo_save(cr);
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
        double x = rng.range(x0, x1), y = rng.range(y0, y1), a = rng.range(0, M_PI);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, a);
        cairo_rectangle(cr, -4, -2, 8, 4);
        cairo_restore(cr);
        setColor(cr, kColours[rng.below(6)], 0.9);
        cairo_fill(cr);
    }
}

Profile rolling(double base, double a1, double f1, double p1, double a2, double f2, double p2) {
    return [=](double x) { return base + a1 * std::sin(x * f1 + p1) + a2 * std::sin(x * f2 + p2); };
}

}  // namespace

void drawHome(Canvas& c) {
    cairo_t* cr = c.cr();
    paintSky(cr, kW, kH);
    sun(cr, 752, 58, 34);
    shadeClouds(c, {{120, 58, 170, 54, 11, 0.95}, {470, 170, 140, 44, 12, 0.9}, {640, 120, 120, 36, 13, 0.85}});
    drawDistantHills(cr, 0, kW, 420, 0.9, 21);
    Profile ground = rolling(392, 26, 0.0095, 2.1, 10, 0.026, 0.3);
    drawGround(cr, ground, 0, kW, kH);
    // The car bounding over the first crest with a trail of coins.
    double carX = 150;
    double slope = (ground(carX + 1) - ground(carX - 1)) / 2;
    carAt(cr, carX, ground(carX) - 26, 2.1, std::atan(slope) * 180 / M_PI - 8, 20);
    speedLines(cr, carX - 110, ground(carX) - 52, 46, -8);
    for (int i = 0; i < 3; ++i) coinAt(cr, 236 + i * 34, ground(236 + i * 34) - 64 - 10 * std::sin(i * 1.1), 1.2);
    Lettering style;
    style.top = 0xfff46a;
    style.bottom = 0xff8a10;
    style.outline = 0x6a1a00;
    style.outlineWidth = 6;
    style.shadowAlpha = 0.35;
    style.shadowOffset = 6;
    bouncyTitle(cr, "Zoomvale", 92, 300, 120, style);
}

void drawStory(Canvas& c) {
    cairo_t* cr = c.cr();
    paintSky(cr, kW, kH);
    shadeClouds(c, {{660, 200, 150, 44, 21, 0.9}, {90, 220, 120, 36, 22, 0.8}});
    drawDistantHills(cr, 0, kW, 430, 1.0, 31);
    // Flat at the start line, then the hills roll away to the right.
    Profile ground = [](double x) {
        double flat = 360;
        if (x < 260) return flat;
        double t = x - 260;
        return flat - 60 * std::sin(t * 0.012) * std::min(1.0, t / 120) - 20 * std::sin(t * 0.031);
    };
    drawGround(cr, ground, 0, kW, kH);
    startBanner(cr, 150, 360);
    carAt(cr, 170, 360 - 10 * 1.9, 1.9, 0, 0);
    for (int i = 0; i < 5; ++i) coinAt(cr, 470 + i * 32, ground(470 + i * 32) - 22, 1.0);
    propAt(cr, 391, ground(391) - 44, kRocketSize, kRocketSize, 1.2, 20, drawRocket);
    propAt(cr, 772, ground(772) - 30, kFlagW, kFlagH, 1.1, 0, drawFlag);
    panel(cr, 90, 26, 620, 132, 0xffffff, 0.88);
    Lettering title;
    title.top = 0xfff46a;
    title.bottom = 0xff8a10;
    title.outline = 0x6a1a00;
    title.outlineWidth = 3;
    title.shadowAlpha = 0.25;
    title.shadowOffset = 2;
    drawLettering(cr, "Welcome to Zoomvale!", 30, kW / 2, 58, title);
    paragraph(cr,
              {"Race over the rolling hills before the clock runs out.",
               "Grab the coins, ride the rockets and mind the stones!"},
              19, kW / 2, 106, 28, 0x1a3a6a);
    Lettering hint;
    hint.top = 0xffffff;
    hint.bottom = 0xe8f4ff;
    hint.outline = 0x0b2a5e;
    hint.outlineWidth = 2.5;
    hint.shadowOffset = 2;
    drawLettering(cr, "Tap to begin", 28, kW / 2, 446, hint);
}

void drawTutorial(Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, kW, kH);
    setLinear(cr, 0, 0, 0, kH, {{0, 0x5ab4f0}, {1, 0x2a74c8}});
    cairo_fill(cr);
    for (int i = 0; i < 24; ++i) {
        double a = i * M_PI / 12;
        cairo_move_to(cr, kW / 2, kH / 2);
        cairo_arc(cr, kW / 2, kH / 2, 700, a, a + M_PI / 24);
        cairo_close_path(cr);
    }
    setColor(cr, 0xffffff, 0.06);
    cairo_fill(cr);
    const double py = 30, ph = 362, pw = 360;
    for (int side = 0; side < 2; ++side) {
        const double px = side == 0 ? 28 : kW - 28 - pw;
        cairo_save(cr);
        roundedRect(cr, px, py + 5, pw, ph, 22);
        setColor(cr, 0x000000, 0.2);
        cairo_fill(cr);
        roundedRect(cr, px, py, pw, ph, 22);
        cairo_clip_preserve(cr);
        cairo_new_path(cr);
        cairo_translate(cr, px, py);
        paintSky(cr, pw, ph);
        drawDistantHills(cr, 0, pw, ph - 40, 0.6, 41 + side);
        if (side == 0) {
            // Down a slope, pressed into it.
            Profile slope = [](double x) { return 130 + 150 * (0.5 - 0.5 * std::cos(std::min(x, 330.0) / 330 * M_PI)); };
            drawGround(cr, slope, 0, pw, ph);
            double cx = 150, d = (slope(cx + 1) - slope(cx - 1)) / 2;
            carAt(cr, cx, slope(cx) - 10 * 1.6, 1.6, std::atan(d) * 180 / M_PI, 30);
            speedLines(cr, cx - 82, slope(cx) - 46, 40, std::atan(d) * 180 / M_PI);
            // Arrow pushing the car down the slope.
            cairo_move_to(cr, cx - 26, slope(cx) - 96);
            cairo_line_to(cr, cx - 6, slope(cx) - 58);
            cairo_set_line_width(cr, 6);
            setColor(cr, 0xffffff);
            cairo_stroke(cr);
            cairo_move_to(cr, cx + 4, slope(cx) - 48);
            cairo_line_to(cr, cx - 18, slope(cx) - 62);
            cairo_line_to(cr, cx + 2, slope(cx) - 70);
            cairo_close_path(cr);
            cairo_fill(cr);
            ripple(cr, 284, 300, 1.0);
            hand(cr, 284, 300, 1.0);
        } else {
            // Off a crest, into the air.
            Profile crest = [](double x) { return 200 + 120 * (0.5 - 0.5 * std::cos(x / 220 * M_PI + M_PI)); };
            Profile hill = [&](double x) { return x < 220 ? crest(x) : 200 + (x - 220) * 0.9; };
            drawGround(cr, hill, 0, pw, ph);
            carAt(cr, 190, 120, 1.6, -22, 10);
            speedLines(cr, 100, 128, 44, -22);
            for (int i = 0; i < 3; ++i) coinAt(cr, 262 + i * 30, 112 - i * 10, 1.0);
            ripple(cr, 284, 318, 0.35);
            hand(cr, 284, 280, 1.0);
            // Lifted: an arrow up beside the finger.
            cairo_move_to(cr, 250, 318);
            cairo_line_to(cr, 250, 262);
            cairo_set_line_width(cr, 6);
            setColor(cr, 0xffffff);
            cairo_stroke(cr);
            cairo_move_to(cr, 238, 266);
            cairo_line_to(cr, 250, 248);
            cairo_line_to(cr, 262, 266);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        cairo_restore(cr);
        roundedRect(cr, px, py, pw, ph, 22);
        setColor(cr, 0xffffff);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        // Caption.
        roundedRect(cr, px + 40, py + 14, pw - 80, 46, 23);
        setColor(cr, side == 0 ? 0xf07010 : 0x23a02e);
        fillOutline(cr, 0xffffff, 3);
        Lettering style;
        style.outline = side == 0 ? 0x6a2a00 : 0x0d4a16;
        style.outlineWidth = 2.2;
        style.shadowOffset = 1.5;
        drawLettering(cr, side == 0 ? "Hold to dive" : "Let go to fly", 24, px + pw / 2, py + 37, style);
    }
}

void drawMissionCleared(Canvas& c) {
    cairo_t* cr = c.cr();
    paintSky(cr, kW, kH);
    // A burst of light behind the stamp.
    const double bx = 700, by = 150;
    for (int i = 0; i < 20; ++i) {
        double a = i * M_PI / 10;
        cairo_move_to(cr, bx, by);
        cairo_arc(cr, bx, by, 900, a, a + M_PI / 20);
        cairo_close_path(cr);
    }
    setRadial(cr, bx, by, 30, bx, by, 560, {{0, 0xffffff, 0.32}, {1, 0xffffff, 0.0}});
    cairo_fill(cr);
    shadeClouds(c, {{120, 300, 150, 40, 51, 0.8}, {720, 330, 120, 36, 52, 0.8}});
    drawDistantHills(cr, 0, kW, 440, 0.8, 61);
    Profile ground = rolling(408, 14, 0.011, 0.5, 6, 0.03, 1.0);
    drawGround(cr, ground, 0, kW, kH);
    propAt(cr, 560, ground(560) - 34, kFlagW, kFlagH, 1.2, 0, drawFlag);
    carAt(cr, 470, ground(470) - 10 * 1.7, 1.7, 0, 0);
    confetti(cr, 71, 90, 0, 0, kW, 380);
}

void drawMissionFailed(Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, kW, kH);
    setLinear(cr, 0, 0, 0, kH, {{0, 0x3a3a78}, {0.5, 0x8a5a9a}, {0.85, 0xe8907a}, {1, 0xf8c08a}});
    cairo_fill(cr);
    shadeClouds(c, {{160, 80, 200, 56, 81, 0.45}, {600, 60, 220, 60, 82, 0.45}, {420, 150, 140, 40, 83, 0.35}});
    drawDistantHills(cr, 0, kW, 430, 0.85, 91);
    cairo_rectangle(cr, 0, 0, kW, kH);
    setColor(cr, 0x2a1a4a, 0.25);
    cairo_fill(cr);
    Profile ground = rolling(380, 18, 0.009, 2.5, 8, 0.027, 0.2);
    drawGround(cr, ground, 0, kW, kH);
    // The car has come to a stop, a little tilted, puffing smoke.
    double carX = 250;
    carAt(cr, carX, ground(carX) - 10 * 1.8, 1.8, 6, 0);
    for (int i = 0; i < 3; ++i) {
        double r = 10 + i * 6;
        cairo_arc(cr, carX - 120 - i * 18, ground(carX) - 40 - i * 26, r, 0, 2 * M_PI);
        setColor(cr, 0xe8e4f0, 0.7 - i * 0.15);
        cairo_fill(cr);
    }
    stopwatch(cr, 560, 300, 46);
    Lettering style;
    style.top = 0xffffff;
    style.bottom = 0xffd0c0;
    style.outline = 0x5a0a1a;
    style.outlineWidth = 5;
    style.shadowAlpha = 0.4;
    style.shadowOffset = 5;
    drawLettering(cr, "Time's up!", 64, kW / 2, 160, style);
}

}  // namespace assetgen
