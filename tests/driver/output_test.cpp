// Standard output that cannot be written: the run must not be reported as a success.
#include <algorithm>
#include <array>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "descriptor.hpp"
#include "process.hpp"
#include "target.hpp"
#include "transcript.hpp"

namespace paros_test {

namespace {

Outcome run_into(const Descriptor& output, std::string_view input)
{
    return run(target().command, input, {.out = output.get()});
}

TEST(UnwritableOutput, FullDevice)
{
    const Descriptor full(open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_GE(full.get(), 0);
    EXPECT_EQ(run_into(full, worked_example), (Outcome{"", as_written("\nhiba: a kimenet nem irhato\n"), exited(1)}));
}

// The first prompt is already lost when the third number turns out bad: reading went on.
TEST(UnwritableOutput, FullDeviceAndBadInput)
{
    const Descriptor full(open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_GE(full.get(), 0);
    EXPECT_EQ(
        run_into(full, "2\n4\nhat\n8\n"),
        (Outcome{"", as_written("\nhiba: j(3) nem ervenyes egesz szam\n\nhiba: a kimenet nem irhato\n"), exited(1)}));
}

// Output that fails only at its very end: the prompts fit under the file size limit, the
// listing does not. Only a flush before the exit status is settled notices that.
TEST(UnwritableOutput, FileSizeLimitReachedByTheListing)
{
    const std::size_t limit = prompts.size() + 4;
    const Descriptor file(memfd_create("paros-stdout", MFD_CLOEXEC));
    ASSERT_GE(file.get(), 0);
    Command limited = {"prlimit", "--fsize=" + std::to_string(limit), "--"};
    limited.insert(limited.end(), target().command.begin(), target().command.end());

    // Ignored, the signal stays ignored in the program, and a write past the limit just fails.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_NE(previous, SIG_ERR);
    const Outcome outcome = run(limited, worked_example, {.out = file.get()});
    EXPECT_NE(std::signal(SIGXFSZ, previous), SIG_ERR);
    EXPECT_EQ(outcome, (Outcome{"", as_written("\nhiba: a kimenet nem irhato\n"), exited(1)}));

    std::string kept(limit + 1, '\0');
    kept.resize(static_cast<std::size_t>(std::max<ssize_t>(pread(file.get(), kept.data(), kept.size(), 0), 0)));
    EXPECT_EQ(kept, prompts + "a H ");
}

// On Linux a write to a pipe nobody reads raises SIGPIPE, and the program keeps its default.
// Windows has no such signal: there the write just fails, and the program says so.
TEST(UnwritableOutput, ClosedPipe)
{
    std::array<int, 2> ends{};
    ASSERT_EQ(pipe2(ends.data(), O_CLOEXEC), 0);
    Descriptor read_end(ends[0]);
    const Descriptor write_end(ends[1]);
    read_end.reset();
    const Outcome outcome = run_into(write_end, worked_example);
    if (target().windows)
        EXPECT_EQ(outcome, (Outcome{"", as_written("\nhiba: a kimenet nem irhato\n"), exited(1)}));
    else
        EXPECT_EQ(outcome, (Outcome{"", "", killed(SIGPIPE)}));
}

} // namespace

} // namespace paros_test
