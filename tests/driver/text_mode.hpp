// Line ends as Windows text mode and a terminal write them.
#pragma once

#include <string>
#include <string_view>

namespace paros_test {

// `text` with each line feed written as CR LF, as a Windows stream in text mode writes it, and
// as a terminal shows what a program writes.
inline std::string crlf_line_ends(std::string_view text)
{
    std::string written;
    for (const char c : text) {
        if (c == '\n')
            written += '\r';
        written += c;
    }
    return written;
}

} // namespace paros_test
