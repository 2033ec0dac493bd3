// Test probe for what another process's windows and named objects look like from outside,
// as the system and other programs see them.
//
//   window_probe REPORT_FILE event NAME     opens the event object NAME (as given, no prefix
//                                           added): "event open" or "event absent <error>"
//   window_probe REPORT_FILE find CLASS     "window <handle in decimal>" of the first visible
//                                           top-level window of CLASS (waits up to 60 s)
//   window_probe REPORT_FILE cursor CLASS   puts the mouse on the window's middle, then
//                                           "cursor <showing> <handle>": 1 when a cursor is
//                                           shown, and 1 when it has a cursor image
//   window_probe REPORT_FILE close CLASS    posts WM_CLOSE to the window: "closed"
//   window_probe REPORT_FILE foreground CLASS
//                                           opens a window of its own and brings it to the
//                                           foreground, as another program started by the
//                                           user does: "foreground <mine> <ms>", <mine> 1
//                                           when its window became the foreground window,
//                                           <ms> from then until no visible window of CLASS
//                                           is left (-1: one still is 5 s later)
//
// Exit code 0 when the command was carried out, 1 when no such window appeared, 2 on bad
// arguments.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/report_file.h"

namespace {

using report_file::gReport;
using report_file::report;

HWND findWindow(const char* className) {
    for (int waited = 0; waited < 60000; waited += 50) {
        HWND window = FindWindowA(className, nullptr);
        if (window != nullptr && IsWindowVisible(window)) {
            return window;
        }
        Sleep(50);
    }
    return nullptr;
}

std::wstring wide(const char* text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), length);
    out.resize(std::wcslen(out.c_str()));
    return out;
}

int openEvent(const char* name) {
    HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, wide(name).c_str());
    if (event == nullptr) {
        report("event absent %lu\n", static_cast<unsigned long>(GetLastError()));
    } else {
        report("event open\n");
        CloseHandle(event);
    }
    return 0;
}

// Pumps this thread's messages for about `ms` milliseconds.
void pump(DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    while (GetTickCount64() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

int takeForeground(const char* className) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "VelmorantTestForeground";
    RegisterClassA(&wc);
    HWND mine = CreateWindowExA(0, wc.lpszClassName, "Another program", WS_OVERLAPPEDWINDOW,
                                40, 40, 200, 120, nullptr, nullptr, wc.hInstance, nullptr);
    if (mine == nullptr) {
        report("fail cannot open a window\n");
        return 1;
    }
    ShowWindow(mine, SW_SHOWNORMAL);
    SetForegroundWindow(mine);
    const ULONGLONG taken = GetTickCount64();
    const int isForeground = GetForegroundWindow() == mine ? 1 : 0;
    long gone = -1;
    while (GetTickCount64() - taken < 5000) {
        HWND other = FindWindowA(className, nullptr);
        if (other == nullptr || !IsWindowVisible(other)) {
            gone = static_cast<long>(GetTickCount64() - taken);
            break;
        }
        pump(10);
    }
    report("foreground %d %ld\n", isForeground, gone);
    DestroyWindow(mine);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: window_probe REPORT_FILE event|find|cursor|close|foreground ARG\n");
        return 2;
    }
    gReport = std::fopen(argv[1], "w");
    if (gReport == nullptr) {
        return 2;
    }
    const std::string command = argv[2];
    if (command == "event") {
        return openEvent(argv[3]);
    }
    if (command == "foreground") {
        return takeForeground(argv[3]);
    }
    if (command != "find" && command != "cursor" && command != "close") {
        return 2;
    }
    HWND window = findWindow(argv[3]);
    if (window == nullptr) {
        report("fail no window of class %s\n", argv[3]);
        return 1;
    }
    if (command == "find") {
        report("window %lld\n", static_cast<long long>(reinterpret_cast<INT_PTR>(window)));
    } else if (command == "cursor") {
        RECT rect{};
        GetWindowRect(window, &rect);
        SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        Sleep(1000);  // the window sets its cursor on the next mouse message it handles
        CURSORINFO info{};
        info.cbSize = sizeof info;
        GetCursorInfo(&info);
        report("cursor %d %d\n", (info.flags & CURSOR_SHOWING) != 0 ? 1 : 0,
               info.hCursor != nullptr ? 1 : 0);
    } else {
        PostMessageA(window, WM_CLOSE, 0, 0);
        report("closed\n");
    }
    return 0;
}
