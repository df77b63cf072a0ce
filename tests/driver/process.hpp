// Runs the program under test as a real process and collects exactly what it wrote.
#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <sys/types.h>

#include "descriptor.hpp"

namespace paros_test {

using Command = std::vector<std::string>;

// How a run ended.
struct Status {
    enum class Kind { exited, killed, timed_out };
    Kind kind;
    int value; // exit code, or the signal that ended the process

    friend bool operator==(const Status&, const Status&) = default;
};

Status exited(int code);
Status killed(int signal);
void PrintTo(const Status& status, std::ostream* os);

struct Outcome {
    std::string out;
    std::string err;
    Status status;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

void PrintTo(const Outcome& outcome, std::ostream* os);

// Bytes as a C string literal, so that white space and control bytes show in a report.
std::string escaped(std::string_view bytes);

// Why the program cannot be given a pseudo-terminal here, as in a build chroot without
// /dev/pts; empty where it can.
std::string why_no_pseudo_terminal();

// Long enough for a slow launcher such as valgrind or wine, short enough that a program
// waiting for input it will never get fails the test instead of hanging it.
inline constexpr std::chrono::seconds run_timeout{30};

// What a run gives the program as its standard streams: a pipe of the run's own, a descriptor
// that the caller owns, or, for standard input, no open descriptor at all.
inline constexpr int own_pipe = -1;
inline constexpr int closed = -2;
struct Streams {
    int in = own_pipe;
    int out = own_pipe;
    int err = own_pipe;
};

// Feeds `input` to the program's standard input, then closes it, and collects both output
// streams until the program ends. A stream that `streams` gives elsewhere is neither fed nor
// collected: its field of the outcome stays empty, and says nothing of what was written.
Outcome run(const Command& command, std::string_view input, const Streams& streams = {});

// The program in a dialogue: its standard input on a pipe and both output streams on one
// other, or all three on a pseudo-terminal that echoes what is typed, as a console does.
class Dialogue {
public:
    enum class Channel { pipes, terminal };

    Dialogue(const Command& command, Channel channel);
    // Standard input on `input`, which the caller owns; both output streams on one pipe.
    Dialogue(const Command& command, int input);
    ~Dialogue();
    Dialogue(const Dialogue&) = delete;
    Dialogue& operator=(const Dialogue&) = delete;

    // Waits until everything the program has written so far is exactly `transcript`; fails
    // when it writes other or more bytes, or falls silent for too long.
    [[nodiscard]] testing::AssertionResult await(std::string_view transcript);
    // Only for a dialogue over one of its own channels.
    void type(std::string_view bytes);
    void close_input();
    // Reads the program's output to its end, then waits for it to exit.
    Status finish();
    [[nodiscard]] const std::string& written() const { return written_; }
    [[nodiscard]] pid_t pid() const { return pid_; }

private:
    bool read_some(std::chrono::steady_clock::time_point deadline);

    pid_t pid_ = -1;
    Descriptor from_program_; // on a terminal, the one descriptor for both ways
    Descriptor to_program_;   // none on a terminal, or once the input is closed
    bool terminal_ = false;
    std::string written_;
};

} // namespace paros_test
