// The entry point of the benchmark's unpaced build of the screensaver: the frame pacer still
// counts and reports frames (see frame_report.h) but never waits, so the loop draws as fast as
// it can. The benchmarks set its frames and CPU time against the paced build's, to show what
// the pacer saves.
#include "app/velmorant_main.h"
#include "app/x11_command_line.h"
#include "tests/builds/frame_report.h"

int main(int argc, char** argv) {
    RunHooks hooks;
    hooks.pacing.framePaced = reportFrame;
    hooks.pacing.waits = false;
    int exitCode = 0;
    const std::optional<Launch> launch = launchFromArguments(argc, argv, &exitCode);
    return launch ? velmorantMain(*launch, hooks) : exitCode;
}
