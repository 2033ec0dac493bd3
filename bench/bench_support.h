// What the GL benchmarks share: their one option (--frames N, the measured frames per size),
// the clock they time with and the median they report.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using BenchClock = std::chrono::steady_clock;

inline double milliseconds(BenchClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Reads `--frames N` (1 to 100000) into `frames`, which holds the default on entry. False,
// with the usage on standard error, for anything else.
inline bool readFramesOption(int argc, char** argv, int* frames) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            *frames = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--frames N]\n", argv[0]);
            return false;
        }
    }
    if (*frames < 1 || *frames > 100000) {
        std::fprintf(stderr, "--frames must be between 1 and 100000\n");
        return false;
    }
    return true;
}
