// Linked into a test build of the screensaver: reports every paced frame on standard error as
// "frame <count> <refresh period s> <monotonic time s>", so a test can count the frames of the
// real loop.
#include <chrono>
#include <cstdio>

#include "app/frame_pacer.h"

namespace {

void reportFrame(std::uint64_t frames, double periodSeconds) {
    const double now = std::chrono::duration<double>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    std::fprintf(stderr, "frame %llu %.9f %.6f\n", static_cast<unsigned long long>(frames),
                 periodSeconds, now);
}

struct InstallReport {
    InstallReport() { framePacingSeam.framePaced = reportFrame; }
} installReport;

}  // namespace
