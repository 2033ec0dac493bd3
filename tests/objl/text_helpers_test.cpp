// Tokens, fields and number conversions of OBJ/MTL lines.
#include "objl/text_helpers.h"

#include <gtest/gtest.h>

#include <cfloat>

#include <cmath>

using namespace objl;
using namespace objl::algorithm;

// FirstToken skips leading blanks and ends at the next blank; RestOfLine trims blanks at both ends
// but keeps a CR.
TEST(TextHelpers, FirstTokenAndRestOfLine) {
    struct Case {
        const char* line;
        const char* first;
        const char* rest;
    };
    // Blank-only input gives two empty strings, and a keyword with nothing after it gives an empty
    // rest.
    const Case cases[] = {
        {"", "", ""},
        {" \t ", "", ""},
        {"v 1 2 3", "v", "1 2 3"},
        {"v  -1.0 1.0 0.0", "v", "-1.0 1.0 0.0"},
        {"\tKa 0.1 0.2 0.3\r", "Ka", "0.1 0.2 0.3\r"},  // only blanks are trimmed
        {"f 1/1/1 2/2/1 3/3/1 ", "f", "1/1/1 2/2/1 3/3/1"},
        {"o", "o", ""},
        {"o   ", "o", ""},
        {"usemtl a b\t", "usemtl", "a b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstToken(c.line), c.first) << c.line;
        EXPECT_EQ(RestOfLine(c.line), c.rest) << c.line;
    }
}

// Inner empty fields are kept, and only one trailing empty field is dropped: "1/" gives one field,
// "1//" two, and "/" a single empty one.
TEST(TextHelpers, SplitKeepsInnerEmptyFieldsAndDropsALastEmptyOne) {
    struct Case {
        const char* text;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"1//3", {"1", "", "3"}},
        {"/1", {"", "1"}},
        {"1/", {"1"}},
        {"1//", {"1", ""}},
        {"7", {"7"}},
        {"", {}},
        {"/", {""}},
        {"1/2/3/4", {"1", "2", "3", "4"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Split(c.text, '/'), c.fields) << c.text;
    }
    // With spaces as the separator, a doubled blank yields an empty field; this is why "v 1  2 3"
    // fails to load.
    EXPECT_EQ(Split("a  b", ' '), (std::vector<std::string>{"a", "", "b"}));
}

// Only trailing CR and LF characters are removed, and a CR inside the text stays.
TEST(TextHelpers, TrimLineBreaks) {
    EXPECT_EQ(TrimLineBreaks("name\r"), "name");
    EXPECT_EQ(TrimLineBreaks("name\r\n\r"), "name");
    EXPECT_EQ(TrimLineBreaks("a\rb"), "a\rb");
    // A string made only of line breaks comes back unchanged.
    EXPECT_EQ(TrimLineBreaks("\r\n"), "\r\n");
    EXPECT_EQ(TrimLineBreaks(""), "");
}

// Both conversions skip leading whitespace, use the longest numeric prefix, and report failure
// when there is no prefix or the value is out of range.
TEST(TextHelpers, NumberConversionsUseTheNumericPrefixAndReportFailures) {
    struct FloatCase {
        const char* text;
        bool ok;
        float value;
    };
    const FloatCase floats[] = {
        {"0.7765", true, 0.7765f},
        {"  -1.5e2xyz", true, -150.0f},
        {"32\r", true, 32.0f},
        {"-0.0000", true, -0.0f},
        {"", false, 0},
        {"abc", false, 0},
        {"/1", false, 0},
        {"1e39", false, 0},
        {"1e400", false, 0},
        {"-1e39", false, 0},
        // Decimal only: other forms stop before their first non-decimal character.
        {"0x10", true, 0.0f},
        {"inf", false, 0},
        {"-infinity", false, 0},
        {"nan", false, 0},
        {"NAN(1)", false, 0},
        {".5", true, 0.5f},
        {"5.", true, 5.0f},
        {"-.", false, 0},
        {"2e", true, 2.0f},
        {"2e+x", true, 2.0f},
        {"2E-1", true, 0.2f},
        {"\t\v 7", true, 7.0f},
        // Rounded from double: just above the largest float rounds down to it, the halfway
        // point between it and 2^128 and beyond round to infinity and fail.
        {"3.40282356e38", true, FLT_MAX},
        {"-3.40282356e38", true, -FLT_MAX},
        {"3.4028235677973362e38", true, FLT_MAX},
        {"3.4028235677973366e38", false, 0},
        {"3.5e38", false, 0},
        // Just above the midpoint of 1 and the next float: a direct float conversion rounds
        // up, but in double precision it is the midpoint, which rounds to the even 1.
        {"1.000000059604644775390625000000001", true, 1.0f},
    };
    for (const FloatCase& c : floats) {
        // The result is compared only when the conversion reports success.
        float value = 42.0f;
        EXPECT_EQ(ParseFloat(c.text, &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // The table's comparison cannot tell -0 from 0, so the sign bit of the result is checked here.
    float negativeZero = 1.0f;
    ASSERT_TRUE(ParseFloat("-0.0000", &negativeZero));
    EXPECT_TRUE(std::signbit(negativeZero));

    struct IntCase {
        const char* text;
        bool ok;
        std::int32_t value;
    };
    // Limits are those of a 32-bit int: 2147483647 converts, one beyond either end fails.
    const IntCase ints[] = {
        {"2", true, 2},
        {" -3", true, -3},
        {"12abc", true, 12},
        {"2\r", true, 2},
        {"", false, 0},
        {"x1", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"2147483647", true, 2147483647},
    };
    for (const IntCase& c : ints) {
        std::int32_t value = 42;
        EXPECT_EQ(ParseInt(c.text, &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// Index 1 is the first element and -1 the last; 0, anything past either end, or -2147483648 gives
// OutOfRange, while text that is no int32 gives BadNumber.
TEST(TextHelpers, ElementAtCountsFromOneOrFromTheEnd) {
    const std::vector<int> list = {10, 20, 30};
    struct Case {
        const char* index;
        ElementResult result;
        int value;
    };
    const Case cases[] = {
        {"1", ElementResult::Found, 10},      {"3", ElementResult::Found, 30},
        {"-1", ElementResult::Found, 30},     {"-3", ElementResult::Found, 10},
        {"0", ElementResult::OutOfRange, 0},  {"4", ElementResult::OutOfRange, 0},
        {"-4", ElementResult::OutOfRange, 0}, {"-2147483648", ElementResult::OutOfRange, 0},
        {"", ElementResult::BadNumber, 0},    {"9999999999", ElementResult::BadNumber, 0},
    };
    for (const Case& c : cases) {
        int value = -1;
        EXPECT_EQ(ElementAt(list, c.index, &value), c.result) << c.index;
        // When the result is anything but Found, the output keeps its earlier value of -1.
        EXPECT_EQ(value, c.result == ElementResult::Found ? c.value : -1) << c.index;
    }
}
