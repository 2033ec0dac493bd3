// Reports a paced frame on standard error as "frame <count> <refresh period s> <monotonic
// time s>", so a test or benchmark can count the frames of the real loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

inline void reportFrame(std::uint64_t frames, double periodSeconds) {
    const double now = std::chrono::duration<double>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    std::fprintf(stderr, "frame %llu %.9f %.6f\n", static_cast<unsigned long long>(frames),
                 periodSeconds, now);
}
