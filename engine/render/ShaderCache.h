#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/render/ShaderProgram.h"

namespace zv {

/// The engine's named GLSL programs:
/// - "ShaderPositionTextureColor": a_position, a_texCoord, a_color; texel
///   times vertex colour (sprites, labels, colour layers, batches);
/// - "ShaderPositionTexture": a_position, a_texCoord; the texel as it is;
/// - "ShaderPosition_uColor": a_position; the colour u_color (lines, shapes),
///   u_pointSize for points.
/// All take u_MVPMatrix; positions are in the node's points (see GLProgram::setMVP).
class ShaderCache {
public:
    static ShaderCache& shared();

    /// The named program (the cache owns it; the pointer stays valid for the
    /// process), or null and one warning for a name it does not know.
    GLProgram* program(const std::string& name);
    /// Compiles every built-in program again (a new GL context).
    void reloadDefaultShaders();

private:
    ShaderCache();
    std::map<std::string, std::unique_ptr<GLProgram>> programs_;
};

/// Names of the built-in programs.
inline constexpr const char* kShaderPositionTextureColor = "ShaderPositionTextureColor";
inline constexpr const char* kShaderPositionTexture = "ShaderPositionTexture";
inline constexpr const char* kShaderPositionUColor = "ShaderPosition_uColor";

}  // namespace zv
