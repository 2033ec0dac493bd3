// The X error handler on a real connection: an error that the host's disappearance did not
// cause goes on to the handler that was there before, and the run goes on; only one that
// it did cause ends the process quietly with 0. Each case runs in a child process, since
// the handler may end the process it runs in.
// gtest before Xlib, whose macros (None, Bool, ...) clash with gtest's names.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/x11/x_errors.h"

namespace {

constexpr int kWentOn = 42;  // the child's status when it came back from the error
int gPassedOn = 0;

int recordingHandler(Display* /*display*/, XErrorEvent* /*event*/) {
    ++gPassedOn;
    return 0;
}

bool hostAlive() {
    return false;
}

bool hostGone() {
    return true;
}

// Child: installs our handler over a recording one, then makes an error by unmapping a
// window that does not exist. Exits kWentOn + number of errors passed on, when it survives.
[[noreturn]] void raiseErrorIn(bool (*hostGoneCheck)()) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        _exit(3);
    }
    XSetErrorHandler(recordingHandler);
    platform::x11::installErrorHandler();
    platform::x11::setHostGoneCheck(hostGoneCheck);
    XUnmapWindow(display, 0x7fffff0);  // no such window: BadWindow
    XSync(display, False);
    _exit(kWentOn + gPassedOn);
}

int statusOfChild(bool (*hostGoneCheck)()) {
    const pid_t pid = fork();
    if (pid == 0) {
        raiseErrorIn(hostGoneCheck);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(XErrorsOnX, AnErrorTheHostDidNotCauseIsPassedOnAndTheRunGoesOn) {
    if (Display* display = XOpenDisplay(nullptr)) {
        XCloseDisplay(display);
    } else {
        GTEST_SKIP() << "no X display";
    }
    EXPECT_EQ(statusOfChild(hostAlive), kWentOn + 1);
    EXPECT_EQ(statusOfChild(hostGone), 0);
}

}  // namespace
