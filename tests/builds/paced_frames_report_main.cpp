// The entry point of a test build of the screensaver that reports every paced frame on
// standard error (see frame_report.h), so a test can count the frames of the real loop.
#include "tests/builds/linux_entry.h"
#include "tests/builds/frame_report.h"

int main(int argc, char** argv) {
    RunHooks hooks;
    hooks.pacing.framePaced = reportFrame;
    return runWithArguments(argc, argv, hooks);
}
