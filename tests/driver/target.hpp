// The program under test and the platform it was built for, as the driver was told.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "process.hpp"

namespace paros_test {

struct Target {
    Command command;      // the program, with any launcher in front
    bool windows = false; // built for Windows, where text mode shapes standard input and error
    int random_inputs = 3000;
    std::uint32_t seed = 1;
};

const Target& target();

// The driver's exit status when every test it ran skipped itself, the SKIP_RETURN_CODE of its
// CTest tests.
inline constexpr int all_skipped = 77;

// `text` as the program puts it on standard error: Windows text mode writes a line feed as
// CR LF.
std::string as_written(std::string_view text);

} // namespace paros_test
