// Seconds on the system's monotonic clock, for the display backend's periodic checks.
#pragma once

#include <chrono>

namespace platform::posix {

inline double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace platform::posix
