/*
 * Builds a complete PNG in memory. encodePNG lays out the rows and deflates them into a single
 * data chunk, and putChunk frames each part with its length and checksum.
 */
#include "engine/render/PngEncoder.h"

#include <zlib.h>  // deflate and the chunk CRCs

#include <cstring>

#include "engine/render/Image.h"

namespace zv {

namespace {

void putBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void putChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    // An index, not a pointer, since the inserts may move the buffer. The CRC covers type and
    // data, while the length above counts data alone.
    size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    putBigEndian(out, static_cast<uint32_t>(crc));
}

}  // namespace

// The image must not be empty, and pixels must hold row * height bytes; a failed deflate returns
// an empty vector.
std::vector<uint8_t> encodePNG(const Image& image) {
    const size_t row = static_cast<size_t>(image.width) * image.bytesPerPixel();
    // Every row starts with its filter type, 0 (none).
    std::vector<uint8_t> raw((row + 1) * static_cast<size_t>(image.height));
    // For 2 x 2 RGB, row is 6 and raw has 14 bytes; the second row goes from pixel byte 6 to raw
    // byte 8.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&raw[(row + 1) * y + 1], &image.pixels[row * y], row);
    // Worst-case size; compress2 then lowers packedSize to the length used.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK)
        return {};
    packed.resize(packedSize);

    std::vector<uint8_t> header;
    putBigEndian(header, static_cast<uint32_t>(image.width));
    putBigEndian(header, static_cast<uint32_t>(image.height));
    const uint8_t colourType = image.hasAlpha ? 6 : 2;  // RGBA : RGB
    header.insert(header.end(), {8, colourType, 0, 0, 0});  // depth, type, deflate, no filter set, no interlace

    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});
    return png;
}

}  // namespace zv
