// Whole runs on inputs written by hand: every byte of both output streams and the exit status.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "process.hpp"
#include "target.hpp"
#include "transcript.hpp"

namespace paros_test {

namespace {

using namespace std::literals;

struct Case {
    const char* name;
    std::string_view input;
    std::string_view listing; // what follows the prompts and the heading
    Failure failure = no_failure;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name << ' ' << escaped(c.input);
}

const std::string worked_example_crlf = crlf_line_ends(worked_example);

const Case cases[] = {
    // The numbers themselves.
    {"worked_example", worked_example, worked_listing},
    {"all_odd", "1\n3\n5\n7\n9\n11\n-1\n-3\n2147483647\n-2147483647\n", ""},
    {"zero_and_negatives", "0 -4 -3 -1 -6 -0 7 -2 -9 -8\n", "0,-4,-6,0,-2,-8,"},
    {"duplicates_in_input_order", "6 6 1 6 2 2 1 6 2 6\n", "6,6,6,2,2,6,2,6,"},
    {"both_limits", "-2147483648 2147483647 2147483646 -2147483647 1 1 1 1 1 1\n", "-2147483648,2147483646,"},
    {"signs_and_leading_zeros",
     "+8 007 012 -012 +0 -000 00000000000000000000002147483647 "
     "-00000000000000000002147483648 0009 +10\n",
     "8,12,-12,0,0,-2147483648,10,"},

    // Separators and line ends.
    {"every_white_space_byte", " \t\n\v\f\r2\t4\n6\v8\f10\r12 14\n\n\t \r\n16\f\v\r18 \t20\n",
     "2,4,6,8,10,12,14,16,18,20,"},
    {"crlf_line_ends", worked_example_crlf, worked_listing},
    {"last_number_ends_the_input", "1 3 5 7 9 11 13 15 17 -20", "-20,"},
    {"more_than_ten_numbers", "2 4 6 8 10 12 14 16 18 20\n22 24\nnot a number\n", "2,4,6,8,10,12,14,16,18,20,"},

    // A read that fails: what it read before stays, and nothing after it is read.
    {"junk_after_a_number", "12abc\n14\n", "12,", invalid(2)},
    {"hexadecimal", "0x1A\n2\n", "0,", invalid(2)},
    {"decimal_point", "4.5\n6\n", "4,", invalid(2)},
    {"digit_grouping", "1,000\n2\n", "", invalid(2)},
    {"minus_at_end_of_line", "2\n-\n4\n", "2,", invalid(2)},
    {"blank_after_sign", "2 4 - 6\n", "2,4,", invalid(3)},
    {"two_signs", "+-6\n", "", invalid(1)},
    {"non_ascii_space", "2 \xC2\xA0 4\n", "2,", invalid(2)},
    {"nul_byte", "2 4\0 6\n"sv, "2,4,", invalid(3)},
    {"one_past_the_largest", "2 4 2147483648 6\n", "2,4,", invalid(3)},
    // The failed read must not leave the nearest limit behind: -2147483648 is even.
    {"one_past_the_smallest", "8 -2147483649 6\n", "8,", invalid(2)},
    {"long_digit_run", "6 -99999999999999999999999999999999999999 4\n", "6,", invalid(2)},
    {"out_of_range_at_end_of_input", "2 4 2147483648", "2,4,", invalid(3)},

    // Input that ends too early.
    {"no_input", "", "", input_ended_before(1)},
    {"only_white_space", "\n \t\r\n", "", input_ended_before(1)},
    {"three_numbers", "2\n3\n4\n", "2,4,", input_ended_before(4)},
    {"nine_numbers_ending_the_input", "2 4 6 8 10 12 14 16 18", "2,4,6,8,10,12,14,16,18,", input_ended_before(10)},
    {"sign_ending_the_input", "2 -", "2,", input_ended_before(2)},
};

class Cases : public testing::TestWithParam<Case> {};

TEST_P(Cases, WholeRun)
{
    const Case& c = GetParam();
    EXPECT_EQ(run(target().command, c.input), expected(c.listing, c.failure));
}

INSTANTIATE_TEST_SUITE_P(Inputs, Cases, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& param) { return param.param.name; });

// Byte 0x1A, Ctrl-Z, is no white space, but Windows text mode reads it as the end of input.
TEST(Cases, CtrlZ)
{
    EXPECT_EQ(run(target().command, "2 4\x1A 6 8 10 12 14 16 18 20\n"),
              expected("2,4,", target().windows ? input_ended_before(3) : invalid(3)));
}

} // namespace

} // namespace paros_test
