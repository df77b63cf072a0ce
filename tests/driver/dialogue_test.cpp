// The dialogue as it happens: each prompt must be out before the program waits for its number.
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include <fcntl.h>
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

// Sends each number of the worked example only once its prompt has arrived, and nothing after
// the tenth: a missing flush times out, and a program that waited for more input would never
// end. A terminal echoes each number with its line end, as CR LF.
void type_number_by_number(Dialogue::Channel channel)
{
    Dialogue program(target().command, channel);
    std::string transcript;
    std::string_view lines = worked_example;
    for (int k = 1; k <= 10; ++k) {
        transcript += prompt(k);
        ASSERT_TRUE(program.await(transcript));
        const std::string number(lines.substr(0, lines.find('\n')));
        lines.remove_prefix(number.size() + 1);
        program.type(number + "\n");
        if (channel == Dialogue::Channel::terminal)
            transcript += number + "\r\n";
    }
    EXPECT_EQ(program.finish(), exited(0));
    EXPECT_EQ(program.written(), transcript + heading + std::string(worked_listing));
}

TEST(Dialogue, NumberByNumberThroughPipes)
{
    type_number_by_number(Dialogue::Channel::pipes);
}

TEST(Dialogue, AllNumbersOnOneLine)
{
    Dialogue program(target().command, Dialogue::Channel::pipes);
    ASSERT_TRUE(program.await("j(1) ="));
    program.type("1 2 3 4 5 6 7 8 9 10\n");
    EXPECT_EQ(program.finish(), exited(0));
    EXPECT_EQ(program.written(), dialogue + "2,4,6,8,10,");
}

// Standard error shares the pipe here, so this also shows that the listing is out before the
// message, which starts on a line of its own.
TEST(Dialogue, InputEndsAtThirdPrompt)
{
    Dialogue program(target().command, Dialogue::Channel::pipes);
    ASSERT_TRUE(program.await("j(1) ="));
    program.type("2\n");
    ASSERT_TRUE(program.await("j(1) =j(2) ="));
    program.type("4\n");
    ASSERT_TRUE(program.await("j(1) =j(2) =j(3) ="));
    program.close_input();
    EXPECT_EQ(program.finish(), exited(1));
    EXPECT_EQ(program.written(), dialogue + "2,4," + as_written("\nhiba: a bemenet veget ert a j(3) elott\n"));
}

class Terminal : public testing::Test {
protected:
    void SetUp() override
    {
        if (target().windows)
            GTEST_SKIP() << "wine does not present a pseudo-terminal to a Windows program as its console";
    }
};

// What a person sees: the terminal echoes each number and its line end, which puts every
// prompt on a line of its own.
TEST_F(Terminal, TypedNumberByNumber)
{
    type_number_by_number(Dialogue::Channel::terminal);
}

TEST_F(Terminal, EndOfInputKeyAtSecondPrompt)
{
    Dialogue program(target().command, Dialogue::Channel::terminal);
    ASSERT_TRUE(program.await("j(1) ="));
    program.type("8\n");
    const std::string echoed = prompt(1) + "8\r\n";
    ASSERT_TRUE(program.await(echoed + prompt(2)));
    program.close_input();
    EXPECT_EQ(program.finish(), exited(1));
    EXPECT_EQ(program.written(),
              echoed + dialogue.substr(prompt(1).size()) + "8,\r\nhiba: a bemenet veget ert a j(2) elott\r\n");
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

// A terminal that hangs up while the program waits to see whether 12 goes on: the digits it
// has stand, as at the end of the input, and the input is reported as unreadable. As it is not
// the program's controlling terminal, no SIGHUP comes with the hang-up. Only a read that waits
// at the hang-up fails; one that starts after it finds the end of the input.
TEST_F(Terminal, HangUpAfterDigits)
{
    RawTerminal terminal;
    ASSERT_TRUE(terminal.ready());
    // Typed before the program starts, all of it comes with the program's first read.
    ASSERT_TRUE(terminal.type("2 4 12"));

    Dialogue program(target().command, terminal.terminal());
    ASSERT_TRUE(program.await("j(1) =j(2) =j(3) ="));
    ASSERT_TRUE(comes_to_wait_for_input(program.pid()));
    terminal.hang_up();
    EXPECT_EQ(program.finish(), exited(1));
    EXPECT_EQ(program.written(), dialogue + "2,4,12,\nhiba: a bemenet nem olvashato\n");
}

// The program installs no handler of its own: an interrupt ends it the default way.
TEST_F(Terminal, InterruptKeyEndsTheProgram)
{
    Dialogue program(target().command, Dialogue::Channel::terminal);
    ASSERT_TRUE(program.await("j(1) ="));
    program.type("\x03");
    EXPECT_EQ(program.finish(), killed(SIGINT));
}

} // namespace

} // namespace paros_test
