/*
 * Renders the asset specs onto labelled PNG pages. writePreviews has the mock screens written
 * first, then runs three page functions, each of which collects Tiles and hands them to writeTiles
 * for layout and painting. Errors travel back as strings, empty for success, and the first one
 * ends the run.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tools/assetgen/Generate.h"
#include "tools/assetgen/Paint.h"
#include "tools/assetgen/PreviewScenes.h"

// The contact sheet of the "ipad" set and mock-ups of the game's screens,
// laid out with the game's own formulas, so the art can be judged together.

namespace assetgen {
namespace {

// The set is picked by position, so reordering assetSets() changes what the contact sheet shows.
const AssetSet& ipad() { return assetSets()[1]; }

void checker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    setColor(cr, 0xd8d8d8);
    cairo_paint(cr);
    setColor(cr, 0xf4f4f4);
    // Odd rows start 8 points further right, which staggers the squares; the clip trims those that
    // overhang the right or bottom edge.
    for (double yy = y; yy < y + h; yy += 8)
        for (double xx = x + (static_cast<int>((yy - y) / 8) % 2) * 8; xx < x + w; xx += 16) cairo_rectangle(cr, xx, yy, 8, 8);
    cairo_fill(cr);
    cairo_restore(cr);
}

void label(cairo_t* cr, const std::string& text, double x, double y) {
    cairo_set_font_face(cr, displayFont());
    cairo_set_font_size(cr, 11);
    setColor(cr, 0x202020);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

// Owns the rendered canvas until the page is painted; zoom is the number of page points per canvas
// pixel.
struct Tile {
    std::string name;
    std::unique_ptr<Canvas> canvas;
    double zoom;
};

// Works in two passes, because the page height is known only after the last tile is placed.
// placed[i] belongs to tiles[i].
std::string writeTiles(const std::string& path, std::vector<Tile>& tiles) {
    const double pageW = 1300, margin = 14, labelH = 16;
    // Lay out in rows, left to right.
    struct Placed {
        double x, y, w, h;
    };
    std::vector<Placed> placed;
    double x = margin, y = margin, rowH = 0;
    for (const Tile& t : tiles) {
        double w = t.canvas->pixelWidth() * t.zoom, h = t.canvas->pixelHeight() * t.zoom;
        // Small pictures still reserve 70 points, which leaves room for the name beneath them.
        double shownW = std::max(w, 70.0);
        // The right limit is 1300 - 14 = 1286, so a tile 600 wide at x 700 would end at 1300 and
        // starts a new row instead.
        if (x + shownW > pageW - margin) {
            x = margin;
            y += rowH + margin;
            rowH = 0;
        }
        placed.push_back({x, y, w, h});
        x += shownW + margin;
        rowH = std::max(rowH, h + labelH);
    }
    double pageH = y + rowH + margin;
    Canvas page(static_cast<int>(pageW), static_cast<int>(pageH), pageW, pageH);
    cairo_t* cr = page.cr();
    setColor(cr, 0xffffff);
    cairo_paint(cr);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const Placed& p = placed[i];
        checker(cr, p.x, p.y, p.w, p.h);
        cairo_save(cr);
        cairo_translate(cr, p.x, p.y);
        cairo_scale(cr, tiles[i].zoom, tiles[i].zoom);
        cairo_set_source_surface(cr, tiles[i].canvas->surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        label(cr, tiles[i].name, p.x, p.y + p.h + 12);
    }
    return page.writePng(path) ? "" : writeFailure(path);
}

std::string writeContactSheet(const std::string& path) {
    std::vector<Tile> tiles;
    for (const ImageSpec& spec : imageSpecs()) {
        double zoom = spec.w >= 500 ? 0.5 : 1.0;
        tiles.push_back({spec.name, renderImage(spec, ipad()), zoom});
    }
    // Rendering at scale 2 and showing at half size gives each frame its scale 1 footprint on the
    // page.
    for (const FrameSpec& spec : frameSpecs()) tiles.push_back({spec.name + " (x2)", renderFrame(spec, 2.0), 0.5});
    return writeTiles(path, tiles);
}

// The sheet's frames close up, drawn at the "HD" scale.
std::string writeFrameCloseUps(const std::string& path) {
    std::vector<Tile> tiles;
    for (const FrameSpec& spec : frameSpecs()) {
        // At scale 4 a frame 200 wide already takes 800 of the page's 1300 points, so wider ones
        // are left out.
        if (spec.w > 200) continue;
        tiles.push_back({spec.name, renderFrame(spec, 4.0), 1.0});
    }
    return writeTiles(path, tiles);
}

// Menu items and badges close up, drawn at twice the "ipad" scale.
std::string writeMenuCloseUps(const std::string& path) {
    std::vector<Tile> tiles;
    for (const ImageSpec& spec : imageSpecs()) {
        if (spec.name.rfind("Menu/", 0) != 0 && spec.name.rfind("badges/", 0) != 0) continue;
        // The pixel size doubles while the logical size stays spec.w by spec.h, so spec.draw works
        // in its usual units. The tile is stored first because the draw call reaches the canvas
        // through tiles.back().
        tiles.push_back({spec.name, std::make_unique<Canvas>(static_cast<int>(spec.w * 2), static_cast<int>(spec.h * 2), spec.w, spec.h), 1.0});
        spec.draw(*tiles.back().canvas);
    }
    return writeTiles(path, tiles);
}

}  // namespace

std::string writePreviews(const std::string& dir) {
    const std::pair<std::string (*)(const std::string&), const char*> pages[] = {
        {writeContactSheet, "contact-sheet.png"},
        {writeFrameCloseUps, "frames-closeup.png"},
        {writeMenuCloseUps, "menus-closeup.png"},
    };
    std::string scenes = writeMockScreens(dir);
    if (!scenes.empty()) return scenes;
    for (const auto& page : pages) {
        std::string error = page.first(dir + "/" + page.second);
        if (!error.empty()) return error;
    }
    return "";
}

}  // namespace assetgen
