/*
 * Copies pixels back from the current framebuffer into an RGB image and can write that image out
 * as a PNG. Saving goes through the reading function from corner (0, 0), so both need a current GL
 * context.
 */
#include "engine/render/Screenshot.h"

#include <cstring>
#include <vector>

#include "engine/render/GL.h"
#include "engine/render/GLState.h"
#include "engine/render/Image.h"

namespace zv {

bool readFramebuffer(int x, int y, int width, int height, Image& out) {
    if (width <= 0 || height <= 0 || !gl::hasCurrentContext()) return false;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> rgba(count * 4);
    // Rows must follow each other without padding: at an alignment of 8, a 3-pixel row of 12 bytes
    // would take 16 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    out.width = width;
    out.height = height;
    out.hasAlpha = false;
    out.pixels.resize(count * 3);
    // GL's rows run from the bottom; pictures from the top.
    for (int row = 0; row < height; ++row) {
        // With height 3, picture row 0 comes from GL row 2.
        const uint8_t* src = &rgba[static_cast<size_t>(height - 1 - row) * width * 4];
        uint8_t* dst = &out.pixels[static_cast<size_t>(row) * width * 3];
        for (int i = 0; i < width; ++i) {
            dst[i * 3 + 0] = src[i * 4 + 0];
            dst[i * 3 + 1] = src[i * 4 + 1];
            dst[i * 3 + 2] = src[i * 4 + 2];
        }
    }
    return true;
}

bool saveFramebufferPNG(int width, int height, const std::string& path, std::string* error) {
    Image image;
    if (!readFramebuffer(0, 0, width, height, image)) {
        if (error) *error = "no GL context to read the frame from";
        return false;
    }
    return writePNG(path, image, error);
}

}  // namespace zv
