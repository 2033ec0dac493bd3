// The entry point of the benchmark's unpaced build of the screensaver: the frame pacer still
// counts and reports frames (see frame_report.h) but never waits, so the loop draws as fast as
// it can. The benchmarks set its frames and CPU time against the paced build's, to show what
// the pacer saves.
#include "tests/builds/linux_entry.h"
#include "tests/builds/frame_report.h"

int main(int argc, char** argv) {
    RunHooks hooks;
    hooks.pacing.framePaced = reportFrame;
    hooks.pacing.waits = false;
    return runWithArguments(argc, argv, hooks);
}
