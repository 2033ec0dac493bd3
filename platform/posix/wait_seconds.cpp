// waitSeconds on Linux: the thread sleeps on the system's monotonic timer.
#include <chrono>
#include <thread>

#include "platform/platform.h"

namespace platform {

void waitSeconds(double seconds) {
    if (!(seconds > 0.0)) {
        return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace platform
