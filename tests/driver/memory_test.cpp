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
// ones, or why there is none: the program cannot do that even under `largest_limit`, or a run did
// not end. It depends on the build, the C library and the kernel, so each machine finds its own.
struct Limit {
    std::optional<std::size_t> bytes;
    std::string why_none;
};

Limit smallest_limit(std::string_view limit)
{
    constexpr std::size_t page = 4 * kib;
    const Outcome success = expected("2,4,6,8,10,");
    std::string hung;
    const auto succeeds = [&](std::size_t bytes) {
        const Outcome outcome = run(limited(limit, bytes), "1 2 3 4 5 6 7 8 9 10\n");
        if (outcome.status.kind == Status::Kind::timed_out && hung.empty())
            hung = "the program did not end within " + std::to_string(run_timeout.count()) + " s under prlimit " +
                   std::string(limit) + "=" + std::to_string(bytes);
        return outcome == success;
    };
    if (!succeeds(largest_limit))
        return {std::nullopt, hung.empty() ? "the program does not run under prlimit " + std::string(limit) + " of " +
                                                 std::to_string(largest_limit / mib) + " MiB"
                                           : hung};
    std::size_t fails = 0;
    std::size_t works = largest_limit;
    while (works - fails > page && hung.empty()) {
        const std::size_t middle = (fails + works) / 2 / page * page;
        (succeeds(middle) ? works : fails) = middle;
    }
    // A run that hangs is a fault, not a limit that is too small.
    if (!hung.empty())
        return {std::nullopt, hung};
    return {works, ""};
}

// Records, where no limit was `found`, why: under a sanitizer, whose shadow memory, or under wine,
// whose reserved address space, dwarf the program's own, as a skip; anywhere else, as a failure,
// for there it is a fault of the program.
void require(const Limit& found)
{
    if (found.bytes)
        return;
    if (target().sanitized || target().windows)
        GTEST_SKIP() << found.why_none << ", as under a sanitizer or wine";
    FAIL() << found.why_none;
}

// Under qemu-user, a limit holds qemu-user's own memory, its translated code and its heap, which
// dwarf the program's; and qemu-user 7.2 hangs, heeding no SIGTERM, where an allocation of its own
// fails near the limit.
constexpr std::string_view under_qemu = "under qemu-user a limit holds qemu-user's own memory, which dwarfs the "
                                        "program's, and qemu-user 7.2 hangs where an allocation of its own fails";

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
    static void SetUpTestSuite()
    {
        if (!target().qemu)
            data_limit = smallest_limit("--data");
    }
    static inline Limit data_limit;
};

TEST_P(ScarceMemory, FailureUnderTheDataLimitOfASuccess)
{
    if (target().qemu)
        GTEST_SKIP() << under_qemu;
    require(data_limit);
    if (!data_limit.bytes)
        return;
    const Starved& starved = GetParam();
    EXPECT_EQ(run(limited("--data", *data_limit.bytes + 8 * kib), starved.input, starved.streams),
              expected(starved.listing, starved.failure));
}

INSTANTIATE_TEST_SUITE_P(Inputs, ScarceMemory, testing::ValuesIn(starved_inputs),
                         [](const testing::TestParamInfo<Starved>& param) { return param.param.name; });

// 16 MiB of leading zeros before the second number, and before the tenth, whose message is the
// longest, under an address space a few MiB larger than ten short numbers need. libc++ gathers
// the digits as text and runs out; libstdc++ takes them one by one and reads on.
TEST(ScarceMemory, LongRunOfLeadingZeros)
{
    if (target().qemu)
        GTEST_SKIP() << under_qemu;
    const Limit address_space = smallest_limit("--as");
    require(address_space);
    if (!address_space.bytes)
        return;
    const std::string zeros(16 * mib, '0');
    const struct {
        int k;
        std::string input;
        std::string listed_before;
    } runs[] = {
        {2, "8 " + zeros + "2 3 4 5 6 7 8 9 10\n", "8,"},
        {10, "8 2 3 4 5 6 7 8 9 " + zeros + "10\n", "8,2,4,6,8,"},
    };
    for (const auto& zeros_before : runs) {
        SCOPED_TRACE("the zeros before j(" + std::to_string(zeros_before.k) + ")");
        const Descriptor file = file_holding(zeros_before.input);
        const Outcome outcome = run(limited("--as", *address_space.bytes + 4 * mib), "", {.in = file.get()});
        if (target().libcxx)
            EXPECT_EQ(outcome, expected(zeros_before.listed_before, no_memory_for(zeros_before.k)));
        else
            EXPECT_EQ(outcome, expected("8,2,4,6,8,10,"));
    }
}

} // namespace

} // namespace paros_test
