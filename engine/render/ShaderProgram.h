#pragma once

#include <string>

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"

namespace zv {

/// A linked GLSL ES program with the engine's attribute slots
/// (gl::kAttribPosition "a_position", gl::kAttribColor "a_color",
/// gl::kAttribTexCoords "a_texCoord") and uniforms "u_MVPMatrix",
/// "u_texture" (unit 0) and, where the program has them, "u_color" and
/// "u_pointSize". It keeps its sources and builds itself again when the GL
/// context was replaced, so a pointer to it stays good for the process.
class GLProgram {
public:
    GLProgram(std::string name, std::string vertexSource, std::string fragmentSource);
    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    const std::string& name() const { return name_; }
    /// The GL program object (0 when it failed to build or there is no context).
    unsigned id();
    /// Makes this the current program (built first if needed).
    void use();
    /// Sets u_MVPMatrix to the current projection times `nodeToWorld` (node
    /// points to clip space); makes the program current.
    void setMVP(const AffineTransform& nodeToWorld);
    /// Sets u_color, each channel 0..1; makes the program current.
    void setUniformColor(const Color4F& color);
    /// Sets u_pointSize, in pixels; makes the program current.
    void setPointSize(float pixels);
    /// Location of a uniform, or -1.
    int uniformLocation(const char* uniform);
    /// Forgets the GL object without deleting it (its context is gone).
    void invalidate();

private:
    bool build();

    std::string name_;
    std::string vertexSource_;
    std::string fragmentSource_;
    unsigned program_ = 0;
    unsigned epoch_ = 0;
    bool failed_ = false;
    int mvpLocation_ = -1;
    int colorLocation_ = -1;
    int pointSizeLocation_ = -1;
};

}  // namespace zv
