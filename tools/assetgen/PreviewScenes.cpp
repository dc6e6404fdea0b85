/*
 * Composes mock game screens from the rendered assets and writes each as an 800 by 480 PNG.
 * writeMockScreens creates one Library and passes it to the page functions, so a picture used on
 * several screens is rendered once. Scene positions count y upwards from the bottom, and draw,
 * text and drawStrip flip it against H for cairo. Within a page the order of calls is the stacking
 * order, background first. Each page function returns an empty string on success or a failure
 * message.
 */
#include "tools/assetgen/PreviewScenes.h"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "tools/assetgen/Generate.h"
#include "tools/assetgen/Paint.h"

namespace assetgen {
namespace {

// Pages are created with these numbers as both their pixel and their logical size, so one point is
// one pixel here.
constexpr double W = 800, H = 480;

/// The "ipad" images and frames, drawn once.
class Library {
public:
    // Searches the cache, then the image specs, then the frame specs, so an image wins over a
    // frame of the same name. An unknown name gives a shared 1 by 1 canvas, so the page is still
    // drawn but layout formulas see a size of 1.
    Canvas& image(const std::string& name) {
        auto it = images_.find(name);
        if (it != images_.end()) return *it->second;
        for (const ImageSpec& spec : imageSpecs())
            if (spec.name == name) return *(images_[name] = renderImage(spec, assetSets()[1]));
        for (const FrameSpec& spec : frameSpecs())
            if (spec.name == name) return *(images_[name] = renderFrame(spec, 1.0));
        static Canvas empty(1, 1, 1, 1);
        return empty;
    }
    /// Content size in points, as the engine reports it (pixels / scale 1).
    double w(const std::string& name) { return image(name).pixelWidth(); }
    double h(const std::string& name) { return image(name).pixelHeight(); }

private:
    // Entries are added but never removed, and the canvases sit behind pointers, so references
    // from image() stay valid as long as the Library does.
    std::map<std::string, std::unique_ptr<Canvas>> images_;
};

// Call sites fill this with brace lists in field order, so {640, 330, 1, 1, 35} means position,
// scale, then a 35 degree turn. Moving or inserting a field changes what those lists mean.
struct Place {
    double x = 0, y = 0;          // game position, y up
    double sx = 1, sy = 1;        // scale
    double rotation = 0;          // degrees clockwise
    double ax = 0.5, ay = 0.5;    // anchor
    double opacity = 1;
    uint32_t tint = 0xffffff;
};

void draw(cairo_t* cr, Canvas& img, const Place& p) {
    double w = img.pixelWidth(), h = img.pixelHeight();
    cairo_save(cr);
    // Cairo applies the transform set last to the picture first: the anchor moves to the origin,
    // then come scale, rotation and placement. Another order would turn or stretch the picture
    // about the wrong point.
    cairo_translate(cr, p.x, H - p.y);
    cairo_rotate(cr, p.rotation * M_PI / 180);
    cairo_scale(cr, p.sx, p.sy);
    // ay counts from the bottom and image rows from the top, hence 1 - ay: for ay 0.25 and height
    // 40 the anchor lies 30 below the top edge.
    cairo_translate(cr, -p.ax * w, -(1 - p.ay) * h);
    // Tinting happens in a group of its own, because the multiply and mask steps would otherwise
    // act on the page already painted underneath.
    if (p.tint != 0xffffff) {
        cairo_push_group(cr);
        cairo_set_source_surface(cr, img.surface(), 0, 0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
        cairo_rectangle(cr, 0, 0, w, h);
        setColor(cr, p.tint);
        cairo_fill(cr);
        // Multiply also lays the tint over the picture's transparent pixels, so this step cuts the
        // result back to the picture's own alpha.
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source_surface(cr, img.surface(), 0, 0);
        cairo_paint(cr);
        cairo_pop_group_to_source(cr);
    } else {
        cairo_set_source_surface(cr, img.surface(), 0, 0);
    }
    // Both branches leave their picture as the source, so opacity is applied once, to the finished
    // result.
    cairo_paint_with_alpha(cr, p.opacity);
    cairo_restore(cr);
}

/// A label as the engine draws it: centred on its position.
void text(cairo_t* cr, const std::string& s, double size, double x, double y, uint32_t rgb, double opacity) {
    cairo_set_font_face(cr, displayFont());
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // Horizontally the advance width is centred, vertically the font's line box rather than the
    // ink, so labels of one size share a baseline whatever their letters. Ascent 20 and descent 6
    // put the baseline 7 below the centre.
    cairo_move_to(cr, x - ext.x_advance / 2, H - y + (fe.ascent - fe.descent) / 2);
    setColor(cr, rgb, opacity);
    cairo_show_text(cr, s.c_str());
}

/// The hill line of the mock level: half-cosine segments between key points, y up.
double hillAt(const std::vector<std::pair<double, double>>& keys, double x) {
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        // Keys must be sorted by x. At a shared key the earlier segment answers, and both segments
        // give the same height there.
        if (x >= keys[i].first && x <= keys[i + 1].first) {
            double t = (x - keys[i].first) / (keys[i + 1].first - keys[i].first);
            double mid = (keys[i].second + keys[i + 1].second) / 2, ampl = (keys[i].second - keys[i + 1].second) / 2;
            // The cosine falls from 1 to -1, so the curve leaves and reaches each key level,
            // without a kink. Between (40, 330) and (330, 110), x 185 gives t 0.5 and height 220.
            return mid + ampl * std::cos(t * M_PI);
        }
    }
    // Reached for an x outside the keys on either side, and back() needs at least one key.
    return keys.back().second;
}

/// The ground strip as the game maps it: u = x / 512, v from 0 at the hill
/// line to 1 at the bottom of the screen.
void drawStrip(Canvas& page, Canvas& tex, const std::vector<std::pair<double, double>>& keys, double offsetX) {
    // Drawing that cairo still holds back must reach the pixel memory before it is read directly.
    cairo_surface_flush(tex.surface());
    const unsigned char* data = cairo_image_surface_get_data(tex.surface());
    int stride = cairo_image_surface_get_stride(tex.surface());
    int tw = tex.pixelWidth(), th = tex.pixelHeight();
    page.shade([&](double x, double yDown) {
        double y = H - yDown, top = hillAt(keys, x);
        if (y > top) return Rgba{0, 0, 0, 0};
        // v stretches with the hill: where top is 300, y 300 gives 0, y 150 gives 0.5 and y 0
        // gives 1. u depends on x alone and repeats every 512 points.
        double u = (x + offsetX) / 512, v = 1 - y / top;
        // Subtracting the floor keeps the fraction in range for negative u as well; x 124 with
        // offset 900 gives u 2 and so column 0.
        int px = static_cast<int>(std::floor((u - std::floor(u)) * tw)) % tw;
        // At the very bottom v reaches 1, which would address row th, one past the last.
        int py = std::min(th - 1, static_cast<int>(v * th));
        uint32_t p = reinterpret_cast<const uint32_t*>(data + py * stride)[px];
        // Softens the hill line: alpha is 0.5 right on it and full from half a point below.
        double edge = std::min(1.0, (top - y) + 0.5);
        return Rgba{((p >> 16) & 255) / 255.0, ((p >> 8) & 255) / 255.0, (p & 255) / 255.0, edge};
    });
}

std::string writeGameplay(Library& lib, const std::string& path, bool night) {
    Canvas page(static_cast<int>(W), static_cast<int>(H), W, H);
    cairo_t* cr = page.cr();
    // By day both tints are white, which draw treats as no tint, so the group work is skipped.
    const uint32_t skyTint = night ? 0x5a5a8c : 0xffffff, hillTint = night ? 0x464678 : 0xffffff;
    // Sky: the two copies side by side, scrolled part way.
    Canvas& sky = lib.image("background.png");
    draw(cr, sky, {W / 2 - 260, H / 2, 1, 1, 0, 0.5, 0.5, 1, skyTint});
    // Exactly one picture width to the right of the first copy, so the edges meet.
    draw(cr, sky, {W / 2 - 260 + sky.pixelWidth(), H / 2, 1, 1, 0, 0.5, 0.5, 1, skyTint});
    // Distant hills: repeated sideways from 100 points left of the window.
    Canvas& back = lib.image("backTerrain.png");
    double bh = back.pixelHeight();
    cairo_save(cr);
    cairo_pattern_t* pat = cairo_pattern_create_for_surface(back.surface());
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t shift;
    // A pattern matrix maps page points to picture points, the reverse of moving the picture. Page
    // x 0 therefore reads picture x 370 (100 + 270), wrapped by the repeat, and page row H - bh
    // reads row 0.
    cairo_matrix_init_translate(&shift, 100 + 0.3 * 900, -(H - bh));
    cairo_pattern_set_matrix(pat, &shift);
    // This path outlasts the group below, since cairo_paint does not consume it, and is used by
    // the cairo_fill that ends the block.
    cairo_rectangle(cr, 0, H - bh, W, bh);
    cairo_set_source(cr, pat);
    // The same three tint steps as in draw, written out here because the source is a repeating
    // pattern and not a single picture.
    if (night) {
        cairo_push_group(cr);
        cairo_set_source(cr, pat);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
        setColor(cr, hillTint);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source(cr, pat);
        cairo_paint(cr);
        cairo_pop_group_to_source(cr);
    }
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
    cairo_restore(cr);
    // Ground.
    const std::vector<std::pair<double, double>> keys = {{-200, 250}, {40, 330}, {330, 110}, {640, 300}, {980, 200}};
    // The offset of 900 is the scroll that moves the distant hills by only 0.3 of it, 270. The
    // keys run from -200 to 980, past both page edges, so each column falls within a segment.
    drawStrip(page, lib.image(night ? "hillnight.png" : "hill.png"), keys, 900);
    // Items on the hills.
    auto onHill = [&](double x) { return hillAt(keys, x); };
    // Gives six coins, at x 360 to 570, each lifted off the hill line by half its unscaled height
    // plus 5.
    for (double x = 360; x < 600; x += 42) draw(cr, lib.image("coinfront.png"), {x, onHill(x) + lib.h("coinfront.png") / 2 + 5, 0.75, 0.75});
    // The 330 and 110 repeat the valley key, and the rocket's 640 and 300 the peak key, so a
    // change to keys has to be carried over to both.
    draw(cr, lib.image("block_stone.png"), {330, 110 - 10 + lib.h("block_stone.png") * 3 / 5});
    draw(cr, lib.image("rocket.png"), {640, 300 + 30, 1, 1, 35});
    draw(cr, lib.image("flag.png"), {770, 240});
    // The car, its body centre on the hill line plus the wheel radius.
    double cx = 170, slope = (onHill(cx + 1) - onHill(cx - 1)) / 2;
    draw(cr, lib.image("car_02.png"), {cx, onHill(cx) + 10, 1, 1, -std::atan(slope) * 180 / M_PI, 0.75, 0.333});
    // A block burst in the air, a few frames in.
    draw(cr, lib.image("blockdust.png"), {120, 70, 1.5, 1.5, 0, 0.5, 0.5, 0.8});
    draw(cr, lib.image("standbreak.png"), {115, 110, 1, 1, 30});
    draw(cr, lib.image("stonebreak.png"), {90, 95, 1, 1, -40});
    draw(cr, lib.image("stonebreak.png"), {145, 100, 0.5, 0.5, 120});
    // HUD: pause, coin count and the progress indicator.
    const double m = lib.w("Menu/home.png"), r = lib.w("Menu/retry.png");
    // The HUD is laid out as a chain: pause and coin hang off retryX, the x icon off the coin, the
    // flag off the icon and the car off the flag. Changing an early offset shifts what follows.
    const double retryX = W / 2 + 8 * lib.h("Menu/home.png"), retryY = H - r;
    draw(cr, lib.image("Menu/pause.png"), {retryX + m + 23, retryY, 1.5, 1.5});
    double coinX = retryX - lib.w("coinfront.png") / 2;
    draw(cr, lib.image("coinfront.png"), {coinX, retryY});
    // A larger, darker copy goes underneath the white count to give it an edge, so it has to be
    // drawn first.
    text(cr, "12", 26, coinX + 0.75 * m, retryY, 0x282828, 130.0 / 255);
    text(cr, "12", 22, coinX + 0.75 * m, retryY, 0xffffff, 220.0 / 255);
    double xIcon = coinX - 2 * lib.w("x.png");
    double flagX = xIcon - 2 * 70, carX = flagX - 300 / 5;
    // Works out at 140 + 60 = 200 points. The bar's scale below is 2.1 minus its width over this
    // span, so a bar 100 wide is drawn at 1.6.
    double span = xIcon - carX;
    draw(cr, lib.image("bar.png"), {carX + span / 2, retryY + 5 - 5, 2.1 - lib.w("bar.png") / span, 2.1 - lib.w("bar.png") / span, 0, 0.5, 0.5, 200.0 / 255});
    draw(cr, lib.image("x.png"), {xIcon, retryY, 0.75, 0.75});
    draw(cr, lib.image("flag.png"), {flagX + 30, retryY, 0.65, 0.65});
    draw(cr, lib.image("car_00.png"), {carX + 40, retryY + 5, 0.65, 0.65});
    if (night) {
        // Rain over the night scene, as on the rainy night levels.
        Canvas& rain = lib.image("rain.png");
        cairo_save(cr);
        // These are cairo coordinates with y down, unlike the positions given to draw, so the rain
        // turns about a point 35 above the page centre.
        cairo_translate(cr, W / 2, H / 2 - 35);
        cairo_rotate(cr, 30 * M_PI / 180);
        cairo_pattern_t* rp = cairo_pattern_create_for_surface(rain.surface());
        cairo_pattern_set_extend(rp, CAIRO_EXTEND_REPEAT);
        // Drawn after the rotation, so the 1200 by 720 area and the repeating drops inside it tilt
        // together.
        cairo_rectangle(cr, -0.75 * W, -0.75 * H, 1.5 * W, 1.5 * H);
        cairo_push_group(cr);
        cairo_set_source(cr, rp);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
        setColor(cr, 0x969696);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source(cr, rp);
        cairo_paint(cr);
        cairo_pop_group_to_source(cr);
        // The rectangle is still the current path after the group and becomes the clip here, so
        // the single paint below applies one opacity, about 0.47, within it.
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, 120.0 / 255);
        cairo_pattern_destroy(rp);
        cairo_restore(cr);
    }
    return page.writePng(path) ? "" : writeFailure(path);
}

std::string save(Canvas& page, const std::string& path) {
    return page.writePng(path) ? "" : writeFailure(path);
}

std::string writeHome(Library& lib, const std::string& path) {
    Canvas page(static_cast<int>(W), static_cast<int>(H), W, H);
    cairo_t* cr = page.cr();
    draw(cr, lib.image("home.jpg"), {W / 2, H / 2});
    auto sz = [&](const char* n, bool height) { return height ? lib.h(n) : lib.w(n); };
    const double Sh = sz("Menu/soundon.png", true), Iw = sz("Menu/info.png", false);
    const double Pw = sz("Menu/play.png", false), Ph = sz("Menu/play.png", true);
    const double Mw = sz("Menu/more.png", false), Mh = sz("Menu/more.png", true);
    const double Lh = sz("Menu/Like.png", true);
    const double mbW = sz("mainbar.png", false), mbH = sz("mainbar.png", true);
    // Positions build on one another: Ix on Sx, Px on g1x, Mx on Px, Rx on Mx and Ax on Rx. The
    // pipe offsets use the size of mainbar.png, so resizing that picture moves the pipes and the
    // buttons tied to them.
    double Sx = W / 2 + 6 * Sh + Sh / 3 - 25, Sy = H - Sh;
    double Ix = Sx + 1.5 * Iw;
    double g1x = W / 2 + 1.5 * Pw, g1y = Ph / 2 + mbW / 2 - 10;
    double Px = g1x + mbH / 2 + Ph / 2, Py = g1y + mbW / 4;
    double Mx = Px - Pw - 3, My = g1y;
    double Rx = Mx - Mh / 2 + Mw + 6, Ry = My - 2 * Mh + 5;
    double Lx = W / 2, Ly = H / 2 - Lh + 2;
    double Ax = Rx - W / 2, Ay = Ry;
    double g2x = Lx, g2y = Ly - mbW / 8;
    // Pipes go down first so that the buttons placed around them lie on top.
    draw(cr, lib.image("pipe.png"), {g1x, g1y - 10, 1.5, 1.5});
    draw(cr, lib.image("pipe.png"), {g2x, g2y - 6, 0.75, 0.75});
    draw(cr, lib.image("Menu/soundon.png"), {Sx, Sy, 1.5, 1.5});
    draw(cr, lib.image("Menu/info.png"), {Ix, Sy, 1.5, 1.5});
    draw(cr, lib.image("Menu/play.png"), {Px, Py});
    draw(cr, lib.image("Menu/more.png"), {Mx, My});
    draw(cr, lib.image("Menu/review.png"), {Rx, Ry, 0.75, 0.75});
    draw(cr, lib.image("Menu/Like.png"), {Lx, Ly});
    draw(cr, lib.image("Menu/achievement.png"), {Ax, Ay});
    return save(page, path);
}

// A negative stars value leaves out the star row, and locked returns early with neither stars nor
// level number.
std::string writeLevelSelect(Library& lib, const std::string& path, int stars, bool locked) {
    Canvas page(static_cast<int>(W), static_cast<int>(H), W, H);
    cairo_t* cr = page.cr();
    draw(cr, lib.image("background.png"), {W / 2, H / 2});
    const double arrowW = lib.w("Menu/playhud.png"), backH = lib.h("Menu/back.png");
    const double starW = lib.w("starempty.png"), starH = lib.h("starempty.png");
    draw(cr, lib.image("Menu/level.png"), {W / 2, H / 2, 1.25, 1.25});
    double prevX = W / 2 - 5 * arrowW - 23;
    draw(cr, lib.image("Menu/playhud.png"), {W / 2 + 5 * arrowW + 23, H / 2, 1.5, 1.5});
    // The negative x scale mirrors the arrow about its centre, so one picture serves both
    // directions.
    draw(cr, lib.image("Menu/playhud.png"), {prevX, H / 2, -1.5, 1.5});
    draw(cr, lib.image("Menu/back.png"), {prevX, backH + backH / 2});
    if (locked) {
        draw(cr, lib.image("lock.png"), {W / 2, H / 2});
        return save(page, path);
    }
    if (stars >= 0) {
        const double y = H / 2 - starH / 2;
        const double xs[] = {W / 2 - 5 - starW, W / 2, W / 2 + 5 + starW};
        // With stars 2 the test holds for i 0 and 1, giving two full stars and one empty.
        for (int i = 0; i < 3; ++i) draw(cr, lib.image(stars > i ? "starfill.png" : "starempty.png"), {xs[i], y, 0.75, 0.75});
    }
    text(cr, "7", 36, W / 2, H / 2 + 30, 0x282828, 100.0 / 255);
    text(cr, "7", 30, W / 2, H / 2 + 30, 0xffffff, 200.0 / 255);
    return save(page, path);
}

std::string writeResults(Library& lib, const std::string& path, bool promoted) {
    Canvas page(static_cast<int>(W), static_cast<int>(H), W, H);
    cairo_t* cr = page.cr();
    draw(cr, lib.image("missioncleared.jpg"), {W / 2, H / 2});
    const double hudH = lib.h("hud.png"), hudY = H - hudH / 3;
    const double barW = lib.w("mainbar.png"), barH = lib.h("mainbar.png");
    const double rocketW = lib.w("rocket.png"), coinH = lib.h("coinfront.png"), starW = lib.w("starempty.png");
    const double retryW = lib.w("Menu/retry.png"), homeW = lib.w("Menu/home.png"), homeH = lib.h("Menu/home.png");
    // Three rows, for rockets, coins and stars, have centres barH + 20 apart, which leaves gaps of
    // 20 between the bars. A bar 240 wide puts rbx at 200.
    double rbx = barW - barW / 6, rby = hudY - hudH / 2 - barH / 2;
    double cby = rby - barH - 20, sby = cby - barH - 20;
    draw(cr, lib.image("mainbar.png"), {rbx, rby});
    draw(cr, lib.image("mainbar.png"), {rbx, cby});
    draw(cr, lib.image("mainbar.png"), {rbx, sby});
    double rix = rbx - 3 * rocketW, cix = rbx - rocketW - 30;
    draw(cr, lib.image("rocket.png"), {rix, rby});
    draw(cr, lib.image("coinfront.png"), {cix, cby});
    text(cr, "23", 28, cix + coinH, cby, 0xffffff, 1);
    text(cr, "2/3", 28, rix + coinH * 3 / 2, rby - 5, 0xffffff, 1);
    text(cr, "Level 5", 28, W / 2, hudY, 0xffffff, 1);
    // Shared centre line of the clear stamp and the retry button; home and next are placed to
    // either side of it. With barW 240 it is 480 + 100 - 25 = 555.
    double stampX = 2 * barW + rbx / 2 - 25;
    draw(cr, lib.image("clear.png"), {stampX, cby});
    const double xs[] = {rbx - starW - 5, rbx, rbx + starW + 5};
    for (int i = 0; i < 3; ++i) draw(cr, lib.image(i < 2 ? "starfill.png" : "starempty.png"), {xs[i], sby - 10});
    draw(cr, lib.image("Menu/retry.png"), {stampX, homeH, 1.5, 1.5});
    draw(cr, lib.image("Menu/home.png"), {stampX - retryW - 23, homeH, 1.5, 1.5});
    draw(cr, lib.image("Menu/playhud.png"), {stampX + homeW + 23, homeH, 1.5, 1.5});
    // Drawn last so that the promotion covers the finished results page: the turned star burst
    // first, then the text, then the badge.
    if (promoted) {
        draw(cr, lib.image("badges/starround.png"), {W / 2, H / 2, 1.25, 1.25, 30});
        const double bh = lib.h("badges/badge03.png"), th = lib.h("badges/promotext.png");
        draw(cr, lib.image("badges/promotext.png"), {W / 2, H / 2 + bh / 2 + th});
        draw(cr, lib.image("badges/badge03.png"), {W / 2, H / 2, 1.25, 1.25});
    }
    return save(page, path);
}

std::string writeFailed(Library& lib, const std::string& path) {
    Canvas page(static_cast<int>(W), static_cast<int>(H), W, H);
    cairo_t* cr = page.cr();
    draw(cr, lib.image("missionfailed.jpg"), {W / 2, H / 2});
    const double hudY = H - lib.h("hud.png") / 3, homeH = lib.h("Menu/home.png"), retryW = lib.w("Menu/retry.png");
    // Retry sits right of the centre by half the home button's height, and home follows from it, a
    // retry width plus 23 to the left.
    double retryX = W / 2 + homeH / 2;
    draw(cr, lib.image("Menu/retry.png"), {retryX, homeH, 1.5, 1.5});
    draw(cr, lib.image("Menu/home.png"), {retryX - retryW - 23, homeH, 1.5, 1.5});
    text(cr, "Level 3", 30, W / 2, hudY, 0x282828, 120.0 / 255);
    text(cr, "Level 3", 28, W / 2, hudY, 0xffffff, 1);
    return save(page, path);
}

std::string writeAchievements(Library& lib, const std::string& path) {
    Canvas page(static_cast<int>(W), static_cast<int>(H), W, H);
    cairo_t* cr = page.cr();
    draw(cr, lib.image("background.png"), {W / 2, H / 2});
    // Columns fall at x 200, 400 and 600 and rows at y 360 and 150; the order matches badge
    // numbers 1 to 6.
    const double pos[6][2] = {{W / 4, 3 * H / 4}, {W / 2, 3 * H / 4}, {3 * W / 4, 3 * H / 4},
                              {W / 4, H / 4 + 30}, {W / 2, H / 4 + 30}, {3 * W / 4, H / 4 + 30}};
    for (int i = 0; i < 6; ++i) {
        std::string name = "badges/badge0" + std::to_string(i + 1) + ".png";
        Place p{pos[i][0], pos[i][1]};
        // A black tint turns the colours to black while draw keeps the alpha, so the last three
        // badges appear as silhouettes.
        if (i >= 3) p.tint = 0x000000;
        draw(cr, lib.image(name), p);
    }
    const double bh = lib.h("badges/badge04.png");
    // Takes the lower row's centre, 150, then goes down half a badge and 20 more, so it has to
    // follow any change to that row in pos.
    draw(cr, lib.image("Menu/back.png"), {W / 2 - 2 * lib.w("Menu/back.png"), H / 4 + 30 - bh / 2 - 20});
    return save(page, path);
}

std::string writeTutorial(Library& lib, const std::string& path) {
    Canvas page(static_cast<int>(W), static_cast<int>(H), W, H);
    cairo_t* cr = page.cr();
    draw(cr, lib.image("tut.jpg"), {W / 2, H / 2});
    text(cr, "Tap To Continue", 30, W / 2, 50, 0x373737, 1);
    // Same size and place as the dark copy, at about 0.86 opacity, so a little of the dark text
    // shows through and deepens the blue.
    text(cr, "Tap To Continue", 30, W / 2, 50, 0x005bb8, 220.0 / 255);
    return save(page, path);
}

}  // namespace

std::string writeMockScreens(const std::string& dir) {
    // The initialiser list below runs in order, so each page finds in this cache what earlier
    // pages rendered.
    Library lib;
    std::string errors[] = {
        writeGameplay(lib, dir + "/screen-gameplay.png", false),
        writeGameplay(lib, dir + "/screen-gameplay-night.png", true),
        writeHome(lib, dir + "/screen-home.png"),
        writeLevelSelect(lib, dir + "/screen-levelselect.png", 2, false),
        writeLevelSelect(lib, dir + "/screen-levelselect-locked.png", -1, true),
        writeResults(lib, dir + "/screen-results.png", false),
        writeResults(lib, dir + "/screen-results-promoted.png", true),
        writeFailed(lib, dir + "/screen-failed.png"),
        writeAchievements(lib, dir + "/screen-achievements.png"),
        writeTutorial(lib, dir + "/screen-tutorial.png"),
    };
    // All pages have been attempted by now, so one failure does not keep the others from being
    // written; the first message in list order is returned.
    for (const auto& e : errors)
        if (!e.empty()) return e;
    return "";
}

}  // namespace assetgen
