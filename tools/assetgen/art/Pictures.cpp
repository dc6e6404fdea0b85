/*
 * Composes whole 800 by 480 window pictures on a Canvas, painting from back to front: sky or
 * backdrop, clouds, hills, ground, then car, props, panels and lettering. The ground is a Profile,
 * a function from x to the height of its surface, and the same function both paints the soil and
 * seats most of the things standing on it, so a change to the curve carries them along. y grows
 * downwards, so a smaller height is higher on the screen. Order matters throughout, since later
 * shapes cover earlier ones.
 */
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/Noise.h"
#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Random.h"
#include "tools/assetgen/art/Art.h"
#include "tools/assetgen/art/PictureParts.h"
#include "tools/assetgen/art/Scenery.h"

// The full-window pictures: title, story, tutorial and the two results
// backdrops. They leave room where the screens put their buttons and labels.

namespace assetgen {
namespace {

constexpr double kW = 800, kH = 480;

// Adds two sine waves to a base height. The lambda copies the seven numbers, so the returned
// profile stays valid after this call. The surface stays within base plus or minus the sum of the
// amplitudes: 392 with 26 and 10 gives 356 to 428.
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
    // A sandy clearing in the soil, light under the dark "Loading..." that
    // the screen writes 40 points above the bottom.
    cairo_save(cr);
    cairo_translate(cr, kW / 2, kH - 40);
    cairo_scale(cr, 1, 0.26);
    cairo_arc(cr, 0, 0, 130, 0, 2 * M_PI);
    cairo_restore(cr);
    // Set after the restore, so the gradient is round while the shape is an ellipse 130 by 33.8.
    // It therefore fades out to the left and right and stays nearly opaque at the top and bottom.
    setRadial(cr, kW / 2, kH - 40, 0, kW / 2, kH - 40, 130,
              {{0, 0xf6e2bc, 0.97}, {0.62, 0xf0d6a8, 0.95}, {1, 0xe8c894, 0.0}});
    cairo_fill(cr);
    // The car bounding over the first crest with a trail of coins.
    double carX = 150;
    // A central difference over two points gives the slope under the car. At x = 150 it is about
    // -0.36, or -19.6 degrees; the further -8 lifts the nose to about -27.6.
    double slope = (ground(carX + 1) - ground(carX - 1)) / 2;
    // Elsewhere in these pictures a car on the ground is raised by 10 times its scale, which would
    // be 21 here. The 26 leaves it 5 points in the air.
    carAt(cr, carX, ground(carX) - 26, 2.1, std::atan(slope) * 180 / M_PI - 8, 20);
    speedLines(cr, carX - 110, ground(carX) - 52, 46, -8);
    // The coins follow the ground 64 points above it, with an extra lift of 0, 8.9 and 8.1 that
    // bends the row into an arc.
    for (int i = 0; i < 3; ++i) coinAt(cr, 236 + i * 34, ground(236 + i * 34) - 64 - 10 * std::sin(i * 1.1), 1.2);
    Lettering style;
    style.top = 0xfff46a;
    style.bottom = 0xff8a10;
    style.outline = 0x6a1a00;
    style.outlineWidth = 6;
    style.shadowAlpha = 0.35;
    style.shadowOffset = 6;
    // Inside the part a 4:3 screen shows (80 points off each side are cut).
    bouncyTitle(cr, "Zoomvale", 82, 338, 118, style);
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
        // Both sines are zero at t = 0, so the hills join the flat part without a step, and the
        // large one reaches its full height only after 120 points. At x = 320, t is 60 and the
        // height is about 360 - 19.8 - 19.2 = 321.
        return flat - 60 * std::sin(t * 0.012) * std::min(1.0, t / 120) - 20 * std::sin(t * 0.031);
    };
    drawGround(cr, ground, 0, kW, kH);
    startBanner(cr, 150, 360);
    carAt(cr, 170, 360 - 10 * 1.9, 1.9, 0, 0);
    for (int i = 0; i < 5; ++i) coinAt(cr, 470 + i * 32, ground(470 + i * 32) - 22, 1.0);
    // The rocket is drawn nose up, so 65 degrees clockwise leans it to the right, along the way
    // the car faces.
    propAt(cr, 391, ground(391) - 44, kRocketW, kRocketH, 1.2, 65, drawRocket);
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
        // Wedges of 7.5 degrees every 15 leave equal gaps. The radius of 700 passes the window's
        // corners, which are about 466 from the centre, so no wedge ends in view.
        cairo_arc(cr, kW / 2, kH / 2, 700, a, a + M_PI / 24);
        cairo_close_path(cr);
    }
    setColor(cr, 0xffffff, 0.06);
    cairo_fill(cr);
    const double py = 30, ph = 362, pw = 360;
    for (int side = 0; side < 2; ++side) {
        // The panels span x from 28 to 388 and from 412 to 772, leaving 24 points between them.
        const double px = side == 0 ? 28 : kW - 28 - pw;
        cairo_save(cr);
        roundedRect(cr, px, py + 5, pw, ph, 22);
        setColor(cr, 0x000000, 0.2);
        cairo_fill(cr);
        roundedRect(cr, px, py, pw, ph, 22);
        cairo_clip_preserve(cr);
        // The clip kept its path, which has to go before the scenery adds shapes of its own. From
        // here to the restore, coordinates count from the panel's corner.
        cairo_new_path(cr);
        cairo_translate(cr, px, py);
        paintSky(cr, pw, ph);
        drawDistantHills(cr, 0, pw, ph - 40, 0.6, 41 + side);
        if (side == 0) {
            // Down a slope, pressed into it.
            Profile slope = [](double x) { return 130 + 150 * (0.5 - 0.5 * std::cos(std::min(x, 330.0) / 330 * M_PI)); };
            drawGround(cr, slope, 0, pw, ph);
            // The slope falls from 130 at x = 0 to 280 at x = 330 and is level after that. At x =
            // 150 the height is about 194 and the gradient 0.71, so the car dips by about 35
            // degrees.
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
            // Rings and fingertip share one point to show a press. In the other panel the finger
            // is 38 points above fainter rings, to show the release.
            ripple(cr, 284, 300, 1.0);
            hand(cr, 284, 300, 1.0);
        } else {
            // Off a crest, into the air.
            Profile crest = [](double x) { return 200 + 120 * (0.5 - 0.5 * std::cos(x / 220 * M_PI + M_PI)); };
            // The crest climbs from 320 at x = 0 to 200 at x = 220, where the straight fall takes
            // over at the same height. It is captured by reference, so hill must not outlive this
            // block.
            Profile hill = [&](double x) { return x < 220 ? crest(x) : 200 + (x - 220) * 0.9; };
            drawGround(cr, hill, 0, pw, ph);
            // The hill is at about 205 here, so the car flies some 85 points above it.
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
        // Drawn after the restore, in window coordinates again: inside the clip only the inner
        // half of the 5-point rim would show.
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
    // The screen writes "Tap To Continue" in blue 50 points above the bottom:
    // a white plate under it.
    panel(cr, kW / 2 - 175, kH - 50 - 27, 350, 54, 0xffffff, 0.94);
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
    // One gradient serves all the rays and is fully clear at 560, well before the wedges end at
    // 900, so their outer edges are not seen.
    setRadial(cr, bx, by, 30, bx, by, 560, {{0, 0xffffff, 0.32}, {1, 0xffffff, 0.0}});
    cairo_fill(cr);
    shadeClouds(c, {{120, 300, 150, 40, 51, 0.8}, {720, 330, 120, 36, 52, 0.8}});
    drawDistantHills(cr, 0, kW, 440, 0.8, 61);
    Profile ground = rolling(408, 14, 0.011, 0.5, 6, 0.03, 1.0);
    drawGround(cr, ground, 0, kW, kH);
    propAt(cr, 560, ground(560) - 34, kFlagW, kFlagH, 1.2, 0, drawFlag);
    carAt(cr, 470, ground(470) - 10 * 1.7, 1.7, 0, 0);
    // Painted after the car, so pieces can fall in front of it. Their centres stop at y = 380, and
    // the ground's highest possible point is 388.
    confetti(cr, 71, 90, 0, 0, kW, 380);
    // The screen writes its white title 20 points below the top, centred:
    // a deep blue ribbon under it.
    roundedRect(cr, kW / 2 - 120, -20, 240, 64, 18);
    // The ribbon begins 20 points above the window, which hides its upper rim and its upper
    // corners of radius 18. The 44 points that show are the span of the gradient.
    setLinear(cr, 0, 0, 0, 44, {{0, 0x0b2a5e, 0.92}, {1, 0x173f86, 0.92}});
    fillOutline(cr, 0xffffff, 3, 0.9);
}

void drawMissionFailed(Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, kW, kH);
    setLinear(cr, 0, 0, 0, kH, {{0, 0x3a3a78}, {0.5, 0x8a5a9a}, {0.85, 0xe8907a}, {1, 0xf8c08a}});
    cairo_fill(cr);
    shadeClouds(c, {{160, 80, 200, 56, 81, 0.45}, {600, 60, 220, 60, 82, 0.45}, {420, 150, 140, 40, 83, 0.35}});
    drawDistantHills(cr, 0, kW, 430, 0.85, 91);
    // This tint dulls the sky, clouds and hills. It has to come before the ground, so that the
    // ground and the car keep their full colours.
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
        // The puffs grow from 10 to 16 to 22 points while they drift left and up, and their
        // opacity falls from 0.7 to 0.55 to 0.4.
        cairo_arc(cr, carX - 120 - i * 18, ground(carX) - 40 - i * 26, r, 0, 2 * M_PI);
        setColor(cr, 0xe8e4f0, 0.7 - i * 0.15);
        cairo_fill(cr);
    }
    // The case's outline ends at y = 348, and the ground's highest possible point is 354, so the
    // watch hangs clear of it.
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
