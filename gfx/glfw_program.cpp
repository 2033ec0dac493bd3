// Builds a GLSL program from two text resources and caches its location lookups by name.
#include "gfx/glfw_program.h"

#include <algorithm>
#include <vector>

#include "gfx/gl_api.h"
#include "gfx/text_resource.h"
#include "platform/message_texts.h"
#include "platform/platform.h"

namespace {

using GetParameter = decltype(glapi::glGetShaderiv);  // glGetProgramiv has the same type
using GetInfoLog = decltype(glapi::glGetShaderInfoLog);  // so has glGetProgramInfoLog

void deleteShader(unsigned shader) {
    glapi::glDeleteShader(shader);
}

void deleteProgram(unsigned program) {
    glapi::glDeleteProgram(program);
}

// Shows the compiler's or linker's log of `object` and then `message`, both under "Debug",
// deletes the object with `release` and ends the process with exit code 0, GLFW left running
// (platform::failKeepingLibrary).
[[noreturn]] void failBuild(GLuint object, GetParameter getParameter, GetInfoLog getInfoLog,
                            void (*release)(unsigned), const char* message) {
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    length = std::max<GLint>(length, 0);
    // Zero-filled and one byte longer than GL may write, so the text always ends, even when
    // the driver reports no log at all.
    std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
    GLsizei written = 0;
    getInfoLog(object, length, &written, log.data());
    platform::failKeepingLibrary(log.data(), message, release, object);
}

GLuint compileShader(GLenum type, const char* source, const char* failureMessage) {
    const GLuint shader = glapi::glCreateShader(type);
    const GLchar* text = source;
    glapi::glShaderSource(shader, 1, &text, nullptr);
    glapi::glCompileShader(shader);
    GLint status = 0;
    glapi::glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 0) {
        failBuild(shader, glapi::glGetShaderiv, glapi::glGetShaderInfoLog, deleteShader,
                  failureMessage);
    }
    return shader;
}

}  // namespace

GLFWProgram::GLFWProgram(unsigned short vertexResourceId, unsigned short fragmentResourceId)
    : vertexSource(new char[kSourceBytes]), fragmentSource(new char[kSourceBytes]) {
    loadTextResource(vertexResourceId, vertexSource.get(), kSourceCapacity);
    loadTextResource(fragmentResourceId, fragmentSource.get(), kSourceCapacity);

    program = glapi::glCreateProgram();
    // The vertex shader is checked before the fragment shader exists, so a broken vertex text
    // ends the process without touching the fragment text.
    vertexShader =
        compileShader(GL_VERTEX_SHADER, vertexSource.get(), messages::kVertexShaderFailed);
    fragmentShader =
        compileShader(GL_FRAGMENT_SHADER, fragmentSource.get(), messages::kFragmentShaderFailed);

    glapi::glAttachShader(program, vertexShader);
    glapi::glAttachShader(program, fragmentShader);
    glapi::glLinkProgram(program);
    // A program that compiles but does not link would draw nothing at all, silently.
    GLint linked = 0;
    glapi::glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0) {
        failBuild(program, glapi::glGetProgramiv, glapi::glGetProgramInfoLog, deleteProgram,
                  messages::kProgramLinkFailed);
    }
}

void GLFWProgram::use() const {
    glapi::glUseProgram(program);
}

std::int32_t GLFWProgram::uniformLocation(const char* name) {
    return lookupLocation(LocationKind::Uniform, name);
}

std::int32_t GLFWProgram::attributeLocation(const char* name) {
    return lookupLocation(LocationKind::Attribute, name);
}

std::int32_t GLFWProgram::lookupLocation(LocationKind kind, const char* name) {
    const auto found = locationCache.find(name);
    if (found != locationCache.end()) {
        return found->second;
    }
    const std::int32_t location = kind == LocationKind::Uniform
                                      ? glapi::glGetUniformLocation(program, name)
                                      : glapi::glGetAttribLocation(program, name);
    locationCache.emplace(name, location);
    return location;
}

void GLFWProgram::loadTextResource(unsigned short id, char* destination, std::uint32_t capacity) {
    ::loadTextResource(id, destination, capacity);
}
