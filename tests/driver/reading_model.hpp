// An independent account of what paros must do with an input, written from its reading rules
// with no use of iostreams, to check the program against on inputs nobody wrote by hand.
#pragma once

#include <string_view>

#include "process.hpp"

namespace paros_test {

// The whole outcome of one run on `input`. With `windows`, standard input is read in Windows
// text mode, where a Ctrl-Z byte ends it, and standard error ends its lines with CR LF.
Outcome expected_run(std::string_view input, bool windows);

} // namespace paros_test
