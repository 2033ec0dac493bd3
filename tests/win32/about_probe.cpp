// Test probe for the About window: finds it by class and title and reports what it is made
// of, so that a test can compare it with the intended layout.
//
//   about_probe REPORT_FILE [close]
//
// Waits up to 60 s for a top-level window of class "CorvalineWindowClass" titled "About",
// then writes, one line each:
//   window <left>,<top> <width>x<height>          outer rectangle on the screen
//   style <style> <extended style> <class style>  hexadecimal
//   client <left>,<top> <width>x<height>          client area on the screen
//   screen <width>x<height>                       HORZRES x VERTRES of the screen
//   show <iconic> <zoomed>                        1 when minimised, 1 when maximised
//   control <class>\t<text>\t<id>\t<x>,<y> <width>x<height>\t<style>
//       every child window, in the order the system lists them, with its rectangle in
//       client coordinates
//   font ... and class ...                          what about_inspect.dll (beside the probe)
//       reads inside the About window's process: each control's font and the class's icon,
//       cursor and brush (see about_inspect.cpp); "inspect failed" when it could not
// With "close", it then sends the window the system command a click on its close box sends.
// Exit code 0 when the window was found, 1 when not, 2 on bad arguments.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/report_file.h"

namespace {

using report_file::escaped;

constexpr const char* kClassName = "CorvalineWindowClass";
constexpr const char* kTitle = "About";
constexpr const char* kInspectName = "VelmorantAboutInspect";  // message and shared memory
constexpr DWORD kInspectSize = 16384;

std::string windowText(HWND window) {
    char text[1024] = {};
    const int length = GetWindowTextA(window, text, sizeof text);
    return std::string(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

struct Probe {
    HWND parent;
    std::FILE* report;
};

BOOL CALLBACK reportControl(HWND control, LPARAM param) {
    auto* probe = reinterpret_cast<Probe*>(param);
    if (GetParent(control) != probe->parent) {
        return TRUE;
    }
    char name[256] = {};
    GetClassNameA(control, name, sizeof name);
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, probe->parent, reinterpret_cast<POINT*>(&rect), 2);
    std::fprintf(probe->report, "control %s\t%s\t%d\t%ld,%ld %ldx%ld\t%08lx\n", name,
                 escaped(windowText(control)).c_str(), GetDlgCtrlID(control),
                 static_cast<long>(rect.left), static_cast<long>(rect.top),
                 static_cast<long>(rect.right - rect.left),
                 static_cast<long>(rect.bottom - rect.top),
                 static_cast<unsigned long>(GetWindowLongPtrA(control, GWL_STYLE)));
    return TRUE;
}

// Runs about_inspect.dll's hook inside the window's process and returns what it wrote.
std::string inspect(HWND window) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string library(path);
    library = library.substr(0, library.find_last_of("\\/") + 1) + "about_inspect.dll";
    HMODULE module = LoadLibraryA(library.c_str());
    auto hook = module != nullptr
                    ? reinterpret_cast<HOOKPROC>(
                          reinterpret_cast<void (*)()>(GetProcAddress(module, "inspectHook")))
                    : nullptr;
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        kInspectSize, kInspectName);
    auto* memory = mapping != nullptr ? static_cast<volatile char*>(MapViewOfFile(
                                            mapping, FILE_MAP_WRITE, 0, 0, kInspectSize))
                                      : nullptr;
    if (hook == nullptr || memory == nullptr) {
        return "inspect failed: no hook library or shared memory\n";
    }
    HHOOK installed = SetWindowsHookExA(WH_GETMESSAGE, hook, module,
                                        GetWindowThreadProcessId(window, nullptr));
    if (installed == nullptr) {
        return "inspect failed: no hook\n";
    }
    PostMessageA(window, RegisterWindowMessageA(kInspectName), 0, 0);
    for (int waited = 0; memory[0] == 0 && waited < 10000; waited += 20) {
        Sleep(20);
    }
    UnhookWindowsHookEx(installed);
    if (memory[0] == 0) {
        return "inspect failed: no answer\n";
    }
    return std::string(const_cast<const char*>(memory + 1));
}

}  // namespace

int main(int argc, char** argv) {
    const bool close = argc == 3 && std::strcmp(argv[2], "close") == 0;
    if (argc != 2 && !close) {
        std::fprintf(stderr, "usage: about_probe REPORT_FILE [close]\n");
        return 2;
    }
    std::FILE* report = std::fopen(argv[1], "w");
    if (report == nullptr) {
        return 2;
    }
    HWND window = nullptr;
    for (int waited = 0; window == nullptr && waited < 60000; waited += 50) {
        window = FindWindowA(kClassName, kTitle);
        if (window == nullptr) {
            Sleep(50);
        }
    }
    if (window == nullptr) {
        std::fclose(report);
        return 1;
    }
    Sleep(300);  // let it finish painting

    RECT outer{};
    GetWindowRect(window, &outer);
    std::fprintf(report, "window %ld,%ld %ldx%ld\n", static_cast<long>(outer.left),
                 static_cast<long>(outer.top), static_cast<long>(outer.right - outer.left),
                 static_cast<long>(outer.bottom - outer.top));
    std::fprintf(report, "style %08lx %08lx %08lx\n",
                 static_cast<unsigned long>(GetWindowLongPtrA(window, GWL_STYLE)),
                 static_cast<unsigned long>(GetWindowLongPtrA(window, GWL_EXSTYLE)),
                 static_cast<unsigned long>(GetClassLongPtrA(window, GCL_STYLE)));
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::fprintf(report, "client %ld,%ld %ldx%ld\n", static_cast<long>(origin.x),
                 static_cast<long>(origin.y), static_cast<long>(client.right),
                 static_cast<long>(client.bottom));
    HDC screen = GetDC(nullptr);
    std::fprintf(report, "screen %dx%d\n", GetDeviceCaps(screen, HORZRES),
                 GetDeviceCaps(screen, VERTRES));
    ReleaseDC(nullptr, screen);
    std::fprintf(report, "show %d %d\n", IsIconic(window) ? 1 : 0, IsZoomed(window) ? 1 : 0);
    Probe probe{window, report};
    EnumChildWindows(window, reportControl, reinterpret_cast<LPARAM>(&probe));
    std::fputs(inspect(window).c_str(), report);
    std::fclose(report);
    if (close) {
        PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    return 0;
}
