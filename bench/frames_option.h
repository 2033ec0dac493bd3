// The benchmarks' one option: --frames N, the measured frames per size.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
