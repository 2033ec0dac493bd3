// Frame timing by timer queries, or by the CPU clock and glFinish where there are none.
#include "gfx/frame_timer.h"

#include <cstring>

#include "gfx/gl_api.h"

// Needs a current context: the version and extension queries below go to it. The seven calls are
// checked first because each is called below. GL 3.3 or later has timer queries in core; an older
// context qualifies only through GL_ARB_timer_query, which can be looked up only when glGetStringi
// is resolved. A counter of 0 bits means the context cannot time anything, so that case also
// answers false.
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

// Both sets of kQueries names are made even though calibration uses only slot 0, so that a switch
// to Method::Queries needs no further setup.
void FrameTimer::init() {
    if (timerQueriesAvailable()) {
        glapi::glGenQueries(kQueries, sceneQueries);
        glapi::glGenQueries(kQueries, upscaleQueries);
        method = Method::Calibrating;
    } else {
        method = Method::CpuClock;
    }
}

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double queryResult(std::uint32_t query) {
    GLuint64 nanoseconds = 0;
    glapi::glGetQueryObjectui64v(query, GL_QUERY_RESULT, &nanoseconds);
    return static_cast<double>(nanoseconds) * 1e-9;
}

}  // namespace

void FrameTimer::beginFrame(float scale) {
    if (method == Method::Queries) {
        // When pending equals kQueries, the slot nextQuery is about to reuse is the oldest one
        // still unread, since (nextQuery - 4 + 4) % 4 == nextQuery. Reading it first keeps its
        // result from being overwritten.
        if (pending == kQueries) {
            collect(true);  // every query is still in flight: wait for the oldest
        }
        // The scale is stored by slot, so a sample read back frames later still carries the scale
        // its own frame was drawn at.
        queryScales[nextQuery] = scale;
        glapi::glBeginQuery(GL_TIME_ELAPSED, sceneQueries[nextQuery]);
        return;
    }
    cpuScale = scale;
    glapi::glFinish();  // the wait for the swap and earlier work stay outside the measure
    cpuStart = std::chrono::steady_clock::now();
    if (method == Method::Calibrating) {
        glapi::glBeginQuery(GL_TIME_ELAPSED, sceneQueries[0]);
    }
}

void FrameTimer::beginUpscale() {
    if (method == Method::Queries) {
        glapi::glEndQuery(GL_TIME_ELAPSED);
        glapi::glBeginQuery(GL_TIME_ELAPSED, upscaleQueries[nextQuery]);
        return;
    }
    if (method == Method::Calibrating) {
        glapi::glEndQuery(GL_TIME_ELAPSED);
    }
    // Renderers that draw only when the work is flushed (software and tiling ones) would
    // otherwise leave the scene's work out of its own measure.
    glapi::glFinish();
    // The upscale part starts right after the scene's glFinish, so no time falls between the two
    // parts or is counted twice.
    cpuSceneSeconds = secondsSince(cpuStart);
    cpuStart = std::chrono::steady_clock::now();
    if (method == Method::Calibrating) {
        glapi::glBeginQuery(GL_TIME_ELAPSED, upscaleQueries[0]);
    }
}

void FrameTimer::endFrame() {
    if (method == Method::Queries) {
        // This ends the upscale query whether or not an upscale pass was drawn. For a frame at
        // scale 1 or more, collect drops that result and reports 0.
        glapi::glEndQuery(GL_TIME_ELAPSED);
        nextQuery = (nextQuery + 1) % kQueries;
        ++pending;
        collect(false);
        return;
    }
    if (method == Method::Calibrating) {
        glapi::glEndQuery(GL_TIME_ELAPSED);
    }
    glapi::glFinish();
    cpuUpscaleSeconds = secondsSince(cpuStart);
    const bool scaled = cpuScale < 1.0f;
    ready.push_back({cpuSceneSeconds, scaled ? cpuUpscaleSeconds : 0.0, cpuScale});
    // From here on only calibration frames are handled: each sums both measures, and the eighth
    // chooses the method.
    if (method != Method::Calibrating) {
        return;
    }
    // Finished by the glFinish above: the results are there.
    calibrationQuery += queryResult(sceneQueries[0]) + queryResult(upscaleQueries[0]);
    calibrationCpu += cpuSceneSeconds + cpuUpscaleSeconds;
    // Example: 8 frames total 0.010 s by query and 0.040 s by CPU clock. 0.010 < 0.5 × 0.040, so
    // the CPU clock is kept.
    if (++calibrated == kCalibrationFrames) {
        method = calibrationQuery >= kTrustedQueryShare * calibrationCpu ? Method::Queries
                                                                         : Method::CpuClock;
    }
}

void FrameTimer::collect(bool waitForOldest) {
    while (pending > 0) {
        // This finds the oldest unread slot. With nextQuery 1 and pending 3, it is (1 - 3 + 4) % 4
        // == 2.
        const int slot = (nextQuery - pending + kQueries) % kQueries;
        if (!waitForOldest) {
            // The upscale query ends after the scene's, so its result comes last.
            GLint available = 0;
            glapi::glGetQueryObjectiv(upscaleQueries[slot], GL_QUERY_RESULT_AVAILABLE,
                                      &available);
            if (available == 0) {
                return;
            }
        }
        const float scale = queryScales[slot];
        const double scene = queryResult(sceneQueries[slot]);
        const double upscale = queryResult(upscaleQueries[slot]);
        ready.push_back({scene, scale < 1.0f ? upscale : 0.0, scale});
        --pending;
        // Only the first slot is waited for. Later slots are read only once their results are
        // available, so the loop stops at the first one still running.
        waitForOldest = false;
    }
}

bool FrameTimer::takeSample(Sample* sample) {
    if (ready.empty()) {
        return false;
    }
    *sample = ready.front();
    // Samples come out in the order their frames ended, because both paths push to the back of the
    // same deque.
    ready.pop_front();
    return true;
}
