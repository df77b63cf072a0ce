// Generated inputs, each run through the program and through the reading model: both must agree
// on every byte, on the exit status and on what stays unread.
#include <algorithm>
#include <array>
#include <cctype>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "descriptor.hpp"
#include "process.hpp"
#include "reading_model.hpp"
#include "target.hpp"

namespace paros_test {

namespace {

using namespace std::literals;

// The pieces that reading gets wrong most easily.
constexpr std::array numbers = {"0"sv,           "1"sv,           "2"sv,           "-1"sv,          "-2"sv,
                                "+4"sv,          "-0"sv,          "+0"sv,          "2147483647"sv,  "2147483646"sv,
                                "2147483648"sv,  "-2147483648"sv, "-2147483647"sv, "-2147483649"sv, "4294967296"sv,
                                "-4294967298"sv, "9999999999"sv,  "1000000000"sv,  "65536"sv,       "-65535"sv};
constexpr std::array separators = {" "sv, "\t"sv, "\n"sv, "\v"sv, "\f"sv, "\r"sv, "\r\n"sv, "  \n\t"sv};
constexpr std::array junk = {"x"sv,    "0x1A"sv, ","sv,        "."sv, "\0"sv, "\x80"sv, "\xFF"sv, "\xC3\xA9"sv,
                             "\x1A"sv, "abc"sv,  "\xC2\xA0"sv, "-"sv, "+"sv,  "--1"sv,  "+-2"sv,  "e3"sv};

template <std::size_t size>
std::string_view pick(std::mt19937& random, const std::array<std::string_view, size>& pieces)
{
    return pieces[std::uniform_int_distribution<std::size_t>(0, size - 1)(random)];
}

std::string digit_run(std::mt19937& random)
{
    std::uniform_int_distribution<int> digit('0', '9');
    std::string digits(std::uniform_int_distribution<std::size_t>(1, 40)(random), '0');
    std::generate(digits.begin(), digits.end(), [&] { return static_cast<char>(digit(random)); });
    return digits;
}

// One token a person or a careless script might type; mostly numbers, some of them odd ones.
std::string token(std::mt19937& random)
{
    const int kind = std::uniform_int_distribution<int>(0, 99)(random);
    if (kind < 55)
        return std::string(pick(random, numbers));
    if (kind < 70)
        return std::to_string(std::uniform_int_distribution<int>(-1000, 1000)(random));
    if (kind < 78) { // leading zeros, after the sign if there is one
        const std::string_view number = pick(random, numbers);
        const std::size_t sign = number[0] == '-' || number[0] == '+' ? 1 : 0;
        const std::string zeros(std::uniform_int_distribution<std::size_t>(1, 30)(random), '0');
        return std::string(number.substr(0, sign)) + zeros + std::string(number.substr(sign));
    }
    if (kind < 88) {
        // Appended rather than added to a literal: GCC 12 warns of a false overlap (-Wrestrict)
        // in `"-" + std::string` when it optimises.
        std::string digits = kind % 2 == 0 ? "-" : "";
        return digits += digit_run(random);
    }
    return std::string(pick(random, junk));
}

std::string generated_input(std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::string input;
    const int tokens = std::uniform_int_distribution<int>(0, 14)(random);
    for (int t = 0; t < tokens; ++t) {
        // Now and then two tokens touch, so that junk lands right after digits.
        if (t > 0 && std::uniform_int_distribution<int>(0, 9)(random) != 0)
            input += pick(random, separators);
        input += token(random);
    }
    if (std::uniform_int_distribution<int>(0, 3)(random) != 0)
        input += pick(random, separators);
    return input;
}

// `word` as a POSIX shell reads it back: quoted unless it holds only characters that need none.
std::string shell_word(std::string_view word)
{
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
               std::string_view("/._-=+,:@%").find(c) != std::string_view::npos;
    });
    if (plain)
        return std::string(word);
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The command that runs the one generated input `seed` again, as it can be pasted into a shell.
std::string command_repeating(std::uint32_t seed)
{
    std::string command = shell_word(target().driver) + " --gtest_filter=Differential.AgreesWithTheReadingModel";
    if (target().windows)
        command += " --windows";
    command += " --seed=" + std::to_string(seed) + " --random-inputs=1 --";
    for (const std::string& word : target().command) {
        command += ' ';
        command += shell_word(word);
    }
    return command;
}

// Each input comes from a file, so that what the program leaves unread can be checked too: on
// Linux the C library leaves a file's offset just past the last byte the program took.
TEST(Differential, AgreesWithTheReadingModel)
{
    const std::uint32_t first = target().seed;
    for (int index = 0; index < target().random_inputs; ++index) {
        const std::uint32_t seed = first + static_cast<std::uint32_t>(index);
        const std::string input = generated_input(seed);
        const Expected model = expected_run(input, target().windows);
        const Descriptor file = file_holding(input);
        const Outcome outcome = run(target().command, "", {.in = file.get()});
        const std::string rest = rest_of(file);
        const std::string repeat = "input " + escaped(input) + "\n  repeat it alone with: " + command_repeating(seed);
        ASSERT_EQ(outcome, model.outcome) << repeat;
        if (!target().windows) {
            ASSERT_EQ(escaped(rest), escaped(input.substr(model.taken))) << "left unread; " << repeat;
        }
    }
}

} // namespace

} // namespace paros_test
