// objl text helpers: tokens, fields and number conversions of OBJ and MTL lines.
#include "objl/text_helpers.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace objl {
namespace algorithm {

namespace {
constexpr const char* kBlanks = " \t";
}  // namespace

std::string FirstToken(const std::string& line) {
    const std::size_t start = line.find_first_not_of(kBlanks);
    if (start == std::string::npos) {
        return std::string();
    }
    const std::size_t end = line.find_first_of(kBlanks, start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string RestOfLine(const std::string& line) {
    const std::size_t tokenStart = line.find_first_not_of(kBlanks);
    if (tokenStart == std::string::npos) {
        return std::string();
    }
    const std::size_t tokenEnd = line.find_first_of(kBlanks, tokenStart);
    if (tokenEnd == std::string::npos) {
        return std::string();
    }
    const std::size_t start = line.find_first_not_of(kBlanks, tokenEnd);
    if (start == std::string::npos) {
        return std::string();
    }
    const std::size_t last = line.find_last_not_of(kBlanks);
    return line.substr(start, last - start + 1);
}

std::vector<std::string> Split(const std::string& text, char delimiter) {
    std::vector<std::string> fields;
    if (text.empty()) {
        return fields;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = text.find(delimiter, start);
        if (found == std::string::npos) {
            fields.push_back(text.substr(start));
            break;
        }
        fields.push_back(text.substr(start, found - start));
        start = found + 1;
    }
    if (fields.back().empty()) {
        fields.pop_back();
    }
    return fields;
}

std::string TrimLineBreaks(const std::string& text) {
    const std::size_t last = text.find_last_not_of("\r\n");
    if (last == std::string::npos) {
        return text;
    }
    return text.substr(0, last + 1);
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the longest prefix of `text` that forms a decimal floating-point number: an
// optional sign, digits with at most one '.', at least one digit, then an optional exponent
// ('e' or 'E', an optional sign, at least one digit). 0 when no number starts the text.
// Hexadecimal forms, "inf" and "nan" are not decimal numbers.
std::size_t decimalPrefixLength(const char* text) {
    std::size_t i = 0;
    if (text[i] == '+' || text[i] == '-') {
        ++i;
    }
    std::size_t digits = 0;
    while (isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (text[i] == '.') {
        ++i;
        while (isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (text[i] == 'e' || text[i] == 'E') {
        std::size_t j = i + 1;
        if (text[j] == '+' || text[j] == '-') {
            ++j;
        }
        if (isDigit(text[j])) {
            while (isDigit(text[j])) {
                ++j;
            }
            i = j;
        }
    }
    return i;
}

// The smallest magnitude that a double-to-float conversion rounds up to infinity: halfway
// between FLT_MAX and 2^128 (a tie rounds to the even 2^128).
const double kFloatOverflow = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);

}  // namespace

bool ParseFloat(const std::string& text, float* value) {
    const char* begin = text.c_str();
    while (*begin == ' ' || (*begin >= '\t' && *begin <= '\r')) {
        ++begin;
    }
    const std::size_t length = decimalPrefixLength(begin);
    if (length == 0) {
        return false;
    }
    // Only the prefix goes to strtod, so it cannot read on into forms it knows beyond ours.
    const std::string number(begin, length);
    errno = 0;
    const double parsed = std::strtod(number.c_str(), nullptr);
    if (errno == ERANGE) {
        return false;
    }
    // Rounded to float as the conversion would; what it would round to infinity fails.
    const double magnitude = std::fabs(parsed);
    if (magnitude >= kFloatOverflow) {
        return false;
    }
    if (magnitude > static_cast<double>(FLT_MAX)) {
        *value = std::copysign(FLT_MAX, static_cast<float>(parsed > 0 ? 1 : -1));
        return true;
    }
    *value = static_cast<float>(parsed);
    return true;
}

bool ParseInt(const std::string& text, std::int32_t* value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) {
        return false;
    }
    *value = static_cast<std::int32_t>(parsed);
    return true;
}

}  // namespace algorithm
}  // namespace objl
