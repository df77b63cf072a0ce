// What the program writes on standard output whatever its input, and the worked example that
// several tests feed it.
#pragma once

#include <string>
#include <string_view>

namespace paros_test {

// The prompt for the k-th number.
inline std::string prompt(int k)
{
    return "j(" + std::to_string(k) + ") =";
}

// The prompts for the first `count` numbers, when the input is not echoed.
inline std::string first_prompts(int count)
{
    std::string written;
    for (int k = 1; k <= count; ++k)
        written += prompt(k);
    return written;
}

// All ten prompts, with no line break between them when the input is not echoed.
inline const std::string prompts = "j(1) =j(2) =j(3) =j(4) =j(5) =j(6) =j(7) =j(8) =j(9) =j(10) =";
inline const std::string heading = "a H halmaz elemei:";
// Every run writes the prompts and the heading before the listing.
inline const std::string dialogue = prompts + heading;

// One number a line, each line ended by a line feed.
inline constexpr std::string_view worked_example = "4\n7\n-2\n0\n13\n8\n8\n5\n10\n3\n";
inline constexpr std::string_view worked_listing = "4,-2,0,8,8,10,";

} // namespace paros_test
