// Input that cannot be read, from the start or right after some digits, and input that the
// program leaves for whoever reads next.
#include <array>
#include <chrono>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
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

const std::string unreadable = "\nhiba: a bemenet nem olvashato\n";

TEST(UnreadableInput, Directory)
{
    const Descriptor folder(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_GE(folder.get(), 0);
    EXPECT_EQ(run(target().command, "", {.in = folder.get()}), (Outcome{dialogue, as_written(unreadable), exited(1)}));
}

TEST(UnreadableInput, Closed)
{
    EXPECT_EQ(run(target().command, "", {.in = closed}), (Outcome{dialogue, as_written(unreadable), exited(1)}));
}

// A connection on which the peer has sent `bytes` and then reset it, so that a read after them
// fails; -1 if it could not be made.
int connection_reset_after(std::string_view bytes)
{
    const Descriptor listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    auto* const generic = reinterpret_cast<sockaddr*>(&address);
    if (listener.get() < 0 || bind(listener.get(), generic, length) != 0 || listen(listener.get(), 1) != 0 ||
        getsockname(listener.get(), generic, &length) != 0)
        return -1;
    Descriptor peer(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (peer.get() < 0 || connect(peer.get(), generic, length) != 0)
        return -1;
    Descriptor connection(accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    const linger abort_on_close{1, 0};
    if (connection.get() < 0 || send(peer.get(), bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) ||
        setsockopt(peer.get(), SOL_SOCKET, SO_LINGER, &abort_on_close, sizeof abort_on_close) != 0)
        return -1;
    peer.reset(); // with no time to linger, closing resets the connection
    return connection.release();
}

// Whether process `pid` waits in a read of its standard input, as Linux shows it in /proc.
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
    RawTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        std::array<char, 64> name{};
        if (master_.get() < 0 || grantpt(master_.get()) != 0 || unlockpt(master_.get()) != 0 ||
            ptsname_r(master_.get(), name.data(), name.size()) != 0)
            return;
        terminal_.reset(open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC));
        termios mode{};
        if (terminal_.get() < 0 || tcgetattr(terminal_.get(), &mode) != 0)
            return;
        cfmakeraw(&mode);
        raw_ = tcsetattr(terminal_.get(), TCSANOW, &mode) == 0;
    }

    [[nodiscard]] bool ready() const { return raw_; }
    [[nodiscard]] int terminal() const { return terminal_.get(); }
    [[nodiscard]] bool type(std::string_view bytes) const
    {
        return write(master_.get(), bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    void hang_up() { master_.reset(); }

private:
    Descriptor master_;
    Descriptor terminal_{-1};
    bool raw_ = false;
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
    const Descriptor connection(connection_reset_after(input.sent));
    ASSERT_GE(connection.get(), 0);
    EXPECT_EQ(run(target().command, "", {.in = connection.get()}),
              (Outcome{dialogue + input.listing, as_written(unreadable), exited(1)}));
}

// The terminal hangs up while the program waits to see whether the digits go on. As it is not
// the program's controlling terminal, no SIGHUP comes with the hang-up. Only a read that waits
// at the hang-up fails; one that starts after it finds the end of the input.
TEST_P(UnreadableInput, TerminalHangsUpAfterDigits)
{
    if (target().windows)
        GTEST_SKIP() << "wine does not present a pseudo-terminal to a Windows program as its console";
    const CutShort& input = GetParam();
    RawTerminal terminal;
    ASSERT_TRUE(terminal.ready());
    // Typed before the program starts, all of it comes with the program's first read.
    ASSERT_TRUE(terminal.type(input.sent));

    Dialogue program(target().command, terminal.terminal());
    ASSERT_TRUE(program.await(first_prompts(input.cut)));
    ASSERT_TRUE(comes_to_wait_for_input(program.pid()));
    terminal.hang_up();
    EXPECT_EQ(program.finish(), exited(1));
    EXPECT_EQ(program.written(), dialogue + input.listing + unreadable);
}

INSTANTIATE_TEST_SUITE_P(CutShort, UnreadableInput, testing::ValuesIn(cuts),
                         [](const testing::TestParamInfo<CutShort>& param) { return param.param.name; });

// A failure beyond the delimiter that ends the tenth number is never met: that is a success.
TEST(UnreadableInput, ConnectionResetAfterTheTenthNumberEnded)
{
    const Descriptor connection(connection_reset_after("1 2 3 4 5 6 7 8 9 10 "));
    ASSERT_GE(connection.get(), 0);
    EXPECT_EQ(run(target().command, "", {.in = connection.get()}), (Outcome{dialogue + "2,4,6,8,10,", "", exited(0)}));
}

struct Rest {
    const char* name;
    std::string_view input;
    Outcome outcome; // of paros and then cat reading the same file, with the status of paros
};

void PrintTo(const Rest& rest, std::ostream* os)
{
    *os << rest.name << ' ' << escaped(rest.input);
}

const Rest rests[] = {
    {"after_the_tenth_number", "1 2 3 4 5 6 7 8 9 10 11 12 13\n", {dialogue + "2,4,6,8,10, 11 12 13\n", "", exited(0)}},
    {"from_a_character_that_is_no_digit",
     "6 7x8 9\n",
     {dialogue + "6,x8 9\n", "\nhiba: j(3) nem ervenyes egesz szam\n", exited(1)}},
    {"after_a_sign_on_its_own", "6 +-8\n", {dialogue + "6,-8\n", "\nhiba: j(2) nem ervenyes egesz szam\n", exited(1)}},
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
    const Descriptor file(file_holding(rest.input));
    ASSERT_GE(file.get(), 0);
    Command then_cat = {"sh", "-c", "\"$@\"; status=$?; cat; exit $status", "sh"};
    then_cat.insert(then_cat.end(), target().command.begin(), target().command.end());
    EXPECT_EQ(run(then_cat, "", {.in = file.get()}), rest.outcome);
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadInput, testing::ValuesIn(rests),
                         [](const testing::TestParamInfo<Rest>& param) { return param.param.name; });

} // namespace

} // namespace paros_test
