// The entry point of a test build of the screensaver that watches what a run asks of the
// system's power management and how its drawing follows the display's state.
//
// With VELMORANT_PROBE_REPORT naming a file, writes one line per finding to it, flushed at
// once:
//   execution_state <hex>          at frame 3: the execution state the run left set
//                                  (SetThreadExecutionState's previous state)
//   syscommand <name> <fate>       at frame 3: WM_SYSCOMMAND <name> (monitorpower,
//                                  screensave) sent to the run's window: "default" when the
//                                  window procedure passed it on to DefWindowProc, "refused"
//                                  when it did not
// With VELMORANT_PROBE_DISPLAY=1 as well, a thread of its own then plays the display state's
// power-setting notifications to the run's display-state window, as the system sends them:
// first the console's alone (as on a system that never sends the session's), then the
// session's, with the console's off meanwhile (a remote session whose console is off). It
// writes:
//   display <what> <frames> <cpu ms>   where the run should pause: frames drawn and the
//                                       process's CPU time (every thread's, the GL driver's
//                                       included) in the second after settling into <what>:
//                                       console-off, session-off
//   drawing <what> <ms>            where the run should draw: from settling into <what> to
//                                  its second frame (-1: not within 5 s, however loaded the
//                                  machine): console-on, session-on, console-off-session-on,
//                                  session-dimmed
//   resumed <setting> <ms>         from "on" after "off" (console, then session) to the next
//                                  frame drawn (-1: none within 3 s)
//   done                           then a close request ends the run
//   fail <reason>
#include <windows.h>

#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/screensaver_app.h"
#include "app/velmorant_main.h"
#include "tests/support/report_file.h"

namespace {

using report_file::gReport;
using report_file::report;

// GUID_CONSOLE_DISPLAY_STATE and GUID_SESSION_DISPLAY_STATUS
constexpr GUID kConsoleDisplayState = {
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
constexpr GUID kSessionDisplayStatus = {
    0x2b84c20e, 0xad23, 0x4ddf, {0x93, 0xdb, 0x05, 0xff, 0xbd, 0x7e, 0xfc, 0xa5}};

std::atomic<unsigned long> gFrames{0};
std::atomic<HWND> gRunWindow{nullptr};

// -- DefWindowProcW, watched ----------------------------------------------------------------
// The program's import of DefWindowProcW is pointed at watchingDefWindowProc, which notes the
// WM_SYSCOMMAND commands that reach it while a probe runs (and keeps them from the system).

using WindowProc = LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM);
WindowProc gRealDefWindowProc = nullptr;
bool gProbing = false;
WPARAM gReachedDefault = 0;

LRESULT WINAPI watchingDefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (gProbing && message == WM_SYSCOMMAND) {
        gReachedDefault = wParam & 0xFFF0;
        return 0;
    }
    return gRealDefWindowProc(window, message, wParam, lParam);
}

bool watchDefWindowProc() {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         module->Name != 0; ++module) {
        if (_stricmp(reinterpret_cast<const char*>(base + module->Name), "user32.dll") != 0 ||
            module->OriginalFirstThunk == 0) {
            continue;
        }
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), "DefWindowProcW") != 0) {
                continue;
            }
            DWORD protection = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE,
                           &protection);
            gRealDefWindowProc = reinterpret_cast<WindowProc>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(&watchingDefWindowProc);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection,
                           &protection);
            return true;
        }
    }
    return false;
}

const char* sysCommandFate(HWND window, WPARAM command, LPARAM lParam) {
    gProbing = true;
    gReachedDefault = 0;
    SendMessageW(window, WM_SYSCOMMAND, command, lParam);
    gProbing = false;
    return gReachedDefault == command ? "default" : "refused";
}

// -- on the main thread, at frame 3 -------------------------------------------------------------

void onFrame(unsigned long frameNumber) {
    gFrames.store(frameNumber);
    if (frameNumber != 3 || gReport == nullptr) {
        return;
    }
    const EXECUTION_STATE state = SetThreadExecutionState(ES_CONTINUOUS);
    SetThreadExecutionState(state);
    report("execution_state %08lx\n", static_cast<unsigned long>(state));
    HWND window = glfwGetWin32Window(screensaverApp->window);
    if (gRealDefWindowProc == nullptr) {
        report("fail DefWindowProcW could not be watched\n");
    } else {
        report("syscommand monitorpower %s\n", sysCommandFate(window, SC_MONITORPOWER, 2));
        report("syscommand screensave %s\n", sysCommandFate(window, SC_SCREENSAVE, 0));
    }
    gRunWindow.store(window);
}

// -- the display's state, played by a thread of its own -----------------------------------------

double cpuMilliseconds() {
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 1e4;  // 100 ns units
}

void sendDisplayState(HWND target, const GUID& setting, DWORD state) {
    struct {
        POWERBROADCAST_SETTING setting;
        DWORD room;  // the setting's data runs past the struct's one byte
    } message{};
    message.setting.PowerSetting = setting;
    message.setting.DataLength = sizeof(DWORD);
    std::memcpy(message.setting.Data, &state, sizeof state);
    SendMessageW(target, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
                 reinterpret_cast<LPARAM>(&message.setting));
}

// Settles into `state` of `setting`, then counts the frames and the CPU time for a second.
void holdPaused(HWND target, const GUID& setting, DWORD state, const char* what) {
    sendDisplayState(target, setting, state);
    Sleep(300);  // a frame under way when the state changed may still finish
    const unsigned long frames = gFrames.load();
    const double cpu = cpuMilliseconds();
    Sleep(1000);
    report("display %s %lu %.0f\n", what, gFrames.load() - frames, cpuMilliseconds() - cpu);
}

// Settles into `state` of `setting`, then waits for two more frames.
void holdDrawing(HWND target, const GUID& setting, DWORD state, const char* what) {
    sendDisplayState(target, setting, state);
    Sleep(300);
    const unsigned long frames = gFrames.load();
    const ULONGLONG start = GetTickCount64();
    long took = -1;
    while (GetTickCount64() - start < 5000) {
        if (gFrames.load() >= frames + 2) {
            took = static_cast<long>(GetTickCount64() - start);
            break;
        }
        Sleep(5);
    }
    report("drawing %s %ld\n", what, took);
}

// Turns `setting` on again after off and reports the time to the next frame.
void resume(HWND target, const GUID& setting, const char* what) {
    const unsigned long before = gFrames.load();
    const ULONGLONG on = GetTickCount64();
    sendDisplayState(target, setting, 1);
    long resumed = -1;
    while (GetTickCount64() - on < 3000) {
        if (gFrames.load() != before) {
            resumed = static_cast<long>(GetTickCount64() - on);
            break;
        }
        Sleep(1);
    }
    report("resumed %s %ld\n", what, resumed);
}

DWORD WINAPI playDisplayStates(void*) {
    for (int waited = 0; gRunWindow.load() == nullptr; waited += 20) {
        if (waited > 120000) {
            report("fail the run drew no third frame\n");
            return 0;
        }
        Sleep(20);
    }
    HWND target = FindWindowW(L"VelmorantDisplayState", nullptr);
    DWORD owner = 0;
    GetWindowThreadProcessId(target, &owner);
    if (target == nullptr || owner != GetCurrentProcessId()) {
        report("fail no display-state window in the run\n");
        return 0;
    }
    // The console's state alone, as where the session's is never sent.
    holdDrawing(target, kConsoleDisplayState, 1, "console-on");
    holdPaused(target, kConsoleDisplayState, 0, "console-off");
    resume(target, kConsoleDisplayState, "console");
    // The session's state, which rules once it has been sent.
    holdDrawing(target, kSessionDisplayStatus, 1, "session-on");
    holdDrawing(target, kConsoleDisplayState, 0, "console-off-session-on");
    holdPaused(target, kSessionDisplayStatus, 0, "session-off");
    resume(target, kSessionDisplayStatus, "session");
    holdDrawing(target, kSessionDisplayStatus, 2, "session-dimmed");
    report("done\n");
    PostMessageW(gRunWindow.load(), WM_CLOSE, 0, 0);
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previousInstance*/, LPSTR commandLine,
                   int showCode) {
    RunHooks hooks;
    const char* path = std::getenv("VELMORANT_PROBE_REPORT");
    if (path != nullptr) {
        gReport = std::fopen(path, "w");
    }
    if (gReport != nullptr) {
        hooks.frameDrawn = onFrame;
        watchDefWindowProc();
        const char* display = std::getenv("VELMORANT_PROBE_DISPLAY");
        if (display != nullptr && std::strcmp(display, "1") == 0) {
            CloseHandle(CreateThread(nullptr, 0, playDisplayStates, nullptr, 0, nullptr));
        }
    }
    return velmorantMain(launchFromCommandLine(commandLine, instance, showCode), hooks);
}
