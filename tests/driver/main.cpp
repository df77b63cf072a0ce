// End-to-end tests of paros, run against whatever command the command line names.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "target.hpp"

namespace paros_test {

namespace {

Target configured;

const std::string usage =
    "usage: paros_e2e [gtest options] [--windows] [--libcxx] [--qemu] [--sanitized] [--random-inputs=N] "
    "[--seed=N] [--] COMMAND [ARG...]\n"
    "  COMMAND  the program under test, or a launcher followed by it\n"
    "  --windows  the program was built for Windows: expect its text mode on input and error\n"
    "  --libcxx  the program was built against libc++, which gathers a number's digits as text\n"
    "  --qemu  the program runs under qemu-user, whose own address space varies from run to run\n"
    "  --sanitized  the program was built with sanitizers, whose shadow memory dwarfs its own\n"
    "  --random-inputs=N  how many generated inputs the differential test runs, at least 1 (" +
    std::to_string(default_random_inputs) +
    ")\n"
    "  --seed=N  the seed of the first of them (1)\n"
    "or: paros_e2e --print-texts, every text that the program writes, one a line after its name and a tab\n";

// What is wrong with the command line, or nothing.
std::string parse_options(int argc, char** argv)
{
    configured.driver = argv[0];
    int at = 1;
    for (; at < argc; ++at) {
        const std::string_view arg = argv[at];
        if (arg == "--") {
            ++at;
            break;
        }
        if (arg == "--windows")
            configured.windows = true;
        else if (arg == "--libcxx")
            configured.libcxx = true;
        else if (arg == "--qemu")
            configured.qemu = true;
        else if (arg == "--sanitized")
            configured.sanitized = true;
        else if (arg.starts_with("--random-inputs="))
            configured.random_inputs = std::stoi(std::string(arg.substr(16)));
        else if (arg.starts_with("--seed="))
            configured.seed = static_cast<std::uint32_t>(std::stoul(std::string(arg.substr(7))));
        else if (arg.starts_with("--"))
            return "no such option: " + std::string(arg);
        else
            break;
    }
    configured.command.assign(argv + at, argv + argc);
    if (configured.random_inputs < 1)
        return "--random-inputs must be at least 1, or the differential test checks nothing";
    if (configured.command.empty() && !GTEST_FLAG_GET(list_tests))
        return "no program to test";
    return "";
}

std::string parse(int argc, char** argv)
{
    try {
        return parse_options(argc, argv);
    } catch (const std::logic_error&) { // a number that std::stoi or std::stoul cannot take
        return "--random-inputs and --seed take a whole number";
    }
}

} // namespace

const Target& target()
{
    return configured;
}

std::string why_no_terminal()
{
    if (configured.windows)
        return "wine does not present a pseudo-terminal to a Windows program as its console";
    return why_no_pseudo_terminal();
}

Command limited(std::string_view limit, std::size_t value)
{
    Command command = {"prlimit", std::string(limit) + "=" + std::to_string(value), "--"};
    command.insert(command.end(), configured.command.begin(), configured.command.end());
    return command;
}

std::string as_written(std::string_view text)
{
    return configured.windows ? crlf_line_ends(text) : std::string(text);
}

Outcome expected(std::string_view listing, Failure failure)
{
    return whole_run(listing, failure, configured.windows);
}

} // namespace paros_test

int main(int argc, char** argv)
{
    // The texts that the docs must hold, one a line after its name, for the check of the docs.
    if (argc == 2 && std::string_view(argv[1]) == "--print-texts") {
        for (const auto& [name, text] : paros_test::every_text())
            std::cout << name << '\t' << text << '\n';
        return std::cout.flush() ? 0 : 1;
    }
    testing::InitGoogleTest(&argc, argv);
    if (const std::string wrong = paros_test::parse(argc, argv); !wrong.empty()) {
        std::cerr << "paros_e2e: " << wrong << '\n' << paros_test::usage;
        return 2;
    }
    // A program that stops reading early closes its input; the driver must not die of that.
    if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
        std::perror("paros_e2e: SIGPIPE");
        return 2;
    }
    const int failed = RUN_ALL_TESTS();
    const testing::UnitTest& tests = *testing::UnitTest::GetInstance();
    // A filter that selects nothing checks nothing: that is no pass.
    if (tests.test_to_run_count() == 0 && !GTEST_FLAG_GET(list_tests)) {
        std::cerr << "paros_e2e: no test matches --gtest_filter=" << GTEST_FLAG_GET(filter) << '\n';
        return 1;
    }
    // A run whose every test skipped itself did not pass: CTest shows it as skipped.
    if (failed == 0 && tests.skipped_test_count() == tests.test_to_run_count())
        return paros_test::all_skipped;
    return failed;
}
