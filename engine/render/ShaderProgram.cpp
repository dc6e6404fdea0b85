/*
 * Builds a GLSL program when it is first needed and sets its uniforms. The methods that need the
 * GL object go through build(), which returns at once while the last result belongs to the current
 * context epoch. The setters then make the program current, because glUniform calls write to
 * whichever program is in use.
 */
#include "engine/render/ShaderProgram.h"

#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLState.h"

namespace zv {

namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length counts the closing null character, so 1 means an empty log.
    if (length <= 1) return "";
    std::vector<char> text(static_cast<size_t>(length));
    if (isProgram) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

GLuint compile(GLenum type, const std::string& source, const std::string& program) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        Log::error("shader program \"" + program + "\": the " + (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                   " shader does not compile: " + infoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLProgram::GLProgram(std::string name, std::string vertexSource, std::string fragmentSource)
    : name_(std::move(name)), vertexSource_(std::move(vertexSource)), fragmentSource_(std::move(fragmentSource)) {}

GLProgram::~GLProgram() {
    // A name from a replaced context could belong to another object in the new one, so it is
    // deleted only while the epoch still matches.
    if (program_ && epoch_ == gl::contextEpoch() && gl::hasCurrentContext()) glDeleteProgram(program_);
}

void GLProgram::invalidate() {
    program_ = 0;
    epoch_ = 0;
    failed_ = false;
}

bool GLProgram::build() {
    // A failure is remembered too, or a broken shader would be compiled and logged again at every
    // draw.
    if (epoch_ == gl::contextEpoch() && (program_ || failed_)) return program_ != 0;
    program_ = 0;
    failed_ = false;
    epoch_ = gl::contextEpoch();
    if (!gl::hasCurrentContext()) {
        epoch_ = 0;  // try again once there is a context
        return false;
    }
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource_, name_);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource_, name_);
    // Both shaders are compiled before either is checked, so one attempt logs the errors of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        failed_ = true;
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Locations take effect at linking, so they are bound before it. Fixed slots let one attribute
    // setup serve every program.
    glBindAttribLocation(program, gl::kAttribPosition, "a_position");
    glBindAttribLocation(program, gl::kAttribColor, "a_color");
    glBindAttribLocation(program, gl::kAttribTexCoords, "a_texCoord");
    glLinkProgram(program);
    // An attached shader is only marked for deletion here; GL frees it along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::error("shader program \"" + name_ + "\" does not link: " + infoLog(program, true));
        glDeleteProgram(program);
        failed_ = true;
        return false;
    }
    program_ = program;
    mvpLocation_ = glGetUniformLocation(program, "u_MVPMatrix");
    colorLocation_ = glGetUniformLocation(program, "u_color");
    pointSizeLocation_ = glGetUniformLocation(program, "u_pointSize");
    // Uniform values stay with the program object, so unit 0 and the point size are set once per
    // build. Without this the point size would start at 0.
    gl::useProgram(program);
    GLint sampler = glGetUniformLocation(program, "u_texture");
    if (sampler >= 0) glUniform1i(sampler, 0);
    if (pointSizeLocation_ >= 0) glUniform1f(pointSizeLocation_, 1.0f);
    return true;
}

unsigned GLProgram::id() {
    build();
    return program_;
}

void GLProgram::use() {
    if (build()) gl::useProgram(program_);
}

void GLProgram::setMVP(const AffineTransform& nodeToWorld) {
    if (!build()) return;
    gl::useProgram(program_);
    if (mvpLocation_ < 0) return;
    float mvp[16];
    // The projection is multiplied in at this moment, so a later change of projection needs
    // another setMVP call.
    gl::multiplyProjection(nodeToWorld, mvp);
    glUniformMatrix4fv(mvpLocation_, 1, GL_FALSE, mvp);
}

void GLProgram::setUniformColor(const Color4F& color) {
    if (!build()) return;
    gl::useProgram(program_);
    if (colorLocation_ >= 0) glUniform4f(colorLocation_, color.r, color.g, color.b, color.a);
}

void GLProgram::setPointSize(float pixels) {
    if (!build()) return;
    gl::useProgram(program_);
    if (pointSizeLocation_ >= 0) glUniform1f(pointSizeLocation_, pixels);
}

int GLProgram::uniformLocation(const char* uniform) {
    if (!build()) return -1;
    // Asks GL on each call; a location holds only until the program is built again.
    return glGetUniformLocation(program_, uniform);
}

}  // namespace zv
