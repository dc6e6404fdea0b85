#include "tools/assetgen/art/Icon.h"

#include <cmath>

#include "tools/assetgen/Paint.h"
#include "tools/assetgen/art/Props.h"

// The application icon: the red car leaping off a green crest against the
// day sky, on a rounded tile, so that it reads at 48 pixels as well as at 512.

namespace assetgen {

namespace {

void hillPath(cairo_t* cr, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, s * 0.70);
    cairo_curve_to(cr, s * 0.22, s * 0.58, s * 0.40, s * 0.56, s * 0.55, s * 0.68);
    cairo_curve_to(cr, s * 0.70, s * 0.80, s * 0.85, s * 0.86, s, s * 0.78);
    cairo_line_to(cr, s, s);
    cairo_line_to(cr, 0, s);
    cairo_close_path(cr);
}

}  // namespace

void drawIcon(Canvas& c) {
    cairo_t* cr = c.cr();
    const double s = kIconPoints;
    const double margin = s * 0.04, corner = s * 0.2;
    cairo_save(cr);
    roundedRect(cr, margin, margin, s - 2 * margin, s - 2 * margin, corner);
    cairo_clip(cr);

    cairo_rectangle(cr, 0, 0, s, s);
    setLinear(cr, 0, 0, 0, s, {{0, 0x3d8fe0}, {0.7, 0x9fd6f5}, {1, 0xd9f1fb}});
    cairo_fill(cr);
    // The sun, low on the left.
    cairo_arc(cr, s * 0.24, s * 0.26, s * 0.11, 0, 2 * M_PI);
    setRadial(cr, s * 0.24, s * 0.26, 0, s * 0.24, s * 0.26, s * 0.11, {{0, 0xfff6c2}, {1, 0xffd23d}});
    cairo_fill(cr);

    hillPath(cr, s);
    setLinear(cr, 0, s * 0.55, 0, s, {{0, 0x6fcf3e}, {0.4, 0x3e9e2a}, {1, 0x2a6b1f}});
    cairo_fill_preserve(cr);
    setColor(cr, 0x1f4d17);
    cairo_set_line_width(cr, s * 0.02);
    cairo_stroke(cr);

    // The car, nose up, just off the crest.
    const double carScale = s * 0.62 / kCarW;
    cairo_save(cr);
    cairo_translate(cr, s * 0.50, s * 0.40);
    cairo_rotate(cr, -14 * M_PI / 180);
    cairo_scale(cr, carScale, carScale);
    cairo_translate(cr, -kCarW / 2, -kCarH / 2);
    drawCar(cr, 30);
    cairo_restore(cr);
    cairo_restore(cr);

    // A dark rim keeps the tile apart from light panels.
    roundedRect(cr, margin, margin, s - 2 * margin, s - 2 * margin, corner);
    setColor(cr, 0x15324d, 0.9);
    cairo_set_line_width(cr, s * 0.025);
    cairo_stroke(cr);
}

std::string writeIcons(const std::string& dir, const std::string& name) {
    for (int pixels : kIconSizes) {
        Canvas canvas(pixels, pixels, kIconPoints, kIconPoints);
        drawIcon(canvas);
        std::string side = std::to_string(pixels);
        std::string path = dir + "/hicolor/" + side + "x" + side + "/apps/" + name + ".png";
        if (!makeParentDirs(path) || !canvas.writePng(path)) return writeFailure(path);
    }
    return "";
}

}  // namespace assetgen
