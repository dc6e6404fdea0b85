#include "tools/assetgen/Paint.h"
#include "tools/assetgen/art/Art.h"

// The ring that shows which menu item the keyboard or a pad would press: a
// light band between two dark edges, seen on sky, boards and pictures alike.
// The game stretches it over the item, so it is drawn square and even.

namespace assetgen {

void drawFocusRing(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height(), k = w / 64;
    const double inset = 5 * k, radius = 14 * k;
    roundedRect(cr, inset, inset, w - 2 * inset, h - 2 * inset, radius);
    setColor(cr, 0x102030, 0.85);
    cairo_set_line_width(cr, 9 * k);
    cairo_stroke_preserve(cr);
    setColor(cr, 0xfff27a);
    cairo_set_line_width(cr, 4.5 * k);
    cairo_stroke(cr);
}

}  // namespace assetgen
