// Test hook library for the About window: about_probe installs inspectHook as a message hook
// on the window's thread, so the system loads this library into the About window's process,
// where the window's fonts and class values are readable (another process sees neither).
// On the registered message "VelmorantAboutInspect" posted to the About window, it writes
// into the shared memory "VelmorantAboutInspect" (made by the probe), one line each:
//   font <control id>\t<class>\t<face>\t<height> <width> <weight> <underline> <italic>
//        <charset> <out precision> <clip precision> <quality> <pitch and family>
//        the font selected into each child control (WM_GETFONT), or "font <id>\t<class>\tnone"
//   class <icon> <cursor> <brush>
//        icon: "same" when the class icon is user32's icon 104 at 16 x 16 (LR_SHARED), cursor:
//        "same" when it is the system's arrow; brush: the class brush as a number
// and then sets the first byte of the memory to 1.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kName = "VelmorantAboutInspect";
constexpr DWORD kSize = 16384;

std::string className(HWND window) {
    char name[256] = {};
    const int length = GetClassNameA(window, name, sizeof name);
    return std::string(name, static_cast<std::size_t>(length > 0 ? length : 0));
}

struct Lines {
    HWND parent;
    std::string text;
};

BOOL CALLBACK describeFont(HWND control, LPARAM param) {
    auto* lines = reinterpret_cast<Lines*>(param);
    if (GetParent(control) != lines->parent) {
        return TRUE;
    }
    char line[512];
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    LOGFONTA logFont{};
    if (font == nullptr || GetObjectA(font, sizeof logFont, &logFont) == 0) {
        std::snprintf(line, sizeof line, "font %d\t%s\tnone\n", GetDlgCtrlID(control),
                      className(control).c_str());
    } else {
        std::snprintf(line, sizeof line, "font %d\t%s\t%s\t%ld %ld %ld %d %d %d %d %d %d %d\n",
                      GetDlgCtrlID(control), className(control).c_str(), logFont.lfFaceName,
                      static_cast<long>(logFont.lfHeight), static_cast<long>(logFont.lfWidth),
                      static_cast<long>(logFont.lfWeight), logFont.lfUnderline,
                      logFont.lfItalic, logFont.lfCharSet, logFont.lfOutPrecision,
                      logFont.lfClipPrecision, logFont.lfQuality, logFont.lfPitchAndFamily);
    }
    lines->text += line;
    return TRUE;
}

void inspect(HWND window) {
    HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, kName);
    if (mapping == nullptr) {
        return;
    }
    auto* memory = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, kSize));
    if (memory != nullptr) {
        Lines lines{window, {}};
        EnumChildWindows(window, describeFont, reinterpret_cast<LPARAM>(&lines));
        const auto icon = GetClassLongPtrA(window, GCLP_HICON);
        const auto cursor = GetClassLongPtrA(window, GCLP_HCURSOR);
        const auto brush = GetClassLongPtrA(window, GCLP_HBRBACKGROUND);
        HANDLE user32Icon = LoadImageA(GetModuleHandleA("user32.dll"), MAKEINTRESOURCEA(104),
                                       IMAGE_ICON, 16, 16, LR_SHARED);
        HCURSOR arrow = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
        char line[256];
        std::snprintf(line, sizeof line, "class %s %s %lld\n",
                      reinterpret_cast<HANDLE>(icon) == user32Icon ? "same" : "other",
                      reinterpret_cast<HCURSOR>(cursor) == arrow ? "same" : "other",
                      static_cast<long long>(brush));
        lines.text += line;
        const std::size_t length = lines.text.size() < kSize - 2 ? lines.text.size() : kSize - 2;
        std::memcpy(memory + 1, lines.text.data(), length);
        memory[1 + length] = '\0';
        memory[0] = 1;
        UnmapViewOfFile(memory);
    }
    CloseHandle(mapping);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK inspectHook(int code, WPARAM wParam,
                                                              LPARAM lParam) {
    static const UINT inspectMessage = RegisterWindowMessageA(kName);
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        const MSG* message = reinterpret_cast<const MSG*>(lParam);
        if (message->message == inspectMessage && message->hwnd != nullptr) {
            inspect(message->hwnd);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
