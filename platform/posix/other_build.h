// The program's other build (the X11 one and the Wayland one sit side by side in one folder):
// what each display backend's chooseDisplayServer starts when that build serves the session
// better.
#pragma once

namespace platform::posix {

// Replaces this process with the executable `name` in this executable's own folder, with the
// same arguments and environment. Returns only when it cannot (no such file, not executable,
// no /proc), leaving the process as it was.
void startOtherBuild(const char* name, char** argv);

}  // namespace platform::posix
