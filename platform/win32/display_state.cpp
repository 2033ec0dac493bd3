// The display's state on Windows: whether the console display is on, as power-setting
// notifications tell it.
//
// The notifications come as WM_POWERBROADCAST to a window. GLFW owns the procedures of the
// run's windows, so a hidden top-level window of our own receives them; GLFW's event poll
// and wait dispatch every message of the thread, so they reach it there. A sent message may
// be handled inside the wait without ending it, so a change of state also posts GLFW's empty
// event, which does end it: a paused run draws again at once, not at its next look. The
// first notification comes at once and tells the current state.
//
// Nothing here touches the execution state: a full-screen run never asks to keep the
// display or the system on (the window library's request is patched out).
#include <windows.h>

#include <GLFW/glfw3.h>

#include "platform/platform.h"

namespace {

constexpr const wchar_t* kDisplayStateClassName = L"VelmorantDisplayState";

// GUID_CONSOLE_DISPLAY_STATE: the data is a DWORD, 0 off, 1 on, 2 dimmed.
constexpr GUID kConsoleDisplayState = {
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
constexpr DWORD kDisplayOff = 0;

struct DisplayWatch {
    HWND window = nullptr;
    DWORD state = 1;  // on until told otherwise
};

DisplayWatch gDisplay;

LRESULT CALLBACK displayStateProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_POWERBROADCAST && wParam == PBT_POWERSETTINGCHANGE && lParam != 0) {
        const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam);
        if (IsEqualGUID(setting->PowerSetting, kConsoleDisplayState) &&
            setting->DataLength >= sizeof(DWORD)) {
            DWORD state = 0;
            CopyMemory(&state, setting->Data, sizeof(state));
            if (state != gDisplay.state) {
                gDisplay.state = state;
                glfwPostEmptyEvent();  // ends the loop's wait for events
            }
        }
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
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
    // Registered for the rest of the process; the handle is never needed again.
    RegisterPowerSettingNotification(gDisplay.window, &kConsoleDisplayState,
                                     DEVICE_NOTIFY_WINDOW_HANDLE);
}

bool displayShowsDrawing(GLFWwindow* /*window*/, double /*now*/) {
    return gDisplay.state != kDisplayOff;
}

}  // namespace platform
