// See glfw_spy.h. The real functions are found with dlsym(RTLD_NEXT), past this executable;
// where the executable does not load GLFW at all, there is nothing to forward to.
#include "tests/support/glfw_spy.h"

#include <GLFW/glfw3.h>
#include <dlfcn.h>

#include <cstdio>

namespace glfw_spy {

// Off until a test sets it, so calls made before that are forwarded but never logged.
bool recording = false;
double lastTime = 0.0;

// The log is a function-local static, so it exists on first use whatever order static objects are
// built in.
std::vector<std::string>& calls() {
    static std::vector<std::string> log;
    return log;
}

}  // namespace glfw_spy

namespace {

template <typename Fn>
Fn next(const char* name) {
    // RTLD_NEXT searches past this executable, so this finds the shared library's definition
    // rather than these ones; it yields null when GLFW is not loaded.
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

void record(const std::string& call) {
    if (glfw_spy::recording) {
        glfw_spy::calls().push_back(call);
    }
}

}  // namespace

extern "C" {

void glfwTerminate(void) {
    // Written before recording and forwarding, so the line appears even while recording is off.
    std::fputs("glfwTerminate\n", stderr);
    record("terminate");
    // Looked up once, on this function's first call, and kept in a static for every later call.
    static const auto real = next<void (*)()>("glfwTerminate");
    if (real != nullptr) {
        real();
    }
}

void glfwWindowHint(int hint, int value) {
    record("hint " + std::to_string(hint) + " " + std::to_string(value));
    static const auto real = next<void (*)(int, int)>("glfwWindowHint");
    if (real != nullptr) {
        real(hint, value);
    }
}

void glfwSwapInterval(int interval) {
    record("swapInterval " + std::to_string(interval));
    static const auto real = next<void (*)(int)>("glfwSwapInterval");
    if (real != nullptr) {
        real(interval);
    }
}

void glfwSwapBuffers(GLFWwindow* window) {
    record("swap");
    static const auto real = next<void (*)(GLFWwindow*)>("glfwSwapBuffers");
    if (real != nullptr) {
        real(window);
    }
}

void glfwWaitEventsTimeout(double timeout) {
    char text[32];
    // Two decimals, so a timeout of 0.5 is logged as "wait 0.50".
    std::snprintf(text, sizeof(text), "wait %.2f", timeout);
    record(text);
    static const auto real = next<void (*)(double)>("glfwWaitEventsTimeout");
    if (real != nullptr) {
        real(timeout);
    }
}

double glfwGetTime(void) {
    record("time");
    static const auto real = next<double (*)()>("glfwGetTime");
    // With nothing to forward to, the time reads as 0.0; lastTime keeps whichever answer was
    // returned last.
    glfw_spy::lastTime = real != nullptr ? real() : 0.0;
    return glfw_spy::lastTime;
}

void glfwPollEvents(void) {
    record("poll");
    static const auto real = next<void (*)()>("glfwPollEvents");
    if (real != nullptr) {
        real();
    }
}

}  // extern "C"
