// Standard output that cannot be written: the run must not be reported as a success.
#include <algorithm>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "process.hpp"
#include "target.hpp"

namespace paros_test {

namespace {

class UnwritableOutput : public testing::Test {
protected:
    Outcome run_into(int fd, std::string_view input) { return run(target().command, input, fd); }
};

TEST_F(UnwritableOutput, FullDevice)
{
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    EXPECT_EQ(run_into(full, "4\n7\n-2\n0\n13\n8\n8\n5\n10\n3\n"),
              (Outcome{"", as_written("\nhiba: a kimenet nem irhato\n"), exited(1)}));
    close(full);
}

// The first prompt is already lost when the third number turns out bad: reading went on.
TEST_F(UnwritableOutput, FullDeviceAndBadInput)
{
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    EXPECT_EQ(run_into(full, "2\n4\nhat\n8\n"),
              (Outcome{"", as_written("\nhiba: j(3) nem ervenyes egesz szam\n\nhiba: a kimenet nem irhato\n"),
                       exited(1)}));
    close(full);
}

// Output that fails only at its very end: the prompts fit under the file size limit, the
// listing does not. Only a flush before the exit status is settled notices that.
TEST_F(UnwritableOutput, FileSizeLimitReachedByTheListing)
{
    const std::string prompts = "j(1) =j(2) =j(3) =j(4) =j(5) =j(6) =j(7) =j(8) =j(9) =j(10) =";
    const std::size_t limit = prompts.size() + 4;
    const int file = memfd_create("paros-stdout", MFD_CLOEXEC);
    ASSERT_GE(file, 0);
    Command limited = {"prlimit", "--fsize=" + std::to_string(limit), "--"};
    limited.insert(limited.end(), target().command.begin(), target().command.end());

    // Ignored, the signal stays ignored in the program, and a write past the limit just fails.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    const Outcome outcome = run(limited, "4\n7\n-2\n0\n13\n8\n8\n5\n10\n3\n", file);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(outcome, (Outcome{"", as_written("\nhiba: a kimenet nem irhato\n"), exited(1)}));

    std::string kept(limit + 1, '\0');
    kept.resize(static_cast<std::size_t>(std::max<ssize_t>(pread(file, kept.data(), kept.size(), 0), 0)));
    EXPECT_EQ(kept, prompts + "a H ");
    close(file);
}

// On Linux a write to a pipe nobody reads raises SIGPIPE, and the program keeps its default.
TEST_F(UnwritableOutput, ClosedPipe)
{
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    close(ends[0]);
    const Outcome outcome = run_into(ends[1], "4\n7\n-2\n0\n13\n8\n8\n5\n10\n3\n");
    close(ends[1]);
    if (target().windows)
        EXPECT_EQ(outcome, (Outcome{"", as_written("\nhiba: a kimenet nem irhato\n"), exited(1)}));
    else
        EXPECT_EQ(outcome, (Outcome{"", "", killed(SIGPIPE)}));
}

} // namespace

} // namespace paros_test
