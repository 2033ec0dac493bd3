// glfwAdoptNativeWindow and the destruction that goes with it, on windows of this process.
// Prints one line per failed check and exits with the number of failures (0: all passed).
#include <windows.h>

#include <cstdio>

#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

namespace {

// Counts failed checks; main returns it as the exit code, so 0 means every check passed.
int gFailures = 0;
// Counts WM_CLOSE messages that reach ownProc: it must stay 0 while GLFW's procedure is installed
// and become 1 once glfwDestroyWindow has put ownProc back.
int gOwnCloses = 0;
// Set by onError; the checks reset it to 0 first so that an error left over from an earlier call
// cannot make them pass.
int gLastError = 0;

void expect(bool condition, const char* what) {
    if (!condition) {
        std::printf("FAIL %s\n", what);
        ++gFailures;
    }
}

void onError(int code, const char* /*description*/) {
    gLastError = code;
}

// Swallows WM_CLOSE and returns 0 instead of passing it to DefWindowProcW, so sending a close only
// bumps the count and never destroys the window.
LRESULT CALLBACK ownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        ++gOwnCloses;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Every test window is of the class registered in main, so ownProc is its procedure until GLFW
// installs its own.
HWND makeWindow(DWORD style, DWORD exStyle) {
    return CreateWindowExW(exStyle, L"AdoptTestWindow", L"adopt", style, 0, 0, 160, 120,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Reads the window's current procedure so the checks can compare it with ownProc, both after
// adoption and after it is undone.
WNDPROC procOf(HWND window) {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
}

}  // namespace

int main() {
    WNDCLASSW wc{};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = ownProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"AdoptTestWindow";
    RegisterClassW(&wc);
    // Set before glfwInit so that the GLFW_NOT_INITIALIZED error of the first adoption reaches
    // onError.
    glfwSetErrorCallback(onError);

    HWND plain = makeWindow(WS_OVERLAPPEDWINDOW, 0);
    expect(glfwAdoptNativeWindow(plain, nullptr) == nullptr && gLastError == GLFW_NOT_INITIALIZED,
           "adoption before glfwInit reports GLFW_NOT_INITIALIZED and gives no window");
    if (!glfwInit()) {
        std::printf("FAIL glfwInit\n");
        return 1;
    }

    // Anything that names no window is refused without touching it.
    gLastError = 0;
    expect(glfwAdoptNativeWindow(nullptr, nullptr) == nullptr && gLastError == GLFW_INVALID_VALUE,
           "a null handle is refused with GLFW_INVALID_VALUE");
    gLastError = 0;
    // A made-up handle value, so the refusal must come from checking the handle, not from it being
    // null.
    expect(glfwAdoptNativeWindow(reinterpret_cast<HWND>(static_cast<INT_PTR>(12345)), nullptr) ==
                   nullptr &&
               gLastError == GLFW_INVALID_VALUE,
           "a number that names no window is refused with GLFW_INVALID_VALUE");

    // Adopted: GLFW's window procedure, a current-able context, flags from the styles.
    GLFWwindow* adopted = glfwAdoptNativeWindow(plain, nullptr);
    expect(adopted != nullptr, "an overlapped window of this thread is adopted");
    if (adopted != nullptr) {
        expect(glfwGetWin32Window(adopted) == plain, "the GLFW window names the native one");
        expect(procOf(plain) != ownProc, "GLFW's window procedure is installed");
        expect(glfwGetWindowAttrib(adopted, GLFW_CLIENT_API) == GLFW_OPENGL_API,
               "an OpenGL context is created");
        glfwMakeContextCurrent(adopted);
        expect(glfwGetCurrentContext() == adopted, "the context can be made current");
        expect(glfwGetWindowAttrib(adopted, GLFW_RESIZABLE) == GLFW_TRUE &&
                   glfwGetWindowAttrib(adopted, GLFW_DECORATED) == GLFW_TRUE &&
                   glfwGetWindowAttrib(adopted, GLFW_FLOATING) == GLFW_FALSE,
               "an overlapped window is resizable and decorated, not floating");
        // SendMessageW runs the window procedure before returning, so the flag and gOwnCloses can
        // be checked at once.
        SendMessageW(plain, WM_CLOSE, 0, 0);
        expect(glfwWindowShouldClose(adopted) == 1 && gOwnCloses == 0,
               "messages go to GLFW, not to the window's own procedure");

        // Sharing with a window that has a context is allowed; a context-less one is not.
        HWND second = makeWindow(WS_POPUP, WS_EX_TOPMOST);
        // The second window is WS_POPUP with WS_EX_TOPMOST, so the expected flags are the opposite
        // of the overlapped window's.
        GLFWwindow* sharing = glfwAdoptNativeWindow(second, adopted);
        expect(sharing != nullptr, "a second window sharing the first one's context is adopted");
        if (sharing != nullptr) {
            expect(glfwGetWindowAttrib(sharing, GLFW_RESIZABLE) == GLFW_FALSE &&
                       glfwGetWindowAttrib(sharing, GLFW_DECORATED) == GLFW_FALSE &&
                       glfwGetWindowAttrib(sharing, GLFW_FLOATING) == GLFW_TRUE,
                   "a topmost popup is floating, neither resizable nor decorated");
            glfwDestroyWindow(sharing);
        }
        // The hint affects only the next adoption; glfwDefaultWindowHints undoes it, so later
        // adoptions get an OpenGL context again.
        glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
        // Adopting the same handle again only works if destroying the sharing window gave it back.
        GLFWwindow* bare = glfwAdoptNativeWindow(second, nullptr);
        glfwDefaultWindowHints();
        expect(bare != nullptr, "a window is adopted without a context when no API is asked");
        if (bare != nullptr) {
            gLastError = 0;
            expect(glfwAdoptNativeWindow(plain, bare) == nullptr &&
                       gLastError == GLFW_NO_WINDOW_CONTEXT,
                   "sharing with a window without a context is GLFW_NO_WINDOW_CONTEXT");
            glfwDestroyWindow(bare);
        }
        // Ends the shared-context checks: the second window, adopted twice, must still be alive
        // and back on ownProc.
        expect(IsWindow(second) != 0 && procOf(second) == ownProc,
               "destroyed adoptions leave the second window alive with its own procedure");

        // glfwDestroyWindow gives the window back, alive, with its own procedure.
        glfwDestroyWindow(adopted);
        expect(IsWindow(plain) != 0, "glfwDestroyWindow leaves an adopted window alive");
        expect(procOf(plain) == ownProc, "glfwDestroyWindow puts the own procedure back");
        expect(GetPropW(plain, L"GLFW") == nullptr, "the GLFW property is removed");
        // With ownProc restored, this close reaches it and gOwnCloses goes from 0 to 1.
        SendMessageW(plain, WM_CLOSE, 0, 0);
        expect(gOwnCloses == 1, "messages reach the window's own procedure again");
        // GLFW gives adopted windows back rather than destroying them, so the test destroys this
        // one itself.
        DestroyWindow(second);
    }

    // glfwTerminate does the same for every adopted window still in the list, and still
    // destroys the windows GLFW made itself.
    GLFWwindow* again = glfwAdoptNativeWindow(plain, nullptr);
    GLFWwindow* own = glfwCreateWindow(64, 64, "own", nullptr, nullptr);
    // The handle is taken before glfwTerminate, after which the GLFW window can no longer be
    // queried; it is null when creation failed.
    HWND ownHandle = own != nullptr ? glfwGetWin32Window(own) : nullptr;
    expect(again != nullptr && own != nullptr, "adopted again beside a window of GLFW's own");
    glfwTerminate();
    expect(IsWindow(plain) != 0 && procOf(plain) == ownProc,
           "glfwTerminate leaves the adopted window alive with its own procedure");
    // With a null handle this check passes, and the missing window is reported by the check above
    // instead.
    expect(ownHandle == nullptr || IsWindow(ownHandle) == 0,
           "glfwTerminate still destroys the windows GLFW created");
    // plain also survives glfwTerminate, so the test destroys it here.
    DestroyWindow(plain);
    std::printf("%d failed\n", gFailures);
    return gFailures;
}
