/*
 * Turns a vertex and a fragment source into one linked GL program. Both stages go through Compile
 * before the program object is made, and the first step that fails writes its info log for the
 * caller, deletes the GL objects created so far and yields 0. The GL entry points must be loaded
 * and a context current.
 */
#include "platform/backends/sdl/GlShader.h"

#include <initializer_list>
#include <vector>

#include "platform/backends/sdl/GlApi.h"

namespace engine {
namespace {

// The info log of a shader or a program, read with its pair of getters.
template <typename GetIv, typename GetLog>
std::string InfoLog(GLuint id, GetIv getiv, GetLog getLog) {
    GLint len = 0;
    getiv(id, GL_INFO_LOG_LENGTH, &len);
    // GL counts the terminating null in the length, so 0 or 1 means no text. The buffer keeps one
    // zeroed byte even then, which makes the result an empty string.
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    getLog(id, len, nullptr, log.data());
    return log.data();
}

GLuint Compile(GLenum kind, const char* source, std::string* error) {
    GLuint s = gl::CreateShader(kind);
    gl::ShaderSource(s, 1, &source, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        if (error)
            *error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " +
                     InfoLog(s, gl::GetShaderiv, gl::GetShaderInfoLog);
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned CompileProgram(const char* vertexSource, const char* fragmentSource,
                        std::initializer_list<const char*> attributes, std::string* error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        gl::DeleteShader(vs);
        return 0;
    }
    GLuint p = gl::CreateProgram();
    gl::AttachShader(p, vs);
    gl::AttachShader(p, fs);
    GLuint loc = 0;
    // Bindings take effect at the next link, so they must come before LinkProgram.
    for (const char* a : attributes) gl::BindAttribLocation(p, loc++, a);
    gl::LinkProgram(p);
    // An attached shader is only marked here; GL frees it once the program is deleted.
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = 0;
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (error) *error = "shader link: " + InfoLog(p, gl::GetProgramiv, gl::GetProgramInfoLog);
        gl::DeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace engine
