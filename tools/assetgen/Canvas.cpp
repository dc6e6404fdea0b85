/*
 * Wraps a cairo image so that art is drawn in points, and turns the finished pixels into PNG or
 * JPEG files. Drawing goes through the cairo context or through shade, which calls blend for each
 * pixel; ditherTo4Bits, if wanted, comes after all drawing and before writing. Code that touches
 * the pixel memory directly first flushes the surface and, if it changed anything, marks it dirty,
 * so that cairo and the raw data agree. Stored colours are premultiplied by alpha, whereas Rgba
 * values are straight.
 */
#include "tools/assetgen/Canvas.h"

#include <jpeglib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace assetgen {

Rgba hex(uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha};
}

// t is clamped, so a gradient may pass values beyond its ends and gets the end colour.
Rgba mix(const Rgba& a, const Rgba& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The two axes are scaled separately, so the point area fills the image even where pixel sizes
// were rounded.
Canvas::Canvas(int pixelWidth, int pixelHeight, double pointWidth, double pointHeight, bool opaque)
    : pixelWidth_(pixelWidth), pixelHeight_(pixelHeight), width_(pointWidth), height_(pointHeight), opaque_(opaque) {
    surface_ = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, scaleX(), scaleY());
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Expects a pixel of a flushed surface. Red with alpha 0.5 over opaque white gives alpha 1, red
// 0.5 + 0.5 = 1 and green and blue 0.5, stored as 0xFFFF8080.
void Canvas::blend(uint32_t* px, const Rgba& c) {
    double a = std::clamp(c.a, 0.0, 1.0);
    if (a <= 0.0) return;
    uint32_t d = *px;
    // The top byte of an RGB24 pixel is unused in cairo, so it must not be read as alpha.
    double da = opaque_ ? 1.0 : ((d >> 24) & 255) / 255.0;
    double dr = ((d >> 16) & 255) / 255.0, dg = ((d >> 8) & 255) / 255.0, db = (d & 255) / 255.0;
    // Premultiplied "over".
    double oa = a + da * (1 - a);
    double orr = std::clamp(c.r, 0.0, 1.0) * a + dr * (1 - a);
    double og = std::clamp(c.g, 0.0, 1.0) * a + dg * (1 - a);
    double ob = std::clamp(c.b, 0.0, 1.0) * a + db * (1 - a);
    auto q = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    uint32_t qa = q(oa);
    // A premultiplied channel may not exceed its alpha; the cap keeps that true after rounding.
    auto qc = [&](double v) { return std::min(q(v), qa); };
    *px = (qa << 24) | (qc(orr) << 16) | (qc(og) << 8) | qc(ob);
}

// Works on straight colours: each is recovered from the premultiplied pixel, rounded to one of 16
// levels, then multiplied by the rounded alpha.
void Canvas::ditherTo4Bits() {
    static const int kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                     {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
                                     {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
                                     {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < pixelHeight_; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < pixelWidth_; ++x) {
            uint32_t p = row[x];
            int a = opaque_ ? 255 : static_cast<int>((p >> 24) & 255);
            // Fully transparent pixels have no colour to recover, and the division by a below
            // needs a nonzero alpha.
            if (a == 0) continue;
            // The offset lies strictly between -0.5 and 0.5 of a level, so values already on a
            // level, 0 and 255 among them, stay as they are.
            double t = (kBayer[y & 7][x & 7] + 0.5) / 64.0 - 0.5;
            // Levels are 17 apart, as 255 / 15 = 17. A value of 100 is level 5.88: an offset of
            // -0.49 makes it 5, or 85, and +0.49 makes it 6, or 102. Most cells give 102, so the
            // average stays near 100.
            auto level = [&](double v) { return std::clamp(static_cast<int>(std::lround(v / 17.0 + t)), 0, 15) * 17; };
            int qa = opaque_ ? 255 : level(a);
            uint32_t out = static_cast<uint32_t>(qa) << 24;
            for (int shift : {16, 8, 0}) {
                double straight = ((p >> shift) & 255) * 255.0 / a;
                long c = std::lround(level(straight) * qa / 255.0);
                out |= static_cast<uint32_t>(std::clamp(c, 0L, 255L)) << shift;
            }
            row[x] = out;
        }
    }
    cairo_surface_mark_dirty(surface_);
}

// A bare file name has no parent and needs no directory. Directories that already exist are no
// error, and failures arrive in ec instead of as an exception.
bool makeParentDirs(const std::string& path) {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) return true;
    std::filesystem::create_directories(parent, ec);
    return !ec;
}

// Reads errno at the time of the call, so call it directly after the failure. With errno 0 it
// reports a general I/O error.
std::string writeFailure(const std::string& path) {
    return path + ": cannot write the file (" + std::strerror(errno ? errno : EIO) + ")";
}

bool Canvas::writePng(const std::string& path) const {
    cairo_surface_flush(surface_);
    if (!makeParentDirs(path)) return false;
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool Canvas::writeJpeg(const std::string& path, int quality) const {
    cairo_surface_flush(surface_);
    if (!makeParentDirs(path)) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(pixelWidth_);
    info.image_height = static_cast<JDIMENSION>(pixelHeight_);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space to be set, and resets the quality, so it has to stand between the two.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Computes Huffman tables for this picture: a smaller file with the same pixels.
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    std::vector<unsigned char> line(static_cast<size_t>(pixelWidth_) * 3);
    for (int y = 0; y < pixelHeight_; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < pixelWidth_; ++x) {
            uint32_t p = row[x];
            // Only the three colour bytes are copied; the picture has to be opaque for them to be
            // the true colours.
            line[x * 3 + 0] = static_cast<unsigned char>((p >> 16) & 255);
            line[x * 3 + 1] = static_cast<unsigned char>((p >> 8) & 255);
            line[x * 3 + 2] = static_cast<unsigned char>(p & 255);
        }
        JSAMPROW rowPtr = line.data();
        jpeg_write_scanlines(&info, &rowPtr, 1);
    }
    // Writes out what the compressor still buffers, so it must come before fclose, whose result in
    // turn reveals a late write error.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

}  // namespace assetgen
