// Test driver for Windows programs under Wine: starts a program, records every message box
// it shows and dismisses it, and reports the program's windows and its exit code.
//
// Usage: velmorant_driver REPORT_FILE TIMEOUT_SECONDS [--show CODE] PROGRAM [ARGUMENTS...]
//
// --show CODE starts the program with that show-window code (STARTUPINFO's wShowWindow, what
// a shell passes on from a shortcut's "Run: minimised" and the like).
//
// Writes one line per event to REPORT_FILE (the program's own output stays apart), flushed
// at once:
//   started <process id>
//   window <class>\t<client width>x<client height>   a visible top-level window (first sight)
//   box <caption>\t<text>\t<icon>                     a message box (dialog class #32770), in
//                                                     the order shown; CR, LF, tab and
//                                                     backslash in texts are escaped. <icon>
//                                                     is the system icon it shows:
//                                                     information, warning, error, question,
//                                                     none (no icon control shown) or
//                                                     unknown
//   exit <code>                                       the program ended by itself
//   timeout                                           still running after TIMEOUT_SECONDS:
//                                                     killed
// Exit code: 0 when the program ended by itself, 1 on a timeout, 2 when it cannot be started
// or the arguments are wrong. Every message box is dismissed with its OK button.
#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/support/report_file.h"

namespace {

using report_file::escaped;
using report_file::gReport;
using report_file::report;

std::string windowText(HWND window) {
    const int length = GetWindowTextLengthA(window);
    if (length <= 0) {
        return {};
    }
    std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(window, text.data(), length + 1);
    return std::string(text.data(), static_cast<std::size_t>(copied > 0 ? copied : 0));
}

std::string className(HWND window) {
    char name[256] = {};
    const int length = GetClassNameA(window, name, sizeof name);
    return std::string(name, static_cast<std::size_t>(length > 0 ? length : 0));
}

// A program argument quoted the way the C runtime splits a command line back.
std::string quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
        return argument;
    }
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

// The system icons a message box can show, by the names the report uses.
struct SystemIcon {
    const char* name;
    WORD id;  // IDI_INFORMATION and the others, as numbers
};
constexpr SystemIcon kSystemIcons[] = {{"information", 32516},
                                       {"warning", 32515},
                                       {"error", 32513},
                                       {"question", 32514}};

// A 32-bit top-down DIB section of width x height selected into a memory DC.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    const std::uint32_t* pixels = nullptr;

    Canvas(int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels = static_cast<const std::uint32_t*>(bits);
        previous = SelectObject(dc, bitmap);
    }
    ~Canvas() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
};

// Mean difference per colour channel between two pictures of `count` pixels.
double meanDifference(const std::uint32_t* a, const std::uint32_t* b, int count) {
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
            sum += std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                            static_cast<int>((b[i] >> shift) & 0xFF));
        }
    }
    return sum / (3.0 * count);
}

BOOL CALLBACK findIconControl(HWND control, LPARAM param) {
    if (className(control) == "Static" &&
        (GetWindowLongPtrA(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
        IsWindowVisible(control)) {
        *reinterpret_cast<HWND*>(param) = control;
        return FALSE;
    }
    return TRUE;
}

// Which system icon the box shows: its icon control's pixels on the screen compared with
// each system icon drawn over the control's own background colour (a corner pixel). The
// icon handle itself belongs to the other process and cannot be compared. Looks again for
// up to two seconds while the box may still be painting.
std::string boxIcon(HWND box) {
    HWND control = nullptr;
    EnumChildWindows(box, findIconControl, reinterpret_cast<LPARAM>(&control));
    if (control == nullptr) {
        return "none";
    }
    RECT rect{};
    GetWindowRect(control, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0 || width > 256 || height > 256) {
        return "unknown";
    }
    Canvas screen(width, height);
    Canvas drawn(width, height);
    for (int attempt = 0; attempt < 40; ++attempt) {
        HDC desktop = GetDC(nullptr);
        BitBlt(screen.dc, 0, 0, width, height, desktop, rect.left, rect.top, SRCCOPY);
        ReleaseDC(nullptr, desktop);
        GdiFlush();
        const std::uint32_t corner = screen.pixels[0];
        const char* best = "unknown";
        double bestDifference = 1e9;
        for (const SystemIcon& icon : kSystemIcons) {
            HBRUSH background = CreateSolidBrush(RGB((corner >> 16) & 0xFF, (corner >> 8) & 0xFF,
                                                     corner & 0xFF));
            RECT all{0, 0, width, height};
            FillRect(drawn.dc, &all, background);
            DeleteObject(background);
            DrawIconEx(drawn.dc, 0, 0, LoadIconA(nullptr, MAKEINTRESOURCEA(icon.id)), 0, 0, 0, nullptr,
                       DI_NORMAL);
            GdiFlush();
            const double difference = meanDifference(screen.pixels, drawn.pixels, width * height);
            if (difference < bestDifference) {
                bestDifference = difference;
                best = icon.name;
            }
        }
        if (bestDifference < 4.0) {
            return best;
        }
        Sleep(50);
    }
    return "unknown";
}

struct Scan {
    DWORD processId;
    std::vector<HWND> windows;
};

BOOL CALLBACK collectWindow(HWND window, LPARAM param) {
    auto* scan = reinterpret_cast<Scan*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == scan->processId && IsWindowVisible(window)) {
        scan->windows.push_back(window);
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 3;  // the program's argument
    int showCode = -1;
    if (argc >= 6 && std::strcmp(argv[3], "--show") == 0) {
        showCode = std::atoi(argv[4]);
        first = 5;
    }
    if (argc < first + 1) {
        std::fprintf(stderr, "usage: velmorant_driver REPORT_FILE TIMEOUT_SECONDS [--show CODE] "
                             "PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const double timeoutSeconds = std::atof(argv[2]);
    if (!(timeoutSeconds > 0.0 && timeoutSeconds < 3600.0)) {
        std::fprintf(stderr, "velmorant_driver: bad timeout '%s'\n", argv[2]);
        return 2;
    }
    gReport = std::fopen(argv[1], "w");
    if (gReport == nullptr) {
        std::fprintf(stderr, "velmorant_driver: cannot write %s\n", argv[1]);
        return 2;
    }
    std::string commandLine = quoted(argv[first]);
    for (int i = first + 1; i < argc; ++i) {
        commandLine += ' ';
        commandLine += quoted(argv[i]);
    }

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (showCode >= 0) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(showCode);
    }
    PROCESS_INFORMATION process{};
    std::vector<char> mutableLine(commandLine.begin(), commandLine.end());
    mutableLine.push_back('\0');
    if (!CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        std::fprintf(stderr, "velmorant_driver: cannot start %s (error %lu)\n",
                     commandLine.c_str(), static_cast<unsigned long>(GetLastError()));
        return 2;
    }
    report("started %lu\n", static_cast<unsigned long>(process.dwProcessId));

    std::set<HWND> seen;
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutSeconds * 1000.0);
    for (;;) {
        const bool ended = WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0;
        Scan scan{process.dwProcessId, {}};
        EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&scan));
        // Forget windows that are gone, so a new window that reuses a handle is seen.
        for (auto it = seen.begin(); it != seen.end();) {
            it = IsWindow(*it) ? std::next(it) : seen.erase(it);
        }
        for (HWND window : scan.windows) {
            if (seen.count(window) != 0) {
                continue;
            }
            const std::string name = className(window);
            if (name == "#32770") {
                // The box's text is the static control with id 0xFFFF.
                HWND textControl = GetDlgItem(window, 0xFFFF);
                const std::string text = textControl != nullptr ? windowText(textControl) : "";
                report("box %s\t%s\t%s\n", escaped(windowText(window)).c_str(),
                       escaped(text).c_str(), boxIcon(window).c_str());
                seen.insert(window);
                PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(window, IDOK)));
            } else {
                RECT client{};
                GetClientRect(window, &client);
                report("window %s\t%ldx%ld\n", escaped(name).c_str(),
                            static_cast<long>(client.right - client.left),
                            static_cast<long>(client.bottom - client.top));
                seen.insert(window);
            }
        }
        if (ended) {
            break;
        }
        if (GetTickCount64() >= deadline) {
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, 5000);
            report("timeout\n");
            return 1;
        }
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    report("exit %lu\n", static_cast<unsigned long>(code));
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}
