// Input that cannot be read, from the start or right after some digits, and input that the
// program leaves for whoever reads next.
#include <array>
#include <chrono>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "descriptor.hpp"
#include "process.hpp"
#include "target.hpp"
#include "transcript.hpp"

namespace paros_test {

namespace {

// Standard input that cannot be read at all: a folder, and no descriptor at all.
TEST(UnreadableInput, FromTheStart)
{
    const Descriptor folder = opened(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), "open .");
    for (const int input : {folder.get(), closed}) {
        SCOPED_TRACE(input == closed ? "standard input closed" : "standard input a folder");
        EXPECT_EQ(run(target().command, "", {.in = input}), expected("", unreadable));
    }
}

// A stream socket on which the peer has sent `bytes` and then closed with a byte of ours
// unread. Linux then resets the connection: a read after `bytes` fails with ECONNRESET. A
// socket pair needs no network, so this holds in a sandbox without one.
Descriptor connection_reset_after(std::string_view bytes)
{
    Descriptor connection;
    Descriptor peer;
    std::tie(connection, peer) = socket_pair(SOCK_STREAM);
    if (send(peer.get(), bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) ||
        send(connection.get(), "?", 1, 0) != 1)
        throw_system_error("send");
    peer.reset();
    return connection;
}

// Whether this driver may see which system call process `pid` is in, as Linux shows in /proc
// to whoever may trace the process: a system without it, or one that restricts tracing (Yama's
// ptrace_scope 2 or more, some sandboxes), shows nothing.
bool shows_system_call_of(pid_t pid)
{
    std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
    std::string first;
    return static_cast<bool>(call >> first);
}

// Whether process `pid` waits in a read of its standard input.
bool waits_for_input(pid_t pid)
{
    std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    std::string descriptor;
    call >> number >> descriptor;
    return number == SYS_read && descriptor == "0x0";
}

// Waits until process `pid` waits for input; false if it does not within the run timeout.
bool comes_to_wait_for_input(pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now() + run_timeout;
    while (!waits_for_input(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return waits_for_input(pid);
}

// A pseudo-terminal in raw mode, so that what is typed arrives as it is, with no line end
// needed and no echo, and opened as no process's controlling terminal.
class RawTerminal {
public:
    RawTerminal() : master_(opened(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC), "posix_openpt"))
    {
        std::array<char, 64> name{};
        if (grantpt(master_.get()) != 0 || unlockpt(master_.get()) != 0 ||
            ptsname_r(master_.get(), name.data(), name.size()) != 0)
            throw_system_error("grantpt, unlockpt or ptsname_r");
        terminal_ = opened(open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC), "open the pseudo-terminal");
        termios mode{};
        if (tcgetattr(terminal_.get(), &mode) != 0)
            throw_system_error("tcgetattr");
        cfmakeraw(&mode);
        if (tcsetattr(terminal_.get(), TCSANOW, &mode) != 0)
            throw_system_error("tcsetattr");
    }

    [[nodiscard]] int terminal() const { return terminal_.get(); }
    void type(std::string_view bytes) const
    {
        if (write(master_.get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw_system_error("write to the pseudo-terminal");
    }
    void hang_up() { master_.reset(); }

private:
    Descriptor master_;
    Descriptor terminal_;
};

// Input that fails to be read right after the digits of a number, before anything shows where
// that number ends. The digits taken stand, as they would at the end of the input, but the run
// is no success: the number may have gone on.
struct CutShort {
    const char* name;
    std::string_view sent;
    int cut;             // the number whose digits the failure follows
    std::string listing; // of the numbers read, the cut one with the digits it got
};

void PrintTo(const CutShort& input, std::ostream* os)
{
    *os << input.name << ' ' << escaped(input.sent);
}

const CutShort cuts[] = {
    {"third_number", "2 4 12", 3, "2,4,12,"},
    {"tenth_number", "1 3 5 7 9 11 13 15 17 2", 10, "2,"},
};

class UnreadableInput : public testing::TestWithParam<CutShort> {};

TEST_P(UnreadableInput, ConnectionResetAfterDigits)
{
    const CutShort& input = GetParam();
    const Descriptor connection = connection_reset_after(input.sent);
    EXPECT_EQ(run(target().command, "", {.in = connection.get()}), expected(input.listing, unreadable));
}

// The terminal hangs up while the program waits to see whether the digits go on. As it is not
// the program's controlling terminal, no SIGHUP comes with the hang-up. Only a read that waits
// at the hang-up fails; one that starts after it finds the end of the input.
TEST_P(UnreadableInput, TerminalHangsUpAfterDigits)
{
    if (const std::string why = why_no_terminal(); !why.empty())
        GTEST_SKIP() << why;
    const CutShort& input = GetParam();
    RawTerminal terminal;
    // Typed before the program starts, all of it comes with the program's first read.
    terminal.type(input.sent);

    Dialogue program(target().command, terminal.terminal());
    ASSERT_TRUE(program.await(first_prompts(input.cut)));
    if (!shows_system_call_of(program.pid()))
        GTEST_SKIP() << "this system does not show the driver which system call the program is in "
                        "(/proc/PID/syscall), as where tracing is restricted";
    ASSERT_TRUE(comes_to_wait_for_input(program.pid()));
    terminal.hang_up();
    EXPECT_EQ(program.finish(), exited(1));
    EXPECT_EQ(program.written(), dialogue + input.listing + message(unreadable));
}

INSTANTIATE_TEST_SUITE_P(CutShort, UnreadableInput, testing::ValuesIn(cuts),
                         [](const testing::TestParamInfo<CutShort>& param) { return param.param.name; });

// A failure beyond the delimiter that ends the tenth number is never met: that is a success.
TEST(UnreadableInput, ConnectionResetAfterTheTenthNumberEnded)
{
    const Descriptor connection = connection_reset_after("1 2 3 4 5 6 7 8 9 10 ");
    EXPECT_EQ(run(target().command, "", {.in = connection.get()}), expected("2,4,6,8,10,"));
}

struct Rest {
    const char* name;
    std::string_view input;
    std::string_view listing;
    std::string_view rest; // what cat, reading the file next, writes after the listing
    Failure failure = no_failure;
};

void PrintTo(const Rest& rest, std::ostream* os)
{
    *os << rest.name << ' ' << escaped(rest.input);
}

const Rest rests[] = {
    {"after_the_tenth_number", "1 2 3 4 5 6 7 8 9 10 11 12 13\n", "2,4,6,8,10,", " 11 12 13\n"},
    {"from_a_character_that_is_no_digit", "6 7x8 9\n", "6,", "x8 9\n", invalid(3)},
    {"after_a_sign_on_its_own", "6 +-8\n", "6,", "-8\n", invalid(2)},
};

class UnreadInput : public testing::TestWithParam<Rest> {
protected:
    void SetUp() override
    {
        if (target().windows)
            GTEST_SKIP() << "msvcrt leaves a file's offset where its own buffer got to, not where reading stopped";
    }
};

// As a shell runs `{ paros; cat; } < file`: cat must get exactly what paros did not take.
TEST_P(UnreadInput, NextReaderGetsTheRest)
{
    const Rest& rest = GetParam();
    const Descriptor file = file_holding(rest.input);
    Command then_cat = {"sh", "-c", "\"$@\"; status=$?; cat; exit $status", "sh"};
    then_cat.insert(then_cat.end(), target().command.begin(), target().command.end());
    Outcome paros_then_cat = expected(rest.listing, rest.failure);
    paros_then_cat.out += rest.rest;
    EXPECT_EQ(run(then_cat, "", {.in = file.get()}), paros_then_cat);
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadInput, testing::ValuesIn(rests),
                         [](const testing::TestParamInfo<Rest>& param) { return param.param.name; });

} // namespace

} // namespace paros_test
