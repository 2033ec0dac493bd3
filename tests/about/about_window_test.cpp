// About texts and the Linux About window, which prints the three lines to standard output.
#include "about/about_window.h"

#include <gtest/gtest.h>

#include <string>

#include "about/about_text.h"
#include "platform/platform.h"

namespace {

std::string printed(const char* text) {
    platform::AboutWindowDescription description = about::aboutWindowDescription();
    description.lines = text;
    ::testing::internal::CaptureStdout();
    platform::runAboutWindow(nullptr, 0, description);
    return ::testing::internal::GetCapturedStdout();
}

TEST(AboutWindow, PrintsTheThreeLinesWithPlainLineEnds) {
    ::testing::internal::CaptureStdout();
    AboutWindow window(nullptr, 1);
    const std::string out = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(out.find('\r'), std::string::npos);
    std::string lines[3];
    std::size_t start = 0;
    for (std::string& line : lines) {
        const std::size_t end = out.find('\n', start);
        ASSERT_NE(end, std::string::npos) << out;
        line = out.substr(start, end - start);
        start = end + 1;
    }
    EXPECT_EQ(start, out.size()) << "more than three lines:\n" << out;
    EXPECT_NE(lines[0].find("Corvaline"), std::string::npos);
    EXPECT_NE(lines[0].find("rights reserved"), std::string::npos);
    EXPECT_NE(lines[1].find("https://corvaline.example/"), std::string::npos);
    EXPECT_NE(lines[2].find("support@corvaline.example"), std::string::npos);
}

TEST(AboutText, ButtonOpensTheSiteRootWithTheAboutQuery) {
    EXPECT_STREQ(about::kHeading, "Velmorant");
    EXPECT_STREQ(about::kButton, "Visit website");
    EXPECT_STREQ(about::kWebsiteUrl, "https://corvaline.example/?utm_source=About");
}

// The description holds together: the heading control shows the product name, the command
// that opens the site is the button's (a static with the same id sends none), the printed
// lines are the text control's, and the window is placed by the origin rule.
TEST(AboutWindowDescription, PartsReferToEachOther) {
    const platform::AboutWindowDescription& d = about::aboutWindowDescription();
    ASSERT_EQ(d.controlCount, 3u);
    int headings = 0;
    int buttons = 0;
    for (std::size_t i = 0; i < d.controlCount; ++i) {
        const platform::AboutControl& c = d.controls[i];
        if (c.heading) {
            ++headings;
            EXPECT_STREQ(c.text, about::kHeading);
        }
        if (c.kind == platform::AboutControlKind::Button) {
            ++buttons;
            EXPECT_EQ(c.id, d.openCommand);
            EXPECT_STREQ(c.text, about::kButton);
        } else if (!c.heading) {
            EXPECT_STREQ(c.text, d.lines);
        }
        EXPECT_LE(c.x + c.width, d.width) << c.text;
        EXPECT_LE(c.y + c.height, d.height) << c.text;
    }
    EXPECT_EQ(headings, 1);
    EXPECT_EQ(buttons, 1);
    EXPECT_STREQ(d.url, about::kWebsiteUrl);
    EXPECT_EQ(d.origin(1921, d.width), about::windowOrigin(1921, d.width));
}

TEST(AboutWindowLines, SplitOnlyAtCarriageReturnLineFeed) {
    struct Case {
        const char* text;
        const char* out;
    };
    const Case cases[] = {
        {"a\r\nb\r\nc", "a\nb\nc\n"},
        {"one line", "one line\n"},
        {"a\r\n", "a\n\n"},
        {"a\rb\nc", "a\rb\nc\n"},  // lone CR or LF are not separators
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printed(c.text), c.out) << (c.text ? c.text : "(null)");
    }
}

}  // namespace

namespace {

// The 400 x 300 window is centred by halving the space left over in double precision and
// truncating toward zero: an odd leftover loses its half pixel, and a screen smaller than
// the window gives a negative origin that rounds toward zero, not down.
TEST(AboutWindowOrigin, HalvesTheLeftoverAndTruncatesTowardZero) {
    struct Case {
        int screen;
        int window;
        int origin;
    };
    const Case cases[] = {
        {1920, 400, 760}, {1080, 300, 390}, {1921, 400, 760}, {1023, 300, 361},
        {400, 400, 0},    {399, 400, 0},    {299, 400, -50},  {0, 300, -150},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(about::windowOrigin(c.screen, c.window), c.origin)
            << c.screen << " - " << c.window;
    }
}

}  // namespace
