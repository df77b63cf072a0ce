#pragma once

#include <string>
#include <string_view>

namespace paros_test {

// `text` as a Windows stream in text mode writes it: each line feed becomes CR LF.
inline std::string windows_text(std::string_view text)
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
