// Runs under a limit on the program's memory, set by prlimit. A failure must need no memory
// that a success did not, and a lack of memory must be named as such.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "descriptor.hpp"
#include "process.hpp"
#include "target.hpp"
#include "transcript.hpp"

namespace paros_test {

namespace {

constexpr std::size_t kib = 1024;
constexpr std::size_t mib = 1024 * kib;
constexpr std::size_t largest_limit = 256 * mib;

// The smallest limit, to the page, under which the program reads ten numbers and lists the even
// ones. It depends on the build, the C library and the kernel, so each machine finds its own.
// None if the program cannot do that even under `largest_limit`: a sanitizer's shadow memory, or the
// address space that wine reserves for a Windows program, needs far more.
std::optional<std::size_t> smallest_limit(std::string_view limit)
{
    constexpr std::size_t page = 4 * kib;
    const Outcome success = expected("2,4,6,8,10,");
    const auto succeeds = [&](std::size_t bytes) {
        return run(limited(limit, bytes), "1 2 3 4 5 6 7 8 9 10\n") == success;
    };
    if (!succeeds(largest_limit))
        return std::nullopt;
    std::size_t fails = 0;
    std::size_t works = largest_limit;
    while (works - fails > page) {
        const std::size_t middle = (fails + works) / 2 / page * page;
        (succeeds(middle) ? works : fails) = middle;
    }
    return works;
}

std::string no_limit_found(std::string_view limit)
{
    return "the program does not run under prlimit " + std::string(limit) + " of " +
           std::to_string(largest_limit / mib) + " MiB, as under a sanitizer or, for an address space, under wine";
}

// Input whose first failed read comes first to the program, under the smallest data limit at
// which ten numbers succeed, and a little more.
struct Starved {
    const char* name;
    std::string_view input;
    Streams streams;
    std::string_view listing;
    Failure failure;
};

void PrintTo(const Starved& starved, std::ostream* os)
{
    *os << starved.name << ' ' << escaped(starved.input);
}

const Starved starved_inputs[] = {
    {"bad_third_number", "2 4 x", {}, "2,4,", invalid(3)},
    {"no_input", "", {}, "", input_ended_before(1)},
    {"closed_input", "", {.in = closed}, "", unreadable},
};

class ScarceMemory : public testing::TestWithParam<Starved> {
protected:
    static void SetUpTestSuite() { data_limit = smallest_limit("--data"); }
    static inline std::optional<std::size_t> data_limit;
};

TEST_P(ScarceMemory, FailureUnderTheDataLimitOfASuccess)
{
    if (!data_limit)
        GTEST_SKIP() << no_limit_found("--data");
    const Starved& starved = GetParam();
    EXPECT_EQ(run(limited("--data", *data_limit + 8 * kib), starved.input, starved.streams),
              expected(starved.listing, starved.failure));
}

INSTANTIATE_TEST_SUITE_P(Inputs, ScarceMemory, testing::ValuesIn(starved_inputs),
                         [](const testing::TestParamInfo<Starved>& param) { return param.param.name; });

// 16 MiB of leading zeros before the second number, under an address space a few MiB larger
// than ten short numbers need. libc++ gathers the digits as text and runs out; libstdc++ takes
// them one by one and reads on.
TEST(ScarceMemory, LongRunOfLeadingZeros)
{
    if (target().qemu)
        GTEST_SKIP() << "qemu-user places its own memory at random, so no address space limit lets every success "
                        "run, nor a few MiB more than it only the program's own needs";
    const std::optional<std::size_t> address_space = smallest_limit("--as");
    if (!address_space)
        GTEST_SKIP() << no_limit_found("--as");
    const Descriptor file = file_holding("8 " + std::string(16 * mib, '0') + "2 3 4 5 6 7 8 9 10\n");
    const Outcome outcome = run(limited("--as", *address_space + 4 * mib), "", {.in = file.get()});
    if (target().libcxx)
        EXPECT_EQ(outcome, expected("8,", no_memory_for(2)));
    else
        EXPECT_EQ(outcome, expected("8,2,4,6,8,10,"));
}

} // namespace

} // namespace paros_test
