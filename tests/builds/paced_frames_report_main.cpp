// The entry point of a test build of the screensaver that reports every paced frame on
// standard error (see frame_report.h), so a test can count the frames of the real loop.
#include "app/velmorant_main.h"
#include "app/x11_command_line.h"
#include "tests/builds/frame_report.h"

int main(int argc, char** argv) {
    RunHooks hooks;
    hooks.pacing.framePaced = reportFrame;
    int exitCode = 0;
    const std::optional<Launch> launch = launchFromArguments(argc, argv, &exitCode);
    return launch ? velmorantMain(*launch, hooks) : exitCode;
}
