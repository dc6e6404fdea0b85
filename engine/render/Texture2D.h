#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Size.h"

namespace zv {

/// Pixel formats a texture can be uploaded in.
enum class PixelFormat { RGBA8888, RGBA4444, RGB888, RGB565, A8 };

/// Texture sampling parameters, as OpenGL ES enums (GL_LINEAR, GL_REPEAT, ...).
struct TexParams {
    unsigned minFilter;
    unsigned magFilter;
    unsigned wrapS;
    unsigned wrapT;
};

/// An OpenGL ES 2.0 texture made from an image file or from pixels.
class Texture2D : public Ref {
public:
    /// GL texture name (0 before upload or after a lost context).
    unsigned name() const { return name_; }
    int pixelsWide() const { return pixelsWide_; }
    int pixelsHigh() const { return pixelsHigh_; }
    /// Size in points: pixels divided by the content scale factor at load.
    Size contentSize() const { return contentSize_; }
    /// Asset name or file path the texture came from ("" for generated ones).
    const std::string& path() const { return path_; }
    PixelFormat pixelFormat() const { return format_; }
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    const TexParams& texParams() const { return params_; }

    /// Sets filters and wrap modes. Repeat on a texture whose sides are not
    /// powers of two warns once, naming the file (OpenGL ES 2.0 forbids it).
    void setTexParameters(const TexParams& params);
    /// Linear filters, clamp to edge.
    void setAntiAliasTexParameters();
    /// Nearest filters, clamp to edge.
    void setAliasTexParameters();

    /// Format used for new textures with an alpha channel.
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat defaultAlphaPixelFormat();

protected:
    friend class TextureCache;
    friend class TextureUploader;
    Texture2D() = default;
    ~Texture2D() override;

    unsigned name_ = 0;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    Size contentSize_;
    std::string path_;
    PixelFormat format_ = PixelFormat::RGBA8888;
    bool premultiplied_ = false;
    TexParams params_{0x2601, 0x2601, 0x812F, 0x812F};  // linear, clamp to edge
};

}  // namespace zv
