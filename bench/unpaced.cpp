// Linked into the benchmark's unpaced build of the screensaver: the frame pacer still counts
// and reports frames but never waits, as the loop ran before it had a pacer.
#include "app/frame_pacer.h"

namespace {

struct DisablePacing {
    DisablePacing() { framePacingSeam.waits = false; }
} disablePacing;

}  // namespace
