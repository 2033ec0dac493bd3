// The preview on Windows: the host (the Screen Saver settings) names its little monitor
// window on the command line. That window belongs to another process, and Windows lets no
// process replace another one's window procedure, so the screensaver draws into a child
// window of its own that covers the host's client area and follows its size.
#include <windows.h>

#include "platform/platform.h"

namespace platform {

namespace {

constexpr const wchar_t* kPreviewClassName = L"VelmorantPreviewWindow";

HWND asHwnd(NativeWindow window) {
    return reinterpret_cast<HWND>(window);
}

// Registered once per process. CS_OWNDC gives the window the private device context that
// an OpenGL context keeps for its whole life.
bool registerPreviewClass(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = kPreviewClassName;
    // No background brush: every pixel is drawn by OpenGL.
    if (RegisterClassExW(&wc) != 0) {
        return true;
    }
    return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

bool hostWindowClientSize(NativeWindow window, int* width, int* height) {
    RECT rect{};
    if (GetClientRect(asHwnd(window), &rect) == 0) {
        return false;
    }
    *width = static_cast<int>(rect.right - rect.left);
    *height = static_cast<int>(rect.bottom - rect.top);
    return true;
}

// IsWindowEnabled also gives zero for a window that no longer exists.
bool isHostWindowEnabled(NativeWindow window, double /*now*/) {
    return IsWindowEnabled(asHwnd(window)) != 0;
}

NativeWindow openPreviewWindow(NativeWindow host) {
    const HWND parent = asHwnd(host);
    if (host == 0 || IsWindow(parent) == 0) {
        return 0;
    }
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!registerPreviewClass(instance)) {
        return 0;
    }
    int width = 0;
    int height = 0;
    if (!hostWindowClientSize(host, &width, &height)) {
        return 0;
    }
    // WS_EX_NOPARENTNOTIFY: the host is told nothing when the child comes and goes, so a
    // host that is not pumping its messages cannot block this process.
    const HWND child = CreateWindowExW(
        WS_EX_NOPARENTNOTIFY, kPreviewClassName, L"",
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, width, height, parent,
        nullptr, instance, nullptr);
    return reinterpret_cast<NativeWindow>(child);
}

void fitPreviewWindow(NativeWindow preview, NativeWindow host, double /*now*/) {
    int hostWidth = 0;
    int hostHeight = 0;
    int width = 0;
    int height = 0;
    if (!hostWindowClientSize(host, &hostWidth, &hostHeight) ||
        !hostWindowClientSize(preview, &width, &height)) {
        return;
    }
    if (width != hostWidth || height != hostHeight) {
        // The window procedure then reports the new size, which the drawing follows.
        SetWindowPos(asHwnd(preview), nullptr, 0, 0, hostWidth, hostHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

}  // namespace platform
