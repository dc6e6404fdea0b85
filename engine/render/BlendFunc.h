#pragma once

namespace zv {

/// Source and destination factors of glBlendFunc.
struct BlendFunc {
    unsigned src;
    unsigned dst;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    /// (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA): straight alpha.
    static constexpr BlendFunc alphaNonPremultiplied() { return {0x0302, 0x0303}; }
    /// (GL_ONE, GL_ONE_MINUS_SRC_ALPHA): premultiplied alpha.
    static constexpr BlendFunc alphaPremultiplied() { return {1, 0x0303}; }
    /// (GL_ONE, GL_ZERO): opaque, no blending.
    static constexpr BlendFunc disable() { return {1, 0}; }
};

}  // namespace zv
