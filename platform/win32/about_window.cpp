// The About window on Windows, built from its description (about/): the window, its
// controls with their fonts and colours, the logo painted on the background, the button that
// opens the address. It runs its own message loop and returns when the window is closed.
#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "platform/message_texts.h"
#include "platform/platform.h"

namespace platform {

namespace {

// Shows the About window that its description lays out and returns once the window is gone.
// runAboutWindow stores the description in gAbout, registers the class, creates the window at the
// position about.origin gives, loads the logo and makes each control with the heading or text
// font, then pumps messages. aboutWindowProc reads gAbout, gHeadings and gLogo to colour labels,
// paint the background and logo, and open the address. gAbout must be set before CreateWindowExA,
// because the procedure dereferences it on the very first message, which arrives during creation.
COLORREF toColorRef(AboutColour colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

// Read by the window procedure.
const AboutWindowDescription* gAbout = nullptr;
// Filled by runAboutWindow after each control is made; WM_CTLCOLORSTATIC checks a label's handle
// against it to pick the heading colour over the text colour.
std::vector<HWND> gHeadings;  // the controls drawn in the heading's colour
HBITMAP gLogo = nullptr;
HBRUSH gBackgroundBrush = nullptr;  // made on the first message, kept for the process

void paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    SetBkColor(dc, toColorRef(gAbout->background));
    // With ETO_OPAQUE and no text, ExtTextOutA only fills the client rectangle with the background
    // colour set just above.
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &client, "", 0, nullptr);
    if (gLogo != nullptr) {
        HDC memory = CreateCompatibleDC(dc);
        // The bitmap must be selected into a memory DC for BitBlt to read it; putting the previous
        // object back before DeleteDC leaves it free to be deleted on WM_DESTROY.
        HGDIOBJ previous = SelectObject(memory, gLogo);
        BITMAP bitmap{};
        GetObjectA(gLogo, sizeof(bitmap), &bitmap);
        // Drawn at its own size, read from the bitmap, at the description's logo position, with no
        // scaling.
        BitBlt(dc, gAbout->logoX, gAbout->logoY, bitmap.bmWidth, bitmap.bmHeight, memory, 0, 0,
               SRCCOPY);
        SelectObject(memory, previous);
        DeleteDC(memory);
    }
    EndPaint(window, &ps);
}

bool isHeading(HWND control) {
    for (HWND heading : gHeadings) {
        if (heading == control) {
            return true;
        }
    }
    return false;
}

LRESULT CALLBACK aboutWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Made on the first message of any kind, which comes during window creation, after gAbout is
    // already set.
    if (gBackgroundBrush == nullptr) {
        gBackgroundBrush = CreateSolidBrush(toColorRef(gAbout->background));
    }
    switch (message) {
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            const bool heading = isHeading(reinterpret_cast<HWND>(lParam));
            SetTextColor(dc, toColorRef(heading ? gAbout->headingColour : gAbout->textColour));
            SetBkColor(dc, toColorRef(gAbout->background));
            // The returned brush fills the label's background, so labels match the painted window
            // colour.
            return reinterpret_cast<LRESULT>(gBackgroundBrush);
        }
        case WM_COMMAND:
            // The whole wParam: the control id with its notification code.
            if (wParam == static_cast<WPARAM>(gAbout->openCommand) && gAbout->url != nullptr) {
                ShellExecuteA(window, "open", gAbout->url, nullptr, nullptr, SW_SHOWNORMAL);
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
            // Posts WM_QUIT, which makes GetMessageA return 0 and ends the loop in runAboutWindow.
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

HFONT makeFont(const AboutFont& font) {
    return CreateFontA(font.height, font.width, 0, 0, font.weight, FALSE,
                       font.underlined ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, OUT_OUTLINE_PRECIS,
                       CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, VARIABLE_PITCH, font.face);
}

HWND makeControl(HWND parent, HINSTANCE instance, const AboutControl& control, HFONT font) {
    // Every kind other than Button becomes a static label, the kind WM_CTLCOLORSTATIC colours.
    const char* className = control.kind == AboutControlKind::Button ? "BUTTON" : "static";
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (control.tabStop) {
        style |= WS_TABSTOP;
    }
    // For a child window the HMENU argument is its id, the value WM_COMMAND reports.
    HWND handle = CreateWindowExA(0, className, "", style, control.x, control.y, control.width,
                                  control.height, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
                                  instance, nullptr);
    if (handle == nullptr) {
        return nullptr;
    }
    SetWindowTextA(handle, control.text);
    SendMessageA(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return handle;
}

}  // namespace

void runAboutWindow(void* moduleInstance, int showCode, const AboutWindowDescription& about) {
    // A null module instance falls back to the executable's own handle.
    HINSTANCE instance = moduleInstance != nullptr ? static_cast<HINSTANCE>(moduleInstance)
                                                   : GetModuleHandleA(nullptr);
    gAbout = &about;

    // The icon comes from user32.dll's resources, not the program's, as a shared 16 by 16 image.
    HICON icon = static_cast<HICON>(LoadImageA(GetModuleHandleA("user32.dll"),
                                               MAKEINTRESOURCEA(about.iconId), IMAGE_ICON, 16, 16,
                                               LR_SHARED));

    WNDCLASSA wc{};
    wc.style = 0;
    wc.lpfnWndProc = aboutWindowProc;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = about.className;
    // A failed registration only warns; if the window then cannot be created, that is reported
    // below and the function returns.
    if (RegisterClassA(&wc) == 0) {
        showMessageBox(messages::kWindowRegistrationFailed, messages::kCaptionErrorBang,
                       MessageIcon::Warning);
    }

    SetProcessDPIAware();  // the screen size below is then in physical pixels
    HDC screen = GetDC(nullptr);
    const int screenWidth = GetDeviceCaps(screen, HORZRES);
    const int screenHeight = GetDeviceCaps(screen, VERTRES);

    HWND window = CreateWindowExA(0, about.className, about.title, WS_SYSMENU,
                                  about.origin(screenWidth, about.width),
                                  about.origin(screenHeight, about.height), about.width,
                                  about.height, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        showMessageBox(messages::kWindowCreationFailed, messages::kCaptionErrorBang,
                       MessageIcon::Warning);
        // No window, so no message loop could ever end: return to the entry point.
        return;
    }

    // If the bitmap does not load, gLogo stays null and paint draws only the background.
    gLogo = static_cast<HBITMAP>(LoadImageA(instance, MAKEINTRESOURCEA(about.logoBitmapId),
                                            IMAGE_BITMAP, 0, 0, LR_SHARED));

    HFONT textFont = makeFont(about.textFont);
    HFONT headingFont = makeFont(about.headingFont);
    for (std::size_t i = 0; i < about.controlCount; ++i) {
        const AboutControl& control = about.controls[i];
        HWND handle = makeControl(window, instance, control,
                                  control.heading ? headingFont : textFont);
        // Only controls that were actually created are recorded, so isHeading never compares
        // against a null handle.
        if (control.heading && handle != nullptr) {
            gHeadings.push_back(handle);
        }
    }

    ShowWindow(window, showCode);
    UpdateWindow(window);

    MSG message;
    // GetMessageA returns 0 on WM_QUIT and -1 on error; testing for more than 0 ends the loop in
    // both cases.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace platform
