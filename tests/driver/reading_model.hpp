// An independent account of what paros must do with an input, written from its reading rules
// with no use of iostreams, to check the program against on inputs nobody wrote by hand.
#pragma once

#include <cstddef>
#include <string_view>

#include "process.hpp"

namespace paros_test {

struct Expected {
    Outcome outcome;
    std::size_t taken; // how many bytes of the input the program reads, on Linux
};

// The whole outcome of one run on `input`. With `windows`, standard input is read in Windows
// text mode, where a Ctrl-Z byte ends it, and standard error ends its lines with CR LF.
Expected expected_run(std::string_view input, bool windows);

} // namespace paros_test
