#include "reading_model.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "transcript.hpp"

namespace paros_test {

namespace {

enum class Read { ok, input_ended, invalid };

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// One number from `input` at `at`: white space skipped, one optional sign, then a whole run
// of decimal digits that must fit a signed 32-bit integer.
Read read_number(std::string_view input, std::size_t& at, std::int64_t& value)
{
    while (at < input.size() && is_space(input[at]))
        ++at;
    if (at == input.size())
        return Read::input_ended;
    const bool negative = input[at] == '-';
    if (negative || input[at] == '+')
        ++at;
    if (at == input.size())
        return Read::input_ended;
    if (!is_digit(input[at]))
        return Read::invalid;

    const std::int64_t limit = negative ? 2147483648 : 2147483647;
    std::int64_t magnitude = 0;
    bool too_large = false;
    for (; at < input.size() && is_digit(input[at]); ++at) {
        magnitude = magnitude * 10 + (input[at] - '0');
        if (magnitude > limit) {
            too_large = true;
            magnitude = limit; // keeps the sum in range however long the run of digits is
        }
    }
    if (too_large)
        return Read::invalid;
    value = negative ? -magnitude : magnitude;
    return Read::ok;
}

} // namespace

Expected expected_run(std::string_view input, bool windows)
{
    if (windows)
        input = input.substr(0, input.find('\x1a')); // text mode reads Ctrl-Z as the end of input

    // Reading stops at the first number that cannot be read: the numbers before it are all
    // that were entered.
    std::vector<std::int64_t> entered;
    Failure failure = no_failure;
    std::size_t at = 0;
    for (int k = 1; k <= 10 && failure == no_failure; ++k) {
        std::int64_t value = 0;
        const Read read = read_number(input, at, value);
        if (read == Read::ok)
            entered.push_back(value);
        else
            failure = read == Read::input_ended ? input_ended_before(k) : invalid(k);
    }
    std::string listing;
    for (const std::int64_t number : entered) {
        if (number % 2 == 0)
            listing += std::to_string(number) + ",";
    }
    return {whole_run(listing, failure, windows), at};
}

} // namespace paros_test
