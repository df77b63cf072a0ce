// The program under test and the platform it was built for, as the driver was told.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "process.hpp"
#include "transcript.hpp"

namespace paros_test {

inline constexpr int default_random_inputs = 3000;

struct Target {
    Command command;        // the program, with any launcher in front
    bool windows = false;   // built for Windows, where text mode shapes standard input and error
    bool libcxx = false;    // built against libc++, which gathers a number's digits as text
    bool qemu = false;      // run under qemu-user, whose own address space varies from run to run
    bool sanitized = false; // built with sanitizers, whose shadow memory dwarfs the program's
    int random_inputs = default_random_inputs;
    std::uint32_t seed = 1;
    std::string driver; // this driver, as it was started
};

const Target& target();

// The driver's exit status when every test it ran skipped itself, the SKIP_RETURN_CODE of its
// CTest tests.
inline constexpr int all_skipped = 77;

// Why the program under test cannot be given a terminal here: wine presents none to a Windows
// program as its console, and a build chroot may have no /dev/pts; empty where it can.
std::string why_no_terminal();

// The program under test run by prlimit, with the resource that the prlimit option `limit`
// names (such as --fsize or --data) limited to `value`.
Command limited(std::string_view limit, std::size_t value);

// `text` as the program puts it on standard error: Windows text mode writes a line feed as
// CR LF.
std::string as_written(std::string_view text);

// The whole outcome of a run of the program under test that lists `listing` and ends with
// `failure`.
Outcome expected(std::string_view listing, Failure failure = no_failure);

} // namespace paros_test
