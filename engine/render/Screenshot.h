#pragma once

#include <string>

namespace zv {

struct Image;

/// Reads a rectangle of the current framebuffer (pixels, origin bottom
/// left) into an opaque RGB image with rows from the top; false without a
/// GL context or for an empty rectangle.
bool readFramebuffer(int x, int y, int width, int height, Image& out);
/// Reads the whole `width` x `height` framebuffer and writes it as a PNG;
/// false with a reason in `error`.
bool saveFramebufferPNG(int width, int height, const std::string& path, std::string* error);

}  // namespace zv
