// The About window's description, and its hand-off to the platform.
#include "about/about_window.h"

#include "about/about_text.h"
#include "platform/platform.h"

namespace about {

namespace {

// Both the About text and the button carry id 10; a static without SS_NOTIFY sends no
// command, so only the button's click (id 10 with the notification 0) opens the site.
constexpr int kTextId = 10;
constexpr int kHeadingId = 30;
constexpr int kButtonId = 10;

using platform::AboutControl;
using platform::AboutControlKind;

constexpr AboutControl kControls[] = {
    {AboutControlKind::Static, kText, 20, 150, 380, 80, kTextId, true, false},
    {AboutControlKind::Static, kHeading, 90, 20, 280, 20, kHeadingId, true, true},
    {AboutControlKind::Button, kButton, 150, 210, 100, 32, kButtonId, false, false},
};

const platform::AboutWindowDescription kDescription{
    "CorvalineWindowClass",
    "About",
    400,
    300,
    {177, 232, 179},  // background
    {0, 0, 0},        // heading
    {0, 51, 255},     // text
    {16, 6, 400, false, "Arial"},
    {18, 8, 700, true, "Arial"},
    101,  // logo bitmap
    142,
    55,
    104,  // user32's icon
    kControls,
    sizeof(kControls) / sizeof(kControls[0]),
    kButtonId,
    kWebsiteUrl,
    windowOrigin,
    kText,
};

}  // namespace

const platform::AboutWindowDescription& aboutWindowDescription() {
    return kDescription;
}

}  // namespace about

AboutWindow::AboutWindow(void* moduleInstance, int showCode) {
    platform::runAboutWindow(moduleInstance, showCode, about::aboutWindowDescription());
}
