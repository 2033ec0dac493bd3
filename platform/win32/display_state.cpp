// The display's state on Windows: whether the display of this session is on, as
// power-setting notifications tell it, and whether the top-level window that holds a
// preview is minimised.
//
// The notifications come as WM_POWERBROADCAST to a window. GLFW owns the procedures of the
// run's windows, so a hidden top-level window of our own receives them; GLFW's event poll
// and wait dispatch every message of the thread, so they reach it there. A sent message may
// be handled inside the wait without ending it, so a change of state also posts GLFW's empty
// event, which does end it: a paused run draws again at once, not at its next look. The
// first notification of each setting comes at once and tells the current state.
//
// Two settings are registered. GUID_SESSION_DISPLAY_STATUS is the display of the session
// the run is in: in a remote session it stays on while the physical console's display is
// off. GUID_CONSOLE_DISPLAY_STATE is the physical console's. Systems before Windows 8 do
// not know the session setting and never send it, and a registration may fail; so the
// console's state counts only until the session's first notification has come, and the
// session's from then on.
//
// A preview's window is a child of the settings dialog's: minimising the dialog leaves the
// child "visible" (IsIconic and IsWindowVisible look at the child only), so the top-level
// ancestor is asked as well.
//
// Nothing here touches the execution state: a full-screen run never asks to keep the
// display or the system on (the window library's request is patched out).
#include <windows.h>

#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

#include "platform/platform.h"

namespace {

constexpr const wchar_t* kDisplayStateClassName = L"VelmorantDisplayState";

// GUID_SESSION_DISPLAY_STATUS and GUID_CONSOLE_DISPLAY_STATE: the data of each is a DWORD,
// 0 off, 1 on, 2 dimmed.
constexpr GUID kSessionDisplayStatus = {
    0x2b84c20e, 0xad23, 0x4ddf, {0x93, 0xdb, 0x05, 0xff, 0xbd, 0x7e, 0xfc, 0xa5}};
constexpr GUID kConsoleDisplayState = {
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
constexpr DWORD kDisplayOff = 0;

struct DisplayWatch {
    HWND window = nullptr;  // receives the notifications
    bool sessionKnown = false;  // a session notification has come: the console's no longer count
    DWORD state = 1;  // on until told otherwise
};

DisplayWatch gDisplay;

void noteState(DWORD state) {
    if (state != gDisplay.state) {
        gDisplay.state = state;
        glfwPostEmptyEvent();  // ends the loop's wait for events
    }
}

LRESULT CALLBACK displayStateProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_POWERBROADCAST && wParam == PBT_POWERSETTINGCHANGE && lParam != 0) {
        const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam);
        if (setting->DataLength >= sizeof(DWORD)) {
            DWORD state = 0;
            CopyMemory(&state, setting->Data, sizeof(state));
            if (IsEqualGUID(setting->PowerSetting, kSessionDisplayStatus)) {
                gDisplay.sessionKnown = true;
                noteState(state);
            } else if (IsEqualGUID(setting->PowerSetting, kConsoleDisplayState) &&
                       !gDisplay.sessionKnown) {
                noteState(state);
            }
        }
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Whether `run` (a window of the run) is a child window (a preview) whose top-level ancestor
// is minimised.
bool insideMinimisedWindow(HWND run) {
    if (run == nullptr) {
        return false;
    }
    HWND root = GetAncestor(run, GA_ROOT);
    return root != nullptr && root != run && IsIconic(root) != 0;
}

}  // namespace

namespace platform {

void watchDisplay(GLFWwindow* /*window*/) {
    if (gDisplay.window != nullptr) {
        return;
    }
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = displayStateProc;
    wc.hInstance = instance;
    wc.lpszClassName = kDisplayStateClassName;
    if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return;  // nothing to watch with: the run draws as if the display were always on
    }
    // Top-level and never shown: power-setting notifications are not sent to message-only
    // windows.
    gDisplay.window = CreateWindowExW(WS_EX_TOOLWINDOW, kDisplayStateClassName, L"", WS_POPUP,
                                      0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (gDisplay.window == nullptr) {
        return;
    }
    // Registered for the rest of the process; the handles are never needed again.
    RegisterPowerSettingNotification(gDisplay.window, &kSessionDisplayStatus,
                                     DEVICE_NOTIFY_WINDOW_HANDLE);
    RegisterPowerSettingNotification(gDisplay.window, &kConsoleDisplayState,
                                     DEVICE_NOTIFY_WINDOW_HANDLE);
}

bool displayShowsDrawing(GLFWwindow* window, double /*now*/) {
    return gDisplay.state != kDisplayOff &&
           !insideMinimisedWindow(window != nullptr ? glfwGetWin32Window(window) : nullptr);
}

// A monitor that appears during a run is covered from the next run on.
bool monitorsAddedJoinRun() {
    return false;
}

}  // namespace platform
