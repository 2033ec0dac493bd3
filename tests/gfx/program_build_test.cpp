// How a program is built, call by call: the program object first, each shader compiled and
// checked before the next is created, then attach and link; and what each failure does
// before the process ends (the log, the box, the failed object deleted, exit code 0).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "gfx/gl_api.h"
#include "gfx/glfw_program.h"
#include "resources/resource_ids.h"
#include "tests/data/gfx/program_build_ids.h"
#include "tests/gfx/gl_test_support.h"

namespace {

// Spies that write each call on a line of standard error ("gl <call>"), where a death test
// sees it among the boxes. Shader and program names are given by what they are, not by number.
std::map<GLuint, std::string>& objectNames() {
    // Names recorded by the create spies, keyed by object id; the map lives for the whole process,
    // so an id handed out again in a later test is simply overwritten with its new name.
    static std::map<GLuint, std::string> names;
    return names;
}

// Any id never seen by a create spy prints as "?", such as an object made before SetUp installed
// the spies, so an unexpected object shows up as a mismatch in the expected call lines.
std::string nameOf(GLuint object) {
    const auto found = objectNames().find(object);
    return found == objectNames().end() ? "?" : found->second;
}

// The flush after each line puts every call on standard error before any later output or exit, so
// the call lines and the boxes appear in the order they happened.
void trace(const std::string& line) {
    std::fprintf(stderr, "gl %s\n", line.c_str());
    std::fflush(stderr);
}

// Any query other than these three prints as its decimal enum value, so an unexpected query fails
// the string comparison instead of slipping by under a familiar name.
std::string statusName(GLenum pname) {
    switch (pname) {
        case GL_COMPILE_STATUS:
            return "compile status";
        case GL_LINK_STATUS:
            return "link status";
        case GL_INFO_LOG_LENGTH:
            return "log length";
        default:
            return std::to_string(pname);
    }
}

// SetUp saves the original entry points here before swapping in the spies; each spy forwards to
// these, and TearDown puts them back.
struct Real {
    glapi::PFNGLCREATEPROGRAMPROC createProgram;
    glapi::PFNGLCREATESHADERPROC createShader;
    glapi::PFNGLSHADERSOURCEPROC shaderSource;
    glapi::PFNGLCOMPILESHADERPROC compileShader;
    glapi::PFNGLGETSHADERIVPROC getShaderiv;
    glapi::PFNGLGETSHADERINFOLOGPROC getShaderInfoLog;
    glapi::PFNGLATTACHSHADERPROC attachShader;
    glapi::PFNGLLINKPROGRAMPROC linkProgram;
    glapi::PFNGLGETPROGRAMIVPROC getProgramiv;
    glapi::PFNGLGETPROGRAMINFOLOGPROC getProgramInfoLog;
    glapi::PFNGLDELETESHADERPROC deleteShader;
    glapi::PFNGLDELETEPROGRAMPROC deleteProgram;
} real;

// The id is named before the trace line, so later calls on this object print "program".
GLuint VELMORANT_GLAPIENTRY spyCreateProgram() {
    const GLuint program = real.createProgram();
    objectNames()[program] = "program";
    trace("CreateProgram");
    return program;
}
// Only GL_VERTEX_SHADER is named "vertex"; every other type is named "fragment". The name is
// stored before tracing so that nameOf already finds it.
GLuint VELMORANT_GLAPIENTRY spyCreateShader(GLenum type) {
    const GLuint shader = real.createShader(type);
    objectNames()[shader] = type == GL_VERTEX_SHADER ? "vertex" : "fragment";
    trace("CreateShader " + nameOf(shader));
    return shader;
}
// The call is traced before it is forwarded, so its line is already on standard error if the real
// call fails or the process ends during it.
void VELMORANT_GLAPIENTRY spyShaderSource(GLuint shader, GLsizei count, const GLchar* const* text,
                                          const GLint* length) {
    trace("ShaderSource " + nameOf(shader));
    real.shaderSource(shader, count, text, length);
}
void VELMORANT_GLAPIENTRY spyCompileShader(GLuint shader) {
    trace("CompileShader " + nameOf(shader));
    real.compileShader(shader);
}
void VELMORANT_GLAPIENTRY spyGetShaderiv(GLuint shader, GLenum pname, GLint* value) {
    trace("GetShaderiv " + nameOf(shader) + " " + statusName(pname));
    real.getShaderiv(shader, pname, value);
}
void VELMORANT_GLAPIENTRY spyGetShaderInfoLog(GLuint shader, GLsizei size, GLsizei* length,
                                              GLchar* log) {
    trace("GetShaderInfoLog " + nameOf(shader));
    real.getShaderInfoLog(shader, size, length, log);
}
void VELMORANT_GLAPIENTRY spyAttachShader(GLuint program, GLuint shader) {
    trace("AttachShader " + nameOf(program) + " " + nameOf(shader));
    real.attachShader(program, shader);
}
void VELMORANT_GLAPIENTRY spyLinkProgram(GLuint program) {
    trace("LinkProgram " + nameOf(program));
    real.linkProgram(program);
}
void VELMORANT_GLAPIENTRY spyGetProgramiv(GLuint program, GLenum pname, GLint* value) {
    trace("GetProgramiv " + nameOf(program) + " " + statusName(pname));
    real.getProgramiv(program, pname, value);
}
void VELMORANT_GLAPIENTRY spyGetProgramInfoLog(GLuint program, GLsizei size, GLsizei* length,
                                               GLchar* log) {
    trace("GetProgramInfoLog " + nameOf(program));
    real.getProgramInfoLog(program, size, length, log);
}
void VELMORANT_GLAPIENTRY spyDeleteShader(GLuint shader) {
    trace("DeleteShader " + nameOf(shader));
    real.deleteShader(shader);
}
void VELMORANT_GLAPIENTRY spyDeleteProgram(GLuint program) {
    trace("DeleteProgram " + nameOf(program));
    real.deleteProgram(program);
}

class ProgramBuildTest : public GlContextTest {
  protected:
    void SetUp() override {
        // With this style, a death test re-runs the test binary and runs the test from its start,
        // so the child runs this SetUp itself and installs its own spies.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        GlContextTest::SetUp();
        // If the context could not be set up, the entry points are left untouched.
        if (HasFatalFailure()) return;
        using namespace glapi;
        // Aggregate initialisation is positional, so this list must follow the field order of Real
        // exactly.
        real = {glCreateProgram,  glCreateShader,      glShaderSource,   glCompileShader,
                glGetShaderiv,    glGetShaderInfoLog,  glAttachShader,   glLinkProgram,
                glGetProgramiv,   glGetProgramInfoLog, glDeleteShader,   glDeleteProgram};
        glCreateProgram = spyCreateProgram;
        glCreateShader = spyCreateShader;
        glShaderSource = spyShaderSource;
        glCompileShader = spyCompileShader;
        glGetShaderiv = spyGetShaderiv;
        glGetShaderInfoLog = spyGetShaderInfoLog;
        glAttachShader = spyAttachShader;
        glLinkProgram = spyLinkProgram;
        glGetProgramiv = spyGetProgramiv;
        glGetProgramInfoLog = spyGetProgramInfoLog;
        glDeleteShader = spyDeleteShader;
        glDeleteProgram = spyDeleteProgram;
    }

    // Restores the saved entry points so that later tests call the real functions and not the
    // spies.
    void TearDown() override {
        using namespace glapi;
        glCreateProgram = real.createProgram;
        glCreateShader = real.createShader;
        glShaderSource = real.shaderSource;
        glCompileShader = real.compileShader;
        glGetShaderiv = real.getShaderiv;
        glGetShaderInfoLog = real.getShaderInfoLog;
        glAttachShader = real.attachShader;
        glLinkProgram = real.linkProgram;
        glGetProgramiv = real.getProgramiv;
        glGetProgramInfoLog = real.getProgramInfoLog;
        glDeleteShader = real.deleteShader;
        glDeleteProgram = real.deleteProgram;
    }
};

// Every build begins this way: the program object is created before any shader, and the vertex
// shader is compiled and checked first.
const char* const kCompileVertex =
    "gl CreateProgram\n"
    "gl CreateShader vertex\n"
    "gl ShaderSource vertex\n"
    "gl CompileShader vertex\n"
    "gl GetShaderiv vertex compile status\n";
const char* const kCompileFragment =
    "gl CreateShader fragment\n"
    "gl ShaderSource fragment\n"
    "gl CompileShader fragment\n"
    "gl GetShaderiv fragment compile status\n";
// Attaching and linking happen only after both shaders have compiled.
const char* const kLink =
    "gl AttachShader program vertex\n"
    "gl AttachShader program fragment\n"
    "gl LinkProgram program\n"
    "gl GetProgramiv program link status\n";

TEST_F(ProgramBuildTest, BuildsInOrderAndKeepsEverything) {
    testing::internal::CaptureStderr();
    {
        // The inner scope ends the object's lifetime before the capture stops, so anything its
        // destructor calls through the spies would be captured too.
        GLFWProgram program(IDR_BACKGROUND_VERTEX, IDR_BACKGROUND_FRAGMENT);
    }
    // An exact comparison means that any extra traced call fails the test, including a delete made
    // on success.
    const std::string calls = testing::internal::GetCapturedStderr();
    // The program object first; nothing is deleted on success.
    EXPECT_EQ(calls, std::string(kCompileVertex) + kCompileFragment + kLink);
}

// Death tests: the process's standard error must end with the failure's calls and boxes.
TEST_F(ProgramBuildTest, VertexCompileFailureShowsTheLogDeletesTheShaderAndEnds) {
    // The pattern is anchored at both ends: after the log query and the two boxes, the vertex
    // shader is deleted and nothing else is traced before the exit with code 0, so no fragment
    // shader is created and the program is not deleted.
    EXPECT_EXIT(GLFWProgram(IDR_TEST_BROKEN_VERTEX, IDR_BACKGROUND_FRAGMENT),
                testing::ExitedWithCode(0),
                std::string("^") + kCompileVertex +
                    "gl GetShaderiv vertex log length\n"
                    "gl GetShaderInfoLog vertex\n"
                    "Debug: [^\n]*undeclared_vertex_input.*\n"
                    "Debug: Vertex shader compilation error\n"
                    "gl DeleteShader vertex\n$");
}

// The vertex shader compiles and is kept; only the failed fragment shader is deleted before the
// process ends.
TEST_F(ProgramBuildTest, FragmentCompileFailureShowsTheLogDeletesTheShaderAndEnds) {
    EXPECT_EXIT(GLFWProgram(IDR_BACKGROUND_VERTEX, IDR_TEST_BROKEN_FRAGMENT),
                testing::ExitedWithCode(0),
                std::string("^") + kCompileVertex + kCompileFragment +
                    "gl GetShaderiv fragment log length\n"
                    "gl GetShaderInfoLog fragment\n"
                    "Debug: [^\n]*undeclared_fragment_input.*\n"
                    "Debug: Fragment shader compilation error\n"
                    "gl DeleteShader fragment\n$");
}

// Both shaders compile and link is attempted; on failure only the program is deleted, no shader is
// deleted, and the log must mention main.
TEST_F(ProgramBuildTest, LinkFailureShowsTheLogDeletesTheProgramAndEnds) {
    EXPECT_EXIT(GLFWProgram(IDR_TEST_UNLINKED_VERTEX, IDR_BACKGROUND_FRAGMENT),
                testing::ExitedWithCode(0),
                std::string("^") + kCompileVertex + kCompileFragment + kLink +
                    "gl GetProgramiv program log length\n"
                    "gl GetProgramInfoLog program\n"
                    "Debug: [^\n]*main.*\n"
                    "Debug: Program link error\n"
                    "gl DeleteProgram program\n$");
}

}  // namespace
