// The entry point of a test build of the screensaver whose window classes are taken: before
// the shared main runs, it registers the classes that GLFW ("GLFW30") and the About window
// ("CorvalineWindowClass") would register, so that their set-up fails the way it fails on a
// system that refuses them:
//   - GLFW cannot register its class: glfwInit fails and reports it through the error
//     callback, and no window can be opened;
//   - the About window's class registration fails, and creating its window fails as well
//     (this class's window procedure refuses WM_NCCREATE).
// The program's own failure paths (message boxes, exit code 0) then run unchanged.
#include <windows.h>

#include <initializer_list>

#include "app/velmorant_main.h"

namespace {

LRESULT CALLBACK refuseCreation(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        return FALSE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void takeWindowClasses(HINSTANCE instance) {
    for (const wchar_t* name : {L"GLFW30", L"CorvalineWindowClass"}) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = refuseCreation;
        wc.hInstance = instance;
        wc.lpszClassName = name;
        RegisterClassW(&wc);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previousInstance*/, LPSTR commandLine,
                   int showCode) {
    takeWindowClasses(instance);
    return velmorantMain(launchFromCommandLine(commandLine, instance, showCode), RunHooks{});
}
