// Standard output that cannot be written: the run must not be reported as a success, and every
// message must still reach standard error whole.
#include <array>
#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "descriptor.hpp"
#include "process.hpp"
#include "target.hpp"
#include "transcript.hpp"

namespace paros_test {

namespace {

struct Lost {
    const char* name;
    std::string_view input;
    Failure failure; // of a read, whose message comes before the one for the output
};

void PrintTo(const Lost& lost, std::ostream* os)
{
    *os << lost.name << ' ' << escaped(lost.input);
}

const Lost losses[] = {
    {"worked_example", worked_example, no_failure},
    // The first prompt is already lost when the third number turns out bad: reading went on.
    {"bad_third_number", "2\n4\nhat\n8\n", invalid(3)},
    {"input_ending_before_the_tenth", "1 2 3 4 5 6 7 8 9", input_ended_before(10)},
};

// Each write that the peer of the socket `ours` made, as a record of its own, until it closed.
std::vector<std::string> records(const Descriptor& ours)
{
    std::vector<std::string> writes;
    std::array<char, 4096> record{};
    for (ssize_t got = 0; (got = recv(ours.get(), record.data(), record.size(), 0)) != 0;) {
        if (got < 0)
            throw_system_error("recv");
        writes.emplace_back(record.data(), static_cast<std::size_t>(got));
    }
    return writes;
}

class UnwritableOutput : public testing::TestWithParam<Lost> {};

// Standard output on a full device, and standard error on a socket that keeps each write as a
// record of its own, so that a message written in pieces, as on a terminal or in a log that
// other programs write to as well, would show.
TEST_P(UnwritableOutput, FullDevice)
{
    const Lost& lost = GetParam();
    const Descriptor full(open("/dev/full", O_WRONLY | O_CLOEXEC));
    if (!full.is_open() || write(full.get(), "", 1) != -1 || errno != ENOSPC)
        GTEST_SKIP() << "no /dev/full here that fails every write for want of space, as in a build chroot";
    auto [ours, program_end] = socket_pair(SOCK_SEQPACKET);

    const Status status = run(target().command, lost.input, {.out = full.get(), .err = program_end.get()}).status;
    program_end.reset();
    std::vector<std::string> messages;
    if (lost.failure != no_failure)
        messages.push_back(as_written(message(lost.failure)));
    messages.push_back(as_written(unwritable));
    EXPECT_EQ(status, exited(1));
    EXPECT_EQ(records(ours), messages);
}

INSTANTIATE_TEST_SUITE_P(Inputs, UnwritableOutput, testing::ValuesIn(losses),
                         [](const testing::TestParamInfo<Lost>& param) { return param.param.name; });

// Output that fails only at its very end: the prompts fit under the file size limit, the
// listing does not. Only a flush before the exit status is settled notices that.
TEST(UnwritableOutput, FileSizeLimitReachedByTheListing)
{
    constexpr std::size_t heading_written = 4;
    const std::size_t limit = prompts.size() + heading_written;
    const Descriptor file = opened(memfd_create("paros-stdout", MFD_CLOEXEC), "memfd_create");

    // Ignored, the signal stays ignored in the program, and a write past the limit just fails.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_NE(previous, SIG_ERR);
    Outcome outcome = run(limited("--fsize", limit), worked_example, {.out = file.get()});
    EXPECT_NE(std::signal(SIGXFSZ, previous), SIG_ERR);
    outcome.out = contents_of(file);
    EXPECT_EQ(outcome, (Outcome{prompts + heading.substr(0, heading_written), as_written(unwritable), exited(1)}));
}

// On Linux a write to a pipe nobody reads raises SIGPIPE, and the program keeps its default.
// Windows has no such signal: there the write just fails, and the program says so. Nothing
// can be read of what the program wrote.
TEST(UnwritableOutput, ClosedPipe)
{
    Pipe pipe = make_pipe();
    pipe.read.reset();
    const Outcome outcome = run(target().command, worked_example, {.out = pipe.write.get()});
    const bool windows = target().windows;
    EXPECT_EQ(outcome.status, windows ? exited(1) : killed(SIGPIPE));
    EXPECT_EQ(outcome.err, windows ? as_written(unwritable) : "");
}

// A parent may leave SIGPIPE ignored, as systemd does for its services, and the program keeps
// that: the write then just fails, as on Windows, and the program says so.
TEST(UnwritableOutput, ClosedPipeWithSigpipeIgnored)
{
    Pipe pipe = make_pipe();
    pipe.read.reset();
    Command ignoring = {"sh", "-c", "trap '' PIPE && exec \"$@\"", "sh"};
    ignoring.insert(ignoring.end(), target().command.begin(), target().command.end());
    const Outcome outcome = run(ignoring, worked_example, {.out = pipe.write.get()});
    EXPECT_EQ(outcome.status, exited(1));
    EXPECT_EQ(outcome.err, as_written(unwritable));
}

} // namespace

} // namespace paros_test
