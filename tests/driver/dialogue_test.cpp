// The dialogue as it happens: each prompt must be out before the program waits for its number.
#include <csignal>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "process.hpp"
#include "target.hpp"
#include "transcript.hpp"

namespace paros_test {

namespace {

// Sends the program the first `count` numbers of the worked example, each only once its prompt
// has arrived, so that a missing flush times out. `transcript` is what the program has written by
// then: a terminal echoes each number with its line end, as CR LF.
void type_first(Dialogue& program, int count, bool terminal, std::string& transcript)
{
    std::string_view lines = worked_example;
    for (int k = 1; k <= count; ++k) {
        transcript += prompt(k);
        ASSERT_TRUE(program.await(transcript));
        const std::string number(lines.substr(0, lines.find('\n')));
        lines.remove_prefix(number.size() + 1);
        program.type(number + "\n");
        if (terminal)
            transcript += number + "\r\n";
    }
}

// All ten numbers of the worked example typed one by one: the program must list them and end
// without waiting for more.
void type_all_numbers(Dialogue::Channel channel)
{
    Dialogue program(target().command, channel);
    std::string transcript;
    ASSERT_NO_FATAL_FAILURE(type_first(program, 10, channel == Dialogue::Channel::terminal, transcript));
    EXPECT_EQ(program.finish(), exited(0));
    EXPECT_EQ(program.written(), transcript + heading + std::string(worked_listing));
}

// The first `count` numbers of the worked example typed one by one, then the end of the input
// at the next prompt: the program must list `listing` and report the end. Standard error
// shares the channel, so this also shows that the listing is out before the message, which
// starts on a line of its own; a terminal ends each line that the program writes as CR LF.
void end_input_after(Dialogue::Channel channel, int count, std::string_view listing)
{
    const bool terminal = channel == Dialogue::Channel::terminal;
    Dialogue program(target().command, channel);
    std::string transcript;
    ASSERT_NO_FATAL_FAILURE(type_first(program, count, terminal, transcript));
    transcript += prompt(count + 1);
    ASSERT_TRUE(program.await(transcript));
    program.close_input();
    const std::string ended = message(input_ended_before(count + 1));
    EXPECT_EQ(program.finish(), exited(1));
    EXPECT_EQ(program.written(), transcript + dialogue.substr(first_prompts(count + 1).size()) + std::string(listing) +
                                     (terminal ? crlf_line_ends(ended) : as_written(ended)));
}

TEST(Dialogue, NumberByNumberThroughPipes)
{
    type_all_numbers(Dialogue::Channel::pipes);
}

TEST(Dialogue, InputEndsAtThirdPrompt)
{
    end_input_after(Dialogue::Channel::pipes, 2, "4,");
}

TEST(Dialogue, AllNumbersOnOneLine)
{
    Dialogue program(target().command, Dialogue::Channel::pipes);
    ASSERT_TRUE(program.await(prompt(1)));
    program.type("1 2 3 4 5 6 7 8 9 10\n");
    EXPECT_EQ(program.finish(), exited(0));
    EXPECT_EQ(program.written(), dialogue + "2,4,6,8,10,");
}

class Terminal : public testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = why_no_terminal(); !why.empty())
            GTEST_SKIP() << why;
    }
};

// What a person sees: the terminal echoes each number and its line end, which puts every
// prompt on a line of its own.
TEST_F(Terminal, TypedNumberByNumber)
{
    type_all_numbers(Dialogue::Channel::terminal);
}

TEST_F(Terminal, EndOfInputKeyAtSecondPrompt)
{
    end_input_after(Dialogue::Channel::terminal, 1, "4,");
}

// The program installs no handler of its own: an interrupt ends it the default way.
TEST_F(Terminal, InterruptKeyEndsTheProgram)
{
    Dialogue program(target().command, Dialogue::Channel::terminal);
    ASSERT_TRUE(program.await(prompt(1)));
    program.type("\x03");
    EXPECT_EQ(program.finish(), killed(SIGINT));
}

} // namespace

} // namespace paros_test
