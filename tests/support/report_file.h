// What the Win32 test programs and test builds share for writing their line-based report files.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace report_file {

// The text with backslash, CR, LF and tab written as escapes, so that it stays on one line.
inline std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default: out += c; break;
        }
    }
    return out;
}

// The open report file; report() writes to it and flushes at once, so that a program that
// is killed leaves every line it wrote.
inline std::FILE* gReport = nullptr;

inline void report(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::vfprintf(gReport, format, args);
    va_end(args);
    std::fflush(gReport);
}

}  // namespace report_file
