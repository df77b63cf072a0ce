// Standard error: each message must reach it in one write, so that it arrives whole on a
// terminal or in a log that other programs write to as well.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include "descriptor.hpp"
#include "process.hpp"
#include "target.hpp"

namespace paros_test {

namespace {

// Standard error on a socket that keeps each write as a record of its own, and standard output
// on a full device, so that every run ends with two messages.
std::vector<std::string> writes_to_error(std::string_view input)
{
    std::array<int, 2> ends{};
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends.data()) != 0)
        return {"socketpair failed"};
    const Descriptor ours(ends[0]);
    Descriptor program_end(ends[1]);
    const Descriptor full(open("/dev/full", O_WRONLY | O_CLOEXEC));
    const Outcome outcome = run(target().command, input, {.out = full.get(), .err = program_end.get()});
    program_end.reset();

    std::vector<std::string> writes;
    std::array<char, 4096> record{};
    for (ssize_t got = 0; (got = recv(ours.get(), record.data(), record.size(), 0)) > 0;)
        writes.emplace_back(record.data(), static_cast<std::size_t>(got));
    if (outcome.status != exited(1))
        writes.emplace_back("unexpected status");
    return writes;
}

TEST(Messages, EachInOneWrite)
{
    const std::string unwritable = as_written("\nhiba: a kimenet nem irhato\n");
    EXPECT_EQ(writes_to_error("2\n4\nhat\n"),
              (std::vector<std::string>{as_written("\nhiba: j(3) nem ervenyes egesz szam\n"), unwritable}));
    EXPECT_EQ(writes_to_error("1 2 3 4 5 6 7 8 9"),
              (std::vector<std::string>{as_written("\nhiba: a bemenet veget ert a j(10) elott\n"), unwritable}));
}

} // namespace

} // namespace paros_test
