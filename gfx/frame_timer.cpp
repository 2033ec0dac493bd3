// Frame timing by timer queries, or by the CPU clock and glFinish where there are none.
#include "gfx/frame_timer.h"

#include <algorithm>
#include <cstring>

#include "gfx/gl_api.h"

bool timerQueriesAvailable() {
    using namespace glapi;
    if (glGenQueries == nullptr || glBeginQuery == nullptr || glEndQuery == nullptr ||
        glGetQueryObjectiv == nullptr || glGetQueryObjectui64v == nullptr ||
        glGetQueryiv == nullptr || glGetIntegerv == nullptr) {
        return false;
    }
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    bool supported = major > 3 || (major == 3 && minor >= 3);
    if (!supported && glGetStringi != nullptr) {
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count && !supported; ++i) {
            const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
            supported = name != nullptr && std::strcmp(name, "GL_ARB_timer_query") == 0;
        }
    }
    if (!supported) {
        return false;
    }
    GLint bits = 0;
    glGetQueryiv(GL_TIME_ELAPSED, GL_QUERY_COUNTER_BITS, &bits);
    return bits > 0;
}

void FrameTimer::init() {
    useQueries = timerQueriesAvailable();
    if (useQueries) {
        glapi::glGenQueries(kQueries, queries);
    }
}

void FrameTimer::beginFrame(float scale) {
    cpuScale = scale;
    if (useQueries) {
        if (pending == kQueries) {
            collect(true);  // every query is still in flight: wait for the oldest
        }
        queryScales[nextQuery] = scale;
        glapi::glBeginQuery(GL_TIME_ELAPSED, queries[nextQuery]);
    }
    cpuStart = std::chrono::steady_clock::now();
}

void FrameTimer::endFrame() {
    // The frame's work is finished before either measurement ends: drivers that rasterise
    // only when the frame is flushed (software and tiling renderers) would otherwise leave
    // most of it out.
    glapi::glFinish();
    const std::chrono::duration<double> cpu = std::chrono::steady_clock::now() - cpuStart;
    if (!useQueries) {
        ready.push_back({cpu.count(), cpuScale});
        return;
    }
    glapi::glEndQuery(GL_TIME_ELAPSED);
    queryCpuSeconds[nextQuery] = cpu.count();
    nextQuery = (nextQuery + 1) % kQueries;
    ++pending;
    collect(false);
}

void FrameTimer::collect(bool waitForOldest) {
    while (pending > 0) {
        const int slot = (nextQuery - pending + kQueries) % kQueries;
        if (!waitForOldest) {
            GLint available = 0;
            glapi::glGetQueryObjectiv(queries[slot], GL_QUERY_RESULT_AVAILABLE, &available);
            if (available == 0) {
                return;
            }
        }
        GLuint64 nanoseconds = 0;
        glapi::glGetQueryObjectui64v(queries[slot], GL_QUERY_RESULT, &nanoseconds);
        const double gpu = static_cast<double>(nanoseconds) * 1e-9;
        ready.push_back({std::max(gpu, queryCpuSeconds[slot]), queryScales[slot]});
        --pending;
        waitForOldest = false;
    }
}

bool FrameTimer::takeSample(Sample* sample) {
    if (ready.empty()) {
        return false;
    }
    *sample = ready.front();
    ready.pop_front();
    return true;
}
