// The About window on Windows: a fixed 400 x 300 window centred on the screen, with the
// product name as a bold underlined heading, the logo bitmap, three lines about the maker
// and a button that opens the maker's web site. It runs its own message loop and returns
// when the window is closed.
#include <windows.h>
#include <shellapi.h>

#include "platform/message_texts.h"
#include "platform/platform.h"

namespace platform {

namespace {

constexpr const char* kClassName = "CorvalineWindowClass";
constexpr const char* kTitle = "About";
constexpr int kWidth = 400;  // outer size, frame included
constexpr int kHeight = 300;

// Both the About text and the button carry id 10; a static without SS_NOTIFY sends no
// command, so only the button's click reaches WM_COMMAND.
constexpr int kTextId = 10;
constexpr int kHeadingId = 30;
constexpr int kButtonId = 10;
constexpr WORD kLogoBitmapId = 101;
constexpr WORD kUser32IconId = 104;
constexpr int kLogoX = 142;
constexpr int kLogoY = 55;

constexpr COLORREF kBackground = RGB(177, 232, 179);
constexpr COLORREF kHeadingColour = RGB(0, 0, 0);
constexpr COLORREF kTextColour = RGB(0, 51, 255);

// Read by the window procedure.
HWND gHeading = nullptr;
HBITMAP gLogo = nullptr;
HBRUSH gBackgroundBrush = nullptr;  // made on the first message, kept for the process
const char* gUrl = nullptr;

void paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    SetBkColor(dc, kBackground);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &client, "", 0, nullptr);
    if (gLogo != nullptr) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(memory, gLogo);
        BITMAP bitmap{};
        GetObjectA(gLogo, sizeof(bitmap), &bitmap);
        BitBlt(dc, kLogoX, kLogoY, bitmap.bmWidth, bitmap.bmHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, previous);
        DeleteDC(memory);
    }
    EndPaint(window, &ps);
}

LRESULT CALLBACK aboutWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (gBackgroundBrush == nullptr) {
        gBackgroundBrush = CreateSolidBrush(kBackground);
    }
    switch (message) {
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            const bool heading = reinterpret_cast<HWND>(lParam) == gHeading;
            SetTextColor(dc, heading ? kHeadingColour : kTextColour);
            SetBkColor(dc, kBackground);
            return reinterpret_cast<LRESULT>(gBackgroundBrush);
        }
        case WM_COMMAND:
            // The whole wParam: control id 10 with the notification BN_CLICKED (0).
            if (wParam == static_cast<WPARAM>(kButtonId) && gUrl != nullptr) {
                ShellExecuteA(window, "open", gUrl, nullptr, nullptr, SW_SHOWNORMAL);
            }
            return 0;
        case WM_PAINT:
            paint(window);
            return 0;
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            if (gLogo != nullptr) {
                DeleteObject(gLogo);
                gLogo = nullptr;
            }
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

HFONT makeArialFont(int height, int width, int weight, bool underlined) {
    return CreateFontA(height, width, 0, 0, weight, FALSE, underlined ? TRUE : FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_OUTLINE_PRECIS, CLIP_DEFAULT_PRECIS,
                       CLEARTYPE_QUALITY, VARIABLE_PITCH, "Arial");
}

HWND makeControl(HWND parent, HINSTANCE instance, const char* className, const char* text,
                 DWORD style, int x, int y, int width, int height, int id, HFONT font) {
    HWND control = CreateWindowExA(0, className, "", style, x, y, width, height, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                                   nullptr);
    if (control == nullptr) {
        return nullptr;
    }
    SetWindowTextA(control, text);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return control;
}

}  // namespace

void runAboutWindow(void* moduleInstance, int showCode, const AboutContent& content) {
    HINSTANCE instance = moduleInstance != nullptr ? static_cast<HINSTANCE>(moduleInstance)
                                                   : GetModuleHandleA(nullptr);
    gUrl = content.url;

    HICON icon = static_cast<HICON>(LoadImageA(GetModuleHandleA("user32.dll"),
                                               MAKEINTRESOURCEA(kUser32IconId), IMAGE_ICON, 16,
                                               16, LR_SHARED));

    WNDCLASSA wc{};
    wc.style = 0;
    wc.lpfnWndProc = aboutWindowProc;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = kClassName;
    if (RegisterClassA(&wc) == 0) {
        showMessageBox(messages::kWindowRegistrationFailed, messages::kCaptionErrorBang,
                       MessageIcon::Warning);
    }

    SetProcessDPIAware();  // the screen size below is then in physical pixels
    HDC screen = GetDC(nullptr);
    const int screenWidth = GetDeviceCaps(screen, HORZRES);
    const int screenHeight = GetDeviceCaps(screen, VERTRES);

    HWND window = CreateWindowExA(0, kClassName, kTitle, WS_SYSMENU,
                                  aboutWindowOrigin(screenWidth, kWidth),
                                  aboutWindowOrigin(screenHeight, kHeight), kWidth, kHeight, nullptr,
                                  nullptr, instance, nullptr);
    if (window == nullptr) {
        showMessageBox(messages::kWindowCreationFailed, messages::kCaptionErrorBang,
                       MessageIcon::Warning);
        // No window, so no message loop could ever end: return to the entry point.
        return;
    }

    gLogo = static_cast<HBITMAP>(LoadImageA(instance, MAKEINTRESOURCEA(kLogoBitmapId),
                                            IMAGE_BITMAP, 0, 0, LR_SHARED));

    HFONT textFont = makeArialFont(16, 6, FW_NORMAL, false);
    HFONT headingFont = makeArialFont(18, 8, FW_BOLD, true);

    makeControl(window, instance, "static", content.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 20,
                150, 380, 80, kTextId, textFont);
    gHeading = makeControl(window, instance, "static", content.heading,
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP, 90, 20, 280, 20, kHeadingId,
                           headingFont);
    makeControl(window, instance, "BUTTON", content.button, WS_CHILD | WS_VISIBLE, 150, 210, 100,
                32, kButtonId, textFont);

    ShowWindow(window, showCode);
    UpdateWindow(window);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace platform
