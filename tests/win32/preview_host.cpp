// Test stand-in for the Screen Saver settings' preview, in two processes like the real one.
//
//   preview_host host
//       The host: a window with a 152 x 112 client area (class "VelmorantTestHost") that keeps
//       pumping its messages (MsgWaitForMultipleObjects) until it is killed. Messages posted
//       to it: kResize (lParam: client width and height, MAKELPARAM), kDisable (EnableWindow
//       FALSE), kDestroy (DestroyWindow), kHang (stop pumping for kHangMs) and kShow
//       (ShowWindow with the code in wParam).
//
//   preview_host check REPORT_FILE SCREENSAVER CASE
//       The checker: starts a host, starts SCREENSAVER /p <host window> and watches it.
//       CASE is one of follow (resize the host, then disable it), disable, destroy, kill
//       (kill the host process), hung (the host stops pumping its messages just before the
//       screensaver starts, then disables its window once it pumps again), input (a click in
//       the preview and keys in the host, then disable), hide (the host hides its window,
//       shows it again, then disables it), minimise (the host, a top-level window like the
//       settings dialog, is minimised, restored, then disabled). input, hide and minimise
//       need a test build of the screensaver that counts its frames (frame_counter.h).
//       Writes one line per finding to
//       REPORT_FILE, flushed at once:
//         host <client width>x<client height>
//         child <class>\t<x>,<y> <width>x<height>   the screensaver's window inside the host,
//                                                   relative to the host's client area
//         style <style> <extended style> <class style>   of that window, hexadecimal
//         resized <width>x<height>                  the child's size after the host's resize
//         box <caption>\t<text>                     a message box of the screensaver (dismissed)
//         hung <milliseconds> <frame>               hung: when the child appeared, counted
//                                                   from the host's hang (which lasts kHangMs),
//                                                   and whether the file VELMORANT_READBACK_FILE
//                                                   existed before the host pumped again (1/0)
//         input <running> <frames>              input: 1 when the screensaver still runs
//                                                   after the click and the keys, and the
//                                                   frames it drew in the second after them
//         hidden <frames>                           hide, minimise: frames drawn in a second
//                                                   while the host's window was hidden
//                                                   (minimised)
//         iconic <1 or 0>                           minimise: whether the host was minimised
//         shown <milliseconds>                      hide, minimise: from showing (restoring)
//                                                   the host's window to the next frame (-1:
//                                                   none within 3 s)
//         exit <code> <milliseconds>                the screensaver ended, that long after the
//                                                   host let go of it
//         fail <reason>
// Exit code 0 when every step happened, 1 after a "fail" line, 2 on bad arguments.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/builds/frame_counter.h"
#include "tests/support/report_file.h"

namespace {

using report_file::gReport;
using report_file::report;

constexpr const char* kHostClass = "VelmorantTestHost";
constexpr int kHostWidth = 152;
constexpr int kHostHeight = 112;
constexpr int kResizedWidth = 200;
constexpr int kResizedHeight = 150;
constexpr UINT kResize = WM_APP + 1;
constexpr UINT kDisable = WM_APP + 2;
constexpr UINT kDestroy = WM_APP + 3;
constexpr UINT kHang = WM_APP + 4;
constexpr UINT kShow = WM_APP + 5;
constexpr DWORD kHangMs = 12000;
constexpr DWORD kChildWait = 60000;  // Wine start and the first frame with software GL
constexpr DWORD kResizeWait = 5000;
constexpr DWORD kExitWait = 10000;  // the test judges the measured time itself

// -- host ---------------------------------------------------------------------------------

void setClientSize(HWND window, int width, int height) {
    RECT rect{0, 0, width, height};
    AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kResize:
            setClientSize(window, LOWORD(lParam), HIWORD(lParam));
            return 0;
        case kDisable:
            EnableWindow(window, FALSE);
            return 0;
        case kDestroy:
            DestroyWindow(window);
            return 0;
        case kHang:
            Sleep(kHangMs);  // a host that is busy and pumps nothing meanwhile
            return 0;
        case kShow:
            ShowWindow(window, static_cast<int>(wParam));
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

int runHost() {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = hostProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = kHostClass;
    if (RegisterClassA(&wc) == 0) {
        return 1;
    }
    // Made at its final size: the checker may find it the moment it exists.
    RECT outer{0, 0, kHostWidth, kHostHeight};
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND window = CreateWindowExA(0, kHostClass, "Preview host", WS_OVERLAPPEDWINDOW, 20, 20,
                                  outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                  nullptr, instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    for (;;) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

// -- checker ------------------------------------------------------------------------------

int fail(const char* reason) {
    report("fail %s\n", reason);
    return 1;
}

std::string className(HWND window) {
    char name[256] = {};
    const int length = GetClassNameA(window, name, sizeof name);
    return std::string(name, static_cast<std::size_t>(length > 0 ? length : 0));
}

std::string windowText(HWND window) {
    char text[1024] = {};
    const int length = GetWindowTextA(window, text, sizeof text);
    return std::string(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n' || c == '\t') {
            c = ' ';
        }
    }
    return text;
}

struct Search {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK findBox(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window) && className(window) == "#32770") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Records and dismisses a message box of the screensaver, so that it never waits for a user.
void dismissBoxes(DWORD processId) {
    Search search{processId, nullptr};
    EnumWindows(findBox, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        return;
    }
    HWND text = GetDlgItem(search.found, 0xFFFF);
    report("box %s\t%s\n", oneLine(windowText(search.found)).c_str(),
           oneLine(text != nullptr ? windowText(text) : "").c_str());
    SendMessageA(search.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(search.found, IDOK)));
}

bool childSize(HWND child, int* width, int* height) {
    RECT rect{};
    if (GetClientRect(child, &rect) == 0) {
        return false;
    }
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return true;
}

// The frames the screensaver has drawn so far, as its test build counts them (0 until its
// count exists).
struct FrameCount {
    DWORD processId;
    volatile LONG* counter = nullptr;

    unsigned long now() {
        if (counter == nullptr) {
            counter = frame_counter::open(processId, false);
        }
        return counter != nullptr ? static_cast<unsigned long>(*counter) : 0;
    }
    // Milliseconds until a frame after `before` is drawn; -1 when none is within `limit` ms.
    long untilNext(unsigned long before, DWORD limit) {
        const ULONGLONG start = GetTickCount64();
        while (GetTickCount64() - start < limit) {
            if (now() != before) {
                return static_cast<long>(GetTickCount64() - start);
            }
            Sleep(1);
        }
        return -1;
    }
};

void sendInput(INPUT input) {
    SendInput(1, &input, sizeof input);
}

void mouseInput(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    sendInput(input);
}

void keyInput(WORD key, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = flags;
    sendInput(input);
}

// What a user does inside a preview: brings the host to the front, clicks each mouse button
// in the middle of the preview and types keys (Escape among them). The host has the keyboard
// focus; the same keys are also given to the preview's window as if it had it.
void giveInput(HWND hostWindow, HWND child) {
    SetForegroundWindow(hostWindow);
    Sleep(200);
    RECT rect{};
    GetWindowRect(child, &rect);
    SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    Sleep(100);
    for (const auto& button : {std::pair<DWORD, DWORD>{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP},
                               {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP},
                               {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP}}) {
        mouseInput(button.first);
        mouseInput(button.second);
        Sleep(100);
    }
    for (const WORD key : {static_cast<WORD>(VK_SPACE), static_cast<WORD>('A'),
                           static_cast<WORD>(VK_ESCAPE)}) {
        keyInput(key, 0);
        Sleep(50);
        keyInput(key, KEYEVENTF_KEYUP);
        const LPARAM down = MAKELPARAM(1, MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
        PostMessageA(child, WM_KEYDOWN, key, down);
        Sleep(50);
        PostMessageA(child, WM_KEYUP, key, down | 0xC0000000);
        Sleep(100);
    }
}

bool startProcess(const std::string& commandLine, PROCESS_INFORMATION* process) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    return CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, process) != 0;
}

int runCheck(const char* reportPath, const char* screensaver, const std::string& testCase) {
    gReport = std::fopen(reportPath, "w");
    if (gReport == nullptr) {
        return 2;
    }
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);

    PROCESS_INFORMATION host{};
    if (!startProcess(std::string("\"") + self + "\" host", &host)) {
        return fail("cannot start the host");
    }
    HWND hostWindow = nullptr;
    for (DWORD waited = 0; hostWindow == nullptr; waited += 20) {
        if (waited > kChildWait) {
            return fail("the host opened no window");
        }
        Sleep(20);
        hostWindow = FindWindowA(kHostClass, nullptr);
        if (hostWindow != nullptr && IsWindowVisible(hostWindow) == 0) {
            hostWindow = nullptr;
        }
    }
    int hostWidth = 0;
    int hostHeight = 0;
    childSize(hostWindow, &hostWidth, &hostHeight);
    report("host %dx%d\n", hostWidth, hostHeight);

    ULONGLONG hangStart = 0;
    if (testCase == "hung") {
        PostMessageA(hostWindow, kHang, 0, 0);
        hangStart = GetTickCount64();
    }

    // The handle in decimal, as the settings dialog passes it.
    const std::string command = std::string("\"") + screensaver + "\" /p " +
                                std::to_string(static_cast<long long>(
                                    reinterpret_cast<INT_PTR>(hostWindow)));
    PROCESS_INFORMATION saver{};
    if (!startProcess(command, &saver)) {
        return fail("cannot start the screensaver");
    }

    HWND child = nullptr;
    for (DWORD waited = 0; child == nullptr; waited += 20) {
        if (waited > kChildWait) {
            return fail("no window of the screensaver inside the host");
        }
        if (WaitForSingleObject(saver.hProcess, 20) == WAIT_OBJECT_0) {
            dismissBoxes(saver.dwProcessId);
            DWORD code = 0;
            GetExitCodeProcess(saver.hProcess, &code);
            report("exit %lu 0\n", static_cast<unsigned long>(code));
            return fail("the screensaver ended before drawing into the host");
        }
        dismissBoxes(saver.dwProcessId);
        HWND candidate = FindWindowExA(hostWindow, nullptr, nullptr, nullptr);
        DWORD owner = 0;
        if (candidate != nullptr) {
            GetWindowThreadProcessId(candidate, &owner);
        }
        if (owner == saver.dwProcessId) {
            child = candidate;
        }
    }
    if (testCase == "hung") {
        const ULONGLONG appeared = GetTickCount64() - hangStart;
        const char* frame = std::getenv("VELMORANT_READBACK_FILE");
        bool drawn = false;
        while (!drawn && GetTickCount64() - hangStart + 500 < kHangMs) {
            drawn = frame != nullptr && GetFileAttributesA(frame) != INVALID_FILE_ATTRIBUTES;
            Sleep(20);
        }
        report("hung %llu %d\n", static_cast<unsigned long long>(appeared), drawn ? 1 : 0);
        while (GetTickCount64() - hangStart < kHangMs + 500) {
            Sleep(50);
        }
    }
    // Let the first frames be drawn before anything changes.
    Sleep(1000);
    dismissBoxes(saver.dwProcessId);
    RECT placed{};
    GetWindowRect(child, &placed);
    POINT origin{placed.left, placed.top};
    ScreenToClient(hostWindow, &origin);
    int width = 0;
    int height = 0;
    childSize(child, &width, &height);
    report("child %s\t%ld,%ld %dx%d\n", className(child).c_str(), static_cast<long>(origin.x),
           static_cast<long>(origin.y), width, height);
    report("style %08lx %08lx %08lx\n",
           static_cast<unsigned long>(GetWindowLongPtrA(child, GWL_STYLE)),
           static_cast<unsigned long>(GetWindowLongPtrA(child, GWL_EXSTYLE)),
           static_cast<unsigned long>(GetClassLongPtrA(child, GCL_STYLE)));

    FrameCount frames{saver.dwProcessId};
    if (testCase == "input") {
        giveInput(hostWindow, child);
        Sleep(500);  // the preview's reply to the input, if it had one
        const unsigned long before = frames.now();
        Sleep(1000);
        const bool running = WaitForSingleObject(saver.hProcess, 0) == WAIT_TIMEOUT;
        report("input %d %lu\n", running ? 1 : 0, frames.now() - before);
    }
    if (testCase == "hide" || testCase == "minimise") {
        const bool minimise = testCase == "minimise";
        PostMessageA(hostWindow, kShow, minimise ? SW_SHOWMINNOACTIVE : SW_HIDE, 0);
        Sleep(500);  // a frame under way may still finish
        const unsigned long before = frames.now();
        Sleep(1000);
        report("hidden %lu\n", frames.now() - before);
        if (minimise) {
            report("iconic %d\n", IsIconic(hostWindow) != 0 ? 1 : 0);
        }
        const unsigned long hidden = frames.now();
        PostMessageA(hostWindow, kShow, minimise ? SW_SHOWNOACTIVATE : SW_SHOWNA, 0);
        report("shown %ld\n", frames.untilNext(hidden, 3000));
    }

    if (testCase == "follow") {
        PostMessageA(hostWindow, kResize, 0, MAKELPARAM(kResizedWidth, kResizedHeight));
        DWORD waited = 0;
        while (waited < kResizeWait &&
               !(childSize(child, &width, &height) && width == kResizedWidth &&
                 height == kResizedHeight)) {
            Sleep(20);
            waited += 20;
            dismissBoxes(saver.dwProcessId);
        }
        report("resized %dx%d\n", width, height);
    }

    const ULONGLONG letGo = GetTickCount64();
    if (testCase == "follow" || testCase == "disable" || testCase == "hung" ||
        testCase == "input" || testCase == "hide" || testCase == "minimise") {
        PostMessageA(hostWindow, kDisable, 0, 0);
    } else if (testCase == "destroy") {
        PostMessageA(hostWindow, kDestroy, 0, 0);
    } else if (testCase == "kill") {
        TerminateProcess(host.hProcess, 9);
    } else {
        TerminateProcess(saver.hProcess, 1);
        TerminateProcess(host.hProcess, 1);
        return fail("unknown case");
    }
    DWORD waited = 0;
    while (WaitForSingleObject(saver.hProcess, 20) != WAIT_OBJECT_0) {
        dismissBoxes(saver.dwProcessId);
        waited += 20;
        if (waited > kExitWait) {
            TerminateProcess(saver.hProcess, 1);
            TerminateProcess(host.hProcess, 1);
            return fail("the screensaver still runs after the host let go of it");
        }
    }
    const ULONGLONG ended = GetTickCount64();
    DWORD code = 0;
    GetExitCodeProcess(saver.hProcess, &code);
    report("exit %lu %llu\n", static_cast<unsigned long>(code),
           static_cast<unsigned long long>(ended - letGo));
    TerminateProcess(host.hProcess, 0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "host") == 0) {
        return runHost();
    }
    if (argc == 5 && std::strcmp(argv[1], "check") == 0) {
        return runCheck(argv[2], argv[3], argv[4]);
    }
    std::fprintf(stderr, "usage: preview_host host | preview_host check REPORT SCREENSAVER CASE\n");
    return 2;
}
