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
// With VELMORANT_PROBE_DISPLAY=1 as well, a thread of its own then plays the console display
// state's power-setting notifications to the run's display-state window, as the system sends
// them, and writes:
//   display <state> <frames> <cpu ms>   frames drawn and the process's CPU time (every
//                                       thread's, the GL driver's included) in the second
//                                       after settling into <state> (0 off, 1 on, 2 dimmed)
//   resumed <ms>                   from "on" after "off" to the next frame drawn (-1: none
//                                  within 3 s)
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

// GUID_CONSOLE_DISPLAY_STATE
constexpr GUID kConsoleDisplayState = {
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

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

void sendDisplayState(HWND target, DWORD state) {
    struct {
        POWERBROADCAST_SETTING setting;
        DWORD room;  // the setting's data runs past the struct's one byte
    } message{};
    message.setting.PowerSetting = kConsoleDisplayState;
    message.setting.DataLength = sizeof(DWORD);
    std::memcpy(message.setting.Data, &state, sizeof state);
    SendMessageW(target, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
                 reinterpret_cast<LPARAM>(&message.setting));
}

// Settles into `state`, then counts the frames and the CPU time for a second.
void holdDisplayState(HWND target, DWORD state) {
    sendDisplayState(target, state);
    Sleep(300);  // a frame under way when the state changed may still finish
    const unsigned long frames = gFrames.load();
    const double cpu = cpuMilliseconds();
    Sleep(1000);
    report("display %lu %lu %.0f\n", static_cast<unsigned long>(state), gFrames.load() - frames,
           cpuMilliseconds() - cpu);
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
    holdDisplayState(target, 1);
    holdDisplayState(target, 0);
    const unsigned long before = gFrames.load();
    const ULONGLONG on = GetTickCount64();
    sendDisplayState(target, 1);
    long resumed = -1;
    while (GetTickCount64() - on < 3000) {
        if (gFrames.load() != before) {
            resumed = static_cast<long>(GetTickCount64() - on);
            break;
        }
        Sleep(1);
    }
    report("resumed %ld\n", resumed);
    holdDisplayState(target, 2);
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
