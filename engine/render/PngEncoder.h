#pragma once

#include <cstdint>
#include <vector>

namespace zv {

struct Image;

/// The image as the bytes of a PNG file (8-bit RGB or RGBA, no filtering,
/// the fastest deflate level): screenshots are written often and read by
/// programs, so speed matters more than size here.
std::vector<uint8_t> encodePNG(const Image& image);

}  // namespace zv
