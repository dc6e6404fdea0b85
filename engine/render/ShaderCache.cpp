/*
 * Holds the GLSL sources of the built-in programs and hands the programs out by name. The
 * constructor only registers them; GLProgram compiles on first use, or when reloadDefaultShaders
 * asks for its id. A reload keeps the GLProgram objects and replaces just their GL objects, so
 * pointers handed out earlier stay good.
 */
#include "engine/render/ShaderCache.h"

#include "engine/base/Log.h"

namespace zv {

namespace {

// Texture coordinates of repeating textures grow large (a scrolling
// background reaches hundreds of repeats): keep them at high precision.
const char* kPrecision =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
    "precision highp float;\n"
    "#else\n"
    "precision mediump float;\n"
    "#endif\n";

// The renderer feeds a_position two floats; GL fills in z = 0 and w = 1, and that w makes the
// matrix's translation count.
const char* kPositionTextureColorVS = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* kPositionTextureColorFS = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

const char* kPositionTextureVS = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* kPositionTextureFS = R"(
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

const char* kPositionUColorVS = R"(
attribute vec4 a_position;
uniform mat4 u_MVPMatrix;
uniform float u_pointSize;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
}
)";

const char* kPositionUColorFS = R"(
uniform vec4 u_color;
void main() {
    gl_FragColor = u_color;
}
)";

}  // namespace

ShaderCache& ShaderCache::shared() {
    static ShaderCache cache;
    return cache;
}

ShaderCache::ShaderCache() {
    auto add = [this](const char* name, const char* vs, const char* fs) {
        // Only the fragment source gets the precision lines: GLSL ES gives floats no default
        // precision there, while vertex shaders default to highp.
        programs_[name] = std::make_unique<GLProgram>(name, vs, std::string(kPrecision) + fs);
    };
    add(kShaderPositionTextureColor, kPositionTextureColorVS, kPositionTextureColorFS);
    add(kShaderPositionTexture, kPositionTextureVS, kPositionTextureFS);
    add(kShaderPositionUColor, kPositionUColorVS, kPositionUColorFS);
}

GLProgram* ShaderCache::program(const std::string& name) {
    auto it = programs_.find(name);
    if (it == programs_.end()) {
        Log::warnOnce("shader:" + name, "no shader program named \"" + name + "\"");
        return nullptr;
    }
    return it->second.get();
}

void ShaderCache::reloadDefaultShaders() {
    for (auto& entry : programs_) {
        // Forgetting comes first: it also clears a remembered failure, so id() builds again even
        // if the context epoch has not changed.
        entry.second->invalidate();
        entry.second->id();
    }
}

}  // namespace zv
