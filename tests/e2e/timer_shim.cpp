// Preloaded into the real executable (LD_PRELOAD) to run it as if it had been running for a
// long time, and to record what it sends the shader.
//
// glfwGetTime's first answer is VELMORANT_SHIM_START seconds; later answers move on with the
// library's timer, and from call number VELMORANT_SHIM_JUMP_AFTER + 1 on they are
// VELMORANT_SHIM_JUMP seconds further on (a machine that slept). Each answer is logged as
// "clock <seconds>".
// GL entry points are resolved through glfwGetProcAddress; the shim hands out its own
// glGetUniformLocation, glUseProgram and glUniform1f, which note the locations of "iTime",
// "fadeTime" and "fadeWeight" and log every upload to them as "<name> <value> <context>", the
// context being the window's (GLFW's current context), so uploads are told apart by window.
// The log goes to the file named by VELMORANT_SHIM_LOG.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace {

using GetTime = double (*)();
using GetProcAddress = void (*(*)(const char*))();
using GLint = int;
using GLuint = unsigned int;
using GLfloat = float;
using GetUniformLocation = GLint (*)(GLuint, const char*);
using UseProgram = void (*)(GLuint);
using Uniform1f = void (*)(GLint, GLfloat);

const char* const kTracked[] = {"iTime", "fadeTime", "fadeWeight"};

GetUniformLocation realGetUniformLocation = nullptr;
UseProgram realUseProgram = nullptr;
Uniform1f realUniform1f = nullptr;
GLuint currentProgram = 0;
std::map<std::pair<GLuint, GLint>, std::string> trackedLocations;

double envNumber(const char* name) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::strtod(text, nullptr) : 0.0;
}

std::FILE* logFile() {
    static std::FILE* file = [] {
        const char* path = std::getenv("VELMORANT_SHIM_LOG");
        std::FILE* f = path != nullptr ? std::fopen(path, "w") : nullptr;
        if (f != nullptr) std::setvbuf(f, nullptr, _IOLBF, 0);
        return f;
    }();
    return file;
}

template <typename T>
T next(const char* name) {
    return reinterpret_cast<T>(dlsym(RTLD_NEXT, name));
}

GLint shimGetUniformLocation(GLuint program, const char* name) {
    const GLint location = realGetUniformLocation(program, name);
    for (const char* tracked : kTracked) {
        if (location >= 0 && std::strcmp(name, tracked) == 0) {
            trackedLocations[{program, location}] = tracked;
        }
    }
    return location;
}

void shimUseProgram(GLuint program) {
    currentProgram = program;
    realUseProgram(program);
}

void shimUniform1f(GLint location, GLfloat value) {
    static const auto currentContext = next<void* (*)()>("glfwGetCurrentContext");
    const auto found = trackedLocations.find({currentProgram, location});
    if (found != trackedLocations.end() && logFile() != nullptr) {
        std::fprintf(logFile(), "%s %.9g %p\n", found->second.c_str(), static_cast<double>(value),
                     currentContext != nullptr ? currentContext() : nullptr);
    }
    realUniform1f(location, value);
}

}  // namespace

extern "C" {

double glfwGetTime() {
    static const GetTime real = next<GetTime>("glfwGetTime");
    static const double offset = envNumber("VELMORANT_SHIM_START") - real();
    static const double jump = envNumber("VELMORANT_SHIM_JUMP");
    static const double jumpAfter = envNumber("VELMORANT_SHIM_JUMP_AFTER");
    static double calls = 0;
    calls += 1;
    const double clock = real() + offset + (jump != 0.0 && calls > jumpAfter ? jump : 0.0);
    if (logFile() != nullptr) {
        std::fprintf(logFile(), "clock %.9f\n", clock);
    }
    return clock;
}

void (*glfwGetProcAddress(const char* name))() {
    static const GetProcAddress real = next<GetProcAddress>("glfwGetProcAddress");
    void (*proc)() = real(name);
    if (proc == nullptr) return proc;
    if (std::strcmp(name, "glGetUniformLocation") == 0) {
        realGetUniformLocation = reinterpret_cast<GetUniformLocation>(proc);
        return reinterpret_cast<void (*)()>(&shimGetUniformLocation);
    }
    if (std::strcmp(name, "glUseProgram") == 0) {
        realUseProgram = reinterpret_cast<UseProgram>(proc);
        return reinterpret_cast<void (*)()>(&shimUseProgram);
    }
    if (std::strcmp(name, "glUniform1f") == 0) {
        realUniform1f = reinterpret_cast<Uniform1f>(proc);
        return reinterpret_cast<void (*)()>(&shimUniform1f);
    }
    return proc;
}

}  // extern "C"
