// The dialogue as it happens: each prompt must be out before the program waits for its number.
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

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
