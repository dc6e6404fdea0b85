#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zv {

/// The file formats images are read from.
enum class ImageFormat { PNG, JPEG };

/// Decoded pixels, rows from the top of the picture down, tightly packed:
/// RGBA (4 bytes a pixel) with an alpha channel, otherwise RGB (3 bytes).
struct Image {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    ImageFormat format = ImageFormat::PNG;  ///< what the file held, whatever its name says
    std::vector<uint8_t> pixels;

    int bytesPerPixel() const { return hasAlpha ? 4 : 3; }
    bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
};

/// Decodes a PNG or JPEG file (a full path) with SDL2_image, by its content;
/// any other file is refused. False with a reason in `error`. Safe on any
/// thread (no GL).
bool decodeImageFile(const std::string& path, Image& out, std::string* error);
/// Frees what the decoders keep for the calling thread (SDL's per-thread
/// error text, which SDL frees by itself only for threads it started). A
/// thread of our own that decoded calls it before it ends.
void releaseDecoderThreadState();
/// Writes the image as a PNG file; false with a reason.
bool writePNG(const std::string& path, const Image& image, std::string* error);

}  // namespace zv
