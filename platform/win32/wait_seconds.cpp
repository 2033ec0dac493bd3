// waitSeconds on Windows. Sleep counts whole milliseconds and wakes on the system timer's tick
// (often 15.6 ms), far too coarse to wait out part of a refresh period; a high-resolution
// waitable timer (Windows 10 1803 and later) wakes close to the due time. Where that timer
// cannot be created, Sleep is the fallback.
#include <windows.h>

#include <cmath>

#include "platform/platform.h"

namespace platform {

namespace {

// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION; older SDK headers do not define it.
constexpr DWORD kHighResolutionTimer = 0x00000002;

HANDLE highResolutionTimer() {
    // Created once and kept for the life of the process, like the other resources.
    static const HANDLE timer =
        CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
    return timer;
}

}  // namespace

void waitSeconds(double seconds) {
    if (!(seconds > 0.0)) {
        return;
    }
    if (seconds > 60.0) {
        seconds = 60.0;  // keeps the conversions below in range
    }
    const HANDLE timer = highResolutionTimer();
    if (timer != nullptr) {
        LARGE_INTEGER due;
        due.QuadPart = -static_cast<LONGLONG>(seconds * 1e7);  // relative, in 100 ns units
        if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE) != 0 &&
            WaitForSingleObject(timer, INFINITE) == WAIT_OBJECT_0) {
            return;
        }
    }
    Sleep(static_cast<DWORD>(std::ceil(seconds * 1000.0)));  // never wakes early
}

}  // namespace platform
