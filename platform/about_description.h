// The About window as data, which about/ fills in: its texts, layout, fonts and colours, the
// logo, the button's address and the rule that places it on the screen. The Win32 backend
// turns it into a window, the X11 backend prints the lines of `lines`.
#pragma once

#include <cstddef>

namespace platform {

struct AboutColour {
    unsigned char red;
    unsigned char green;
    unsigned char blue;
};

struct AboutFont {
    int height;  // logical units, as the font mapper takes them
    int width;   // average character width; 0 lets the mapper choose
    int weight;  // 400 normal, 700 bold
    bool underlined;
    const char* face;
};

enum class AboutControlKind { Static, Button };

struct AboutControl {
    AboutControlKind kind;
    const char* text;
    int x, y, width, height;  // in the window's client area
    int id;
    bool tabStop;
    bool heading;  // the heading's font and colour; otherwise the text's
};

struct AboutWindowDescription {
    const char* className;
    const char* title;
    int width, height;  // outer size, frame included
    AboutColour background, headingColour, textColour;
    AboutFont textFont, headingFont;
    unsigned short logoBitmapId;  // bitmap resource of this executable
    int logoX, logoY;
    unsigned short iconId;        // the class icon: this icon resource of user32.dll
    const AboutControl* controls; // created in this order
    std::size_t controlCount;
    int openCommand;              // the WM_COMMAND wParam that opens `url`
    const char* url;
    // Where the window starts along one screen axis of `screenExtent` pixels.
    int (*origin)(int screenExtent, int windowExtent);
    const char* lines;            // lines separated by "\r\n", for a backend without a window
};

}  // namespace platform
