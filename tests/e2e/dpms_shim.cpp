// Preloaded into the real executable (LD_PRELOAD) to play a server with DPMS, which neither
// Xvfb nor the dummy Xorg has: the extension is there, the monitor capable, and the power
// level is what the file named by VELMORANT_DPMS_STATE says when the program asks: "on",
// "standby", "suspend" or "off", DPMS enabled. A missing or unreadable file reads as "on".
#include <X11/Xlib.h>
#include <X11/Xmd.h>
#include <X11/extensions/dpms.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The state word in the file, at most `size` - 1 bytes; "" when there is none.
void readState(char* state, std::size_t size) {
    state[0] = '\0';
    const char* path = std::getenv("VELMORANT_DPMS_STATE");
    std::FILE* file = path != nullptr ? std::fopen(path, "r") : nullptr;
    if (file == nullptr) {
        return;
    }
    if (std::fgets(state, static_cast<int>(size), file) == nullptr) {
        state[0] = '\0';
    }
    std::fclose(file);
    state[std::strcspn(state, " \t\r\n")] = '\0';
}

}  // namespace

extern "C" {

Bool DPMSQueryExtension(Display* /*display*/, int* eventBase, int* errorBase) {
    *eventBase = 0;
    *errorBase = 0;
    return True;
}

Bool DPMSCapable(Display* /*display*/) { return True; }

Status DPMSInfo(Display* /*display*/, CARD16* level, BOOL* enabled) {
    char state[32];
    readState(state, sizeof(state));
    *enabled = True;
    *level = DPMSModeOn;
    if (std::strcmp(state, "standby") == 0) {
        *level = DPMSModeStandby;
    } else if (std::strcmp(state, "suspend") == 0) {
        *level = DPMSModeSuspend;
    } else if (std::strcmp(state, "off") == 0) {
        *level = DPMSModeOff;
    }
    return 1;
}

}  // extern "C"
