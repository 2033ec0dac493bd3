// Preloaded into the real executable (LD_PRELOAD) to make Mesa's software renderer behave like
// other drivers the program meets on users' machines.
//
// VELMORANT_SHIM_VSYNC=finish|draw: a queued swap. On a context whose swap interval is 1 or
// more, glfwSwapBuffers returns at once and the flip waits for the next boundary of a
// 1/60 s grid (VELMORANT_SHIM_PERIOD seconds, when set); the first glFinish after the swap
// ("finish") or the first glFinish, glClear or draw call ("draw") blocks until that
// boundary, as a driver does that waits there for a free back buffer. Contexts with swap
// interval 0 swap as before.
// VELMORANT_SHIM_NO_TIMER_QUERY=1: a driver without timer queries: glGenQueries cannot be
// resolved, so the program falls back to its CPU measure.
// VELMORANT_SHIM_TIMER_QUERY=exact: a GPU whose GL_TIME_ELAPSED queries measure the work
// between begin and end, and are ready at once: the time from a finished pipeline to a
// finished one, less the CPU's waits for a flip inside it.
// VELMORANT_SHIM_PIXEL_COST=<seconds>: a GPU slower than the software renderer, whose ocean
// costs that long a pixel: each draw with the ocean program (the program the caller asks for
// the uniform "iTime") takes that long for each pixel of the viewport, waited out in the draw
// call, so that the timer queries and the CPU clock both see it. A frame's cost then follows
// its pixels whatever the machine's load; other programs (the upscale pass) cost what they do.
// VELMORANT_SHIM_LOG: a file that gets "swap <swaps> finish <glFinish calls>" after every swap
// of a context with swap interval 1 or more, counting the program's own calls.
// GL entry points are resolved through glfwGetProcAddress, so the shim hands out its own.
// One thread, as the program draws.
#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

using GLenum = unsigned int;
using GLbitfield = unsigned int;
using GLint = int;
using GLsizei = int;
using Proc = void (*)();
using GetProcAddress = Proc (*)(const char*);
using SwapBuffers = void (*)(void*);
using SwapInterval = void (*)(int);
using GetCurrentContext = void* (*)();
using Finish = void (*)();
using Clear = void (*)(GLbitfield);
using DrawElements = void (*)(GLenum, GLsizei, GLenum, const void*);
using DrawArrays = void (*)(GLenum, GLint, GLsizei);
using GLuint = unsigned int;
using GLuint64 = unsigned long long;
using BeginQuery = void (*)(GLenum, GLuint);
using EndQuery = void (*)(GLenum);
using GetQueryObjectiv = void (*)(GLuint, GLenum, GLint*);
using GetQueryObjectui64v = void (*)(GLuint, GLenum, GLuint64*);
using Viewport = void (*)(GLint, GLint, GLsizei, GLsizei);
using UseProgram = void (*)(GLuint);
using GetUniformLocation = GLint (*)(GLuint, const char*);
constexpr GLenum kTimeElapsed = 0x88BF;
constexpr GLenum kQueryResult = 0x8866;
constexpr GLenum kQueryResultAvailable = 0x8867;

enum class Block { None, Finish, Draw };

template <typename T>
T next(const char* name) {
    return reinterpret_cast<T>(dlsym(RTLD_NEXT, name));
}

Block block() {
    static const Block mode = [] {
        const char* text = std::getenv("VELMORANT_SHIM_VSYNC");
        if (text == nullptr) return Block::None;
        if (std::strcmp(text, "finish") == 0) return Block::Finish;
        if (std::strcmp(text, "draw") == 0) return Block::Draw;
        return Block::None;
    }();
    return mode;
}

double period() {
    static const double seconds = [] {
        const char* text = std::getenv("VELMORANT_SHIM_PERIOD");
        const double value = text != nullptr ? std::strtod(text, nullptr) : 0.0;
        return value > 0 && value < 1 ? value : 1.0 / 60.0;
    }();
    return seconds;
}

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double pixelCost() {
    static const double seconds = [] {
        const char* text = std::getenv("VELMORANT_SHIM_PIXEL_COST");
        const double value = text != nullptr ? std::strtod(text, nullptr) : 0.0;
        return value > 0 && value < 1 ? value : 0.0;
    }();
    return seconds;
}

bool exactQueries() {
    static const bool exact = [] {
        const char* text = std::getenv("VELMORANT_SHIM_TIMER_QUERY");
        return text != nullptr && std::strcmp(text, "exact") == 0;
    }();
    return exact;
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

long swaps = 0;
long finishes = 0;

// The running emulated query: its id, start, and the flip waits inside it.
GLuint runningQuery = 0;
double queryStart = 0;
double waitedInQuery = 0;
std::map<GLuint, GLuint64> queryResults;  // nanoseconds

struct ContextState {
    int interval = 0;
    double flipAt = 0;  // when the queued swap's flip happens; 0 when none is queued
    double viewportPixels = 0;
    GLuint program = 0;                 // the program in use
    std::map<GLuint, bool> oceanPrograms;  // programs asked for "iTime"
};
std::map<void*, ContextState> contexts;

void* currentContext() {
    static const auto current = next<GetCurrentContext>("glfwGetCurrentContext");
    return current != nullptr ? current() : nullptr;
}

void sleepUntil(double when) {
    for (double left = when - monotonicSeconds(); left > 0; left = when - monotonicSeconds()) {
        timespec pause{};
        pause.tv_sec = static_cast<time_t>(left);
        pause.tv_nsec = static_cast<long>((left - std::floor(left)) * 1e9);
        nanosleep(&pause, nullptr);
    }
}

// The wait of a queued swap, on the first call that needs the back buffer.
void waitForFlip(Block at) {
    if (block() == Block::None || (at == Block::Draw && block() != Block::Draw)) {
        return;
    }
    ContextState& state = contexts[currentContext()];
    if (state.flipAt == 0) {
        return;
    }
    const double flipAt = state.flipAt;
    state.flipAt = 0;
    const double waitStart = monotonicSeconds();
    sleepUntil(flipAt);
    if (runningQuery != 0) {
        waitedInQuery += monotonicSeconds() - waitStart;  // the CPU's wait, not the GPU's work
    }
}

Finish realFinish = nullptr;
Clear realClear = nullptr;
DrawElements realDrawElements = nullptr;
DrawArrays realDrawArrays = nullptr;

void shimFinish() {
    ++finishes;
    waitForFlip(Block::Finish);
    realFinish();
}

BeginQuery realBeginQuery = nullptr;
EndQuery realEndQuery = nullptr;
GetQueryObjectiv realGetQueryObjectiv = nullptr;
GetQueryObjectui64v realGetQueryObjectui64v = nullptr;

void shimBeginQuery(GLenum target, GLuint id) {
    if (target != kTimeElapsed) {
        realBeginQuery(target, id);
        return;
    }
    realFinish();
    runningQuery = id;
    waitedInQuery = 0;
    queryStart = monotonicSeconds();
}

void shimEndQuery(GLenum target) {
    if (target != kTimeElapsed) {
        realEndQuery(target);
        return;
    }
    realFinish();
    const double seconds = monotonicSeconds() - queryStart - waitedInQuery;
    queryResults[runningQuery] = static_cast<GLuint64>(std::max(seconds, 0.0) * 1e9);
    runningQuery = 0;
}

void shimGetQueryObjectiv(GLuint id, GLenum name, GLint* value) {
    if (queryResults.count(id) != 0) {
        *value = name == kQueryResultAvailable ? 1 : static_cast<GLint>(queryResults[id]);
        return;
    }
    realGetQueryObjectiv(id, name, value);
}

void shimGetQueryObjectui64v(GLuint id, GLenum name, GLuint64* value) {
    if (queryResults.count(id) != 0) {
        *value = name == kQueryResult ? queryResults[id] : 1;
        return;
    }
    realGetQueryObjectui64v(id, name, value);
}

// The emulated GPU's work on the ocean program's pixels.
void spendPixelCost() {
    if (pixelCost() == 0) {
        return;
    }
    ContextState& state = contexts[currentContext()];
    if (state.oceanPrograms.count(state.program) != 0) {
        sleepUntil(monotonicSeconds() + pixelCost() * state.viewportPixels);
    }
}

Viewport realViewport = nullptr;
UseProgram realUseProgram = nullptr;
GetUniformLocation realGetUniformLocation = nullptr;

void shimViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    contexts[currentContext()].viewportPixels = static_cast<double>(width) * height;
    realViewport(x, y, width, height);
}

void shimUseProgram(GLuint program) {
    contexts[currentContext()].program = program;
    realUseProgram(program);
}

GLint shimGetUniformLocation(GLuint program, const char* name) {
    if (std::strcmp(name, "iTime") == 0) {
        contexts[currentContext()].oceanPrograms[program] = true;
    }
    return realGetUniformLocation(program, name);
}

void shimClear(GLbitfield mask) {
    waitForFlip(Block::Draw);
    realClear(mask);
}

void shimDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    waitForFlip(Block::Draw);
    realDrawElements(mode, count, type, indices);
    spendPixelCost();
}

void shimDrawArrays(GLenum mode, GLint first, GLsizei count) {
    waitForFlip(Block::Draw);
    realDrawArrays(mode, first, count);
    spendPixelCost();
}

template <typename T>
Proc wrap(T* real, Proc proc, T shim) {
    *real = reinterpret_cast<T>(proc);
    return reinterpret_cast<Proc>(shim);
}

}  // namespace

extern "C" {

void glfwSwapInterval(int interval) {
    static const auto real = next<SwapInterval>("glfwSwapInterval");
    contexts[currentContext()].interval = interval;
    real(interval);
}

void glfwSwapBuffers(void* window) {
    static const auto real = next<SwapBuffers>("glfwSwapBuffers");
    real(window);  // the software renderer finishes the frame and shows it at once
    ContextState& state = contexts[window];  // GLFW names a context by its window
    if (block() != Block::None && state.interval > 0) {
        state.flipAt = (std::floor(monotonicSeconds() / period()) + 1) * period();
    }
    if (state.interval > 0 && logFile() != nullptr) {
        std::fprintf(logFile(), "swap %ld finish %ld\n", ++swaps, finishes);
    }
}

Proc glfwGetProcAddress(const char* name) {
    static const GetProcAddress real = next<GetProcAddress>("glfwGetProcAddress");
    static const bool noQueries = [] {
        const char* text = std::getenv("VELMORANT_SHIM_NO_TIMER_QUERY");
        return text != nullptr && std::strcmp(text, "1") == 0;
    }();
    if (noQueries && std::strcmp(name, "glGenQueries") == 0) {
        return nullptr;
    }
    const Proc proc = real(name);
    if (proc == nullptr) return proc;
    if (std::strcmp(name, "glFinish") == 0) return wrap(&realFinish, proc, &shimFinish);
    if (std::strcmp(name, "glClear") == 0) return wrap(&realClear, proc, &shimClear);
    if (std::strcmp(name, "glDrawElements") == 0) {
        return wrap(&realDrawElements, proc, &shimDrawElements);
    }
    if (std::strcmp(name, "glDrawArrays") == 0) {
        return wrap(&realDrawArrays, proc, &shimDrawArrays);
    }
    if (pixelCost() > 0) {
        if (std::strcmp(name, "glViewport") == 0) return wrap(&realViewport, proc, &shimViewport);
        if (std::strcmp(name, "glUseProgram") == 0) {
            return wrap(&realUseProgram, proc, &shimUseProgram);
        }
        if (std::strcmp(name, "glGetUniformLocation") == 0) {
            return wrap(&realGetUniformLocation, proc, &shimGetUniformLocation);
        }
    }
    if (exactQueries()) {
        if (std::strcmp(name, "glBeginQuery") == 0) {
            return wrap(&realBeginQuery, proc, &shimBeginQuery);
        }
        if (std::strcmp(name, "glEndQuery") == 0) return wrap(&realEndQuery, proc, &shimEndQuery);
        if (std::strcmp(name, "glGetQueryObjectiv") == 0) {
            return wrap(&realGetQueryObjectiv, proc, &shimGetQueryObjectiv);
        }
        if (std::strcmp(name, "glGetQueryObjectui64v") == 0) {
            return wrap(&realGetQueryObjectui64v, proc, &shimGetQueryObjectui64v);
        }
    }
    return proc;
}

}  // extern "C"
