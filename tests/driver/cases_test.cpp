// Whole runs on inputs written by hand: every byte of both output streams and the exit status.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "process.hpp"
#include "target.hpp"
#include "text_mode.hpp"
#include "transcript.hpp"

namespace paros_test {

namespace {

using namespace std::literals;

struct Case {
    const char* name;
    std::string_view input;
    std::string out;
    int status;
    std::string_view err; // as written on Linux; see as_written()
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name << ' ' << escaped(c.input);
}

const std::string worked_example_crlf = windows_text(worked_example);

const Case cases[] = {
    // The numbers themselves.
    {"worked_example", worked_example, dialogue + std::string(worked_listing), 0, ""},
    {"all_odd", "1\n3\n5\n7\n9\n11\n-1\n-3\n2147483647\n-2147483647\n", dialogue, 0, ""},
    {"zero_and_negatives", "0 -4 -3 -1 -6 -0 7 -2 -9 -8\n", dialogue + "0,-4,-6,0,-2,-8,", 0, ""},
    {"duplicates_in_input_order", "6 6 1 6 2 2 1 6 2 6\n", dialogue + "6,6,6,2,2,6,2,6,", 0, ""},
    {"both_limits", "-2147483648 2147483647 2147483646 -2147483647 1 1 1 1 1 1\n", dialogue + "-2147483648,2147483646,",
     0, ""},
    {"signs_and_leading_zeros",
     "+8 007 012 -012 +0 -000 00000000000000000000002147483647 "
     "-00000000000000000002147483648 0009 +10\n",
     dialogue + "8,12,-12,0,0,-2147483648,10,", 0, ""},

    // Separators and line ends.
    {"every_white_space_byte", " \t\n\v\f\r2\t4\n6\v8\f10\r12 14\n\n\t \r\n16\f\v\r18 \t20\n",
     dialogue + "2,4,6,8,10,12,14,16,18,20,", 0, ""},
    {"crlf_line_ends", worked_example_crlf, dialogue + std::string(worked_listing), 0, ""},
    {"last_number_ends_the_input", "1 3 5 7 9 11 13 15 17 -20", dialogue + "-20,", 0, ""},
    {"more_than_ten_numbers", "2 4 6 8 10 12 14 16 18 20\n22 24\nnot a number\n",
     dialogue + "2,4,6,8,10,12,14,16,18,20,", 0, ""},

    // A read that fails: what it read before stays, and nothing after it is read.
    {"junk_after_a_number", "12abc\n14\n", dialogue + "12,", 1, "\nhiba: j(2) nem ervenyes egesz szam\n"},
    {"hexadecimal", "0x1A\n2\n", dialogue + "0,", 1, "\nhiba: j(2) nem ervenyes egesz szam\n"},
    {"decimal_point", "4.5\n6\n", dialogue + "4,", 1, "\nhiba: j(2) nem ervenyes egesz szam\n"},
    {"digit_grouping", "1,000\n2\n", dialogue, 1, "\nhiba: j(2) nem ervenyes egesz szam\n"},
    {"minus_at_end_of_line", "2\n-\n4\n", dialogue + "2,", 1, "\nhiba: j(2) nem ervenyes egesz szam\n"},
    {"blank_after_sign", "2 4 - 6\n", dialogue + "2,4,", 1, "\nhiba: j(3) nem ervenyes egesz szam\n"},
    {"two_signs", "+-6\n", dialogue, 1, "\nhiba: j(1) nem ervenyes egesz szam\n"},
    {"non_ascii_space", "2 \xC2\xA0 4\n", dialogue + "2,", 1, "\nhiba: j(2) nem ervenyes egesz szam\n"},
    {"nul_byte", "2 4\0 6\n"sv, dialogue + "2,4,", 1, "\nhiba: j(3) nem ervenyes egesz szam\n"},
    {"one_past_the_largest", "2 4 2147483648 6\n", dialogue + "2,4,", 1, "\nhiba: j(3) nem ervenyes egesz szam\n"},
    // The failed read must not leave the nearest limit behind: -2147483648 is even.
    {"one_past_the_smallest", "8 -2147483649 6\n", dialogue + "8,", 1, "\nhiba: j(2) nem ervenyes egesz szam\n"},
    {"long_digit_run", "6 -99999999999999999999999999999999999999 4\n", dialogue + "6,", 1,
     "\nhiba: j(2) nem ervenyes egesz szam\n"},
    {"out_of_range_at_end_of_input", "2 4 2147483648", dialogue + "2,4,", 1, "\nhiba: j(3) nem ervenyes egesz szam\n"},

    // Input that ends too early.
    {"no_input", "", dialogue, 1, "\nhiba: a bemenet veget ert a j(1) elott\n"},
    {"only_white_space", "\n \t\r\n", dialogue, 1, "\nhiba: a bemenet veget ert a j(1) elott\n"},
    {"three_numbers", "2\n3\n4\n", dialogue + "2,4,", 1, "\nhiba: a bemenet veget ert a j(4) elott\n"},
    {"nine_numbers_ending_the_input", "2 4 6 8 10 12 14 16 18", dialogue + "2,4,6,8,10,12,14,16,18,", 1,
     "\nhiba: a bemenet veget ert a j(10) elott\n"},
    {"sign_ending_the_input", "2 -", dialogue + "2,", 1, "\nhiba: a bemenet veget ert a j(2) elott\n"},
};

class Cases : public testing::TestWithParam<Case> {};

TEST_P(Cases, WholeRun)
{
    const Case& c = GetParam();
    const Outcome expected{c.out, as_written(c.err), exited(c.status)};
    EXPECT_EQ(run(target().command, c.input), expected);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Cases, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& param) { return param.param.name; });

// Byte 0x1A, Ctrl-Z, is no white space, but Windows text mode reads it as the end of input.
TEST(Cases, CtrlZ)
{
    const Outcome outcome = run(target().command, "2 4\x1A 6 8 10 12 14 16 18 20\n");
    if (target().windows)
        EXPECT_EQ(outcome,
                  (Outcome{dialogue + "2,4,", as_written("\nhiba: a bemenet veget ert a j(3) elott\n"), exited(1)}));
    else
        EXPECT_EQ(outcome, (Outcome{dialogue + "2,4,", "\nhiba: j(3) nem ervenyes egesz szam\n", exited(1)}));
}

} // namespace

} // namespace paros_test
