// Input that cannot be read at all, and input that the program leaves for whoever reads next.
#include <string>
#include <string_view>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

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

// The peer sends the numbers and then resets the connection, so the read that would show
// where 12 ends fails instead: the digits taken stand, as they would at the end of the input.
TEST(UnreadableInput, ConnectionResetAfterDigits)
{
    const Descriptor listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_GE(listener.get(), 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    auto* const generic = reinterpret_cast<sockaddr*>(&address);
    ASSERT_EQ(bind(listener.get(), generic, length), 0);
    ASSERT_EQ(listen(listener.get(), 1), 0);
    ASSERT_EQ(getsockname(listener.get(), generic, &length), 0);

    Descriptor peer(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_EQ(connect(peer.get(), generic, length), 0);
    const Descriptor connection(accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    ASSERT_GE(connection.get(), 0);
    constexpr std::string_view numbers = "2 4 12";
    ASSERT_EQ(send(peer.get(), numbers.data(), numbers.size(), 0), static_cast<ssize_t>(numbers.size()));
    const linger abort_on_close{1, 0};
    ASSERT_EQ(setsockopt(peer.get(), SOL_SOCKET, SO_LINGER, &abort_on_close, sizeof abort_on_close), 0);
    peer.reset();

    EXPECT_EQ(run(target().command, "", {.in = connection.get()}),
              (Outcome{dialogue + "2,4,12,", as_written(unreadable), exited(1)}));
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
