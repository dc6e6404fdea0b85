#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace assetgen {

/// A straight (not premultiplied) colour, components 0..1.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

/// 0xRRGGBB with an alpha.
Rgba hex(uint32_t rgb, double alpha = 1.0);
/// Linear mix of two colours, t in 0..1.
Rgba mix(const Rgba& a, const Rgba& b, double t);

/// A cairo ARGB32 image whose user space is in points: drawing code never
/// sees the pixel size, so one routine serves every asset set.
class Canvas {
public:
    /// pixelWidth x pixelHeight pixels showing pointWidth x pointHeight
    /// points; an opaque canvas has no alpha channel (and its PNG none).
    Canvas(int pixelWidth, int pixelHeight, double pointWidth, double pointHeight, bool opaque = false);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    double width() const { return width_; }    ///< points
    double height() const { return height_; }  ///< points
    double scaleX() const { return pixelWidth_ / width_; }   ///< pixels per point
    double scaleY() const { return pixelHeight_ / height_; } ///< pixels per point

    /// Composites a colour computed per pixel over the picture; f(x, y) gets
    /// the pixel centre in points and returns a straight colour.
    template <class F>
    void shade(F f) { shadeRect(0, 0, width_, height_, f); }
    /// The same, only for the pixels inside a rectangle in points.
    template <class F>
    void shadeRect(double x0, double y0, double x1, double y1, F f);

    /// Rounds every channel to 4 bits with an ordered dither. The game loads
    /// its images with alpha as RGBA 4-4-4-4; quantised here the dither
    /// survives that and gradients show no bands. The 8 x 8 pattern repeats
    /// seamlessly in textures whose sides are powers of two.
    void ditherTo4Bits();

    /// PNG through cairo (no time stamps, so runs give the same bytes).
    bool writePng(const std::string& path) const;
    /// Baseline JPEG of the opaque picture, quality 1..100.
    bool writeJpeg(const std::string& path, int quality) const;

private:
    void blend(uint32_t* px, const Rgba& c);

    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    double width_ = 0;
    double height_ = 0;
    bool opaque_ = false;
};

template <class F>
void Canvas::shadeRect(double x0, double y0, double x1, double y1, F f) {
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    double sx = 1.0 / scaleX(), sy = 1.0 / scaleY();
    auto clampPx = [](double v, int hi) { return v < 0 ? 0 : (v > hi ? hi : static_cast<int>(v)); };
    int px0 = clampPx(std::floor(x0 * scaleX()), pixelWidth_), px1 = clampPx(std::ceil(x1 * scaleX()), pixelWidth_);
    int py0 = clampPx(std::floor(y0 * scaleY()), pixelHeight_), py1 = clampPx(std::ceil(y1 * scaleY()), pixelHeight_);
    for (int y = py0; y < py1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        double py = (y + 0.5) * sy;
        for (int x = px0; x < px1; ++x) blend(row + x, f((x + 0.5) * sx, py));
    }
    cairo_surface_mark_dirty(surface_);
}

/// Creates the directories of a file path; false on failure.
bool makeParentDirs(const std::string& path);
/// "<path>: cannot write the file (<reason from errno>)".
std::string writeFailure(const std::string& path);

}  // namespace assetgen
