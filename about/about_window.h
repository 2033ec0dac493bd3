// The About window, shown for the configure request; the screensaver has no settings.
//
// The window is described here as data (aboutWindowDescription): a fixed 400 x 300 window
// centred on the screen, the product name as a bold underlined heading, the logo bitmap,
// three lines about the maker and a button that opens the maker's web site, on a pale green
// background. The platform turns the description into a window (Win32) or prints its lines.
#pragma once

#include "platform/about_description.h"

namespace about {

// Where the window starts along one screen axis so that it sits centred: half the space
// left over, computed in double precision and truncated toward zero (a screen smaller than
// the window gives a negative origin).
constexpr int windowOrigin(int screenExtent, int windowExtent) {
    return static_cast<int>(static_cast<double>(screenExtent - windowExtent) * 0.5);
}

const platform::AboutWindowDescription& aboutWindowDescription();

}  // namespace about

// Constructing it shows the window and returns once the window has been closed.
struct AboutWindow {
    // `moduleInstance` and `showCode` are the entry point's (WinMain's) arguments.
    AboutWindow(void* moduleInstance, int showCode);
};
