#include "process.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace paros_test {

namespace {

using Clock = std::chrono::steady_clock;

// In the child, between fork and exec: the program gets the signal dispositions a shell
// would give it, whatever this driver has set for itself.
[[noreturn]] void exec_program(const Command& command)
{
    if (std::signal(SIGPIPE, SIG_DFL) == SIG_ERR || std::signal(SIGINT, SIG_DFL) == SIG_ERR)
        _exit(127);
    std::vector<char*> argv(command.size() + 1, nullptr);
    std::transform(command.begin(), command.end(), argv.begin(),
                   [](const std::string& arg) { return const_cast<char*>(arg.c_str()); });
    execvp(argv[0], argv.data());
    std::perror(argv[0]);
    _exit(127);
}

// `in` may be `closed`: the program then starts with no standard input at all.
pid_t spawn(const Command& command, int in, int out, int err)
{
    const pid_t pid = fork();
    if (pid < 0)
        throw_system_error("fork");
    if (pid == 0) {
        const bool input_set = in == closed ? close(STDIN_FILENO) == 0 : dup2(in, STDIN_FILENO) >= 0;
        if (!input_set || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
            _exit(127);
        exec_program(command);
    }
    return pid;
}

Status decode(int wait_status)
{
    if (WIFSIGNALED(wait_status))
        return killed(WTERMSIG(wait_status));
    return exited(WEXITSTATUS(wait_status));
}

// Waits for the process to end; past the deadline it is killed and reported as timed out.
Status reap(pid_t pid, Clock::time_point deadline)
{
    int wait_status = 0;
    // A program whose output has ended is nearly always gone already: look again soon, then
    // less and less often.
    auto pause = std::chrono::microseconds(20);
    for (;;) {
        const pid_t done = waitpid(pid, &wait_status, WNOHANG);
        if (done == pid)
            return decode(wait_status);
        if (done < 0 && errno != EINTR)
            throw_system_error("waitpid");
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &wait_status, 0);
            return {Status::Kind::timed_out, 0};
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(10000));
    }
}

int milliseconds_until(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Appends what `fd` has to `sink`; false once the writer has gone (on a terminal that is EIO).
bool drain(int fd, std::string& sink)
{
    std::array<char, 65536> buffer{};
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got > 0) {
        sink.append(buffer.data(), static_cast<std::size_t>(got));
        return true;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return true;
    if (got < 0 && errno != EIO)
        throw_system_error("read");
    return false;
}

// A pipe for one of the program's standard streams, unless `given` names a descriptor of the
// caller's for it.
Pipe pipe_unless_given(int given)
{
    return given == own_pipe ? make_pipe() : Pipe{};
}

// The descriptor that the program gets for one of its streams: `given`, or else the program's
// end of the run's own pipe.
int program_end(int given, const Descriptor& end_of_pipe)
{
    return given == own_pipe ? end_of_pipe.get() : given;
}

// Writes what the pipe `to_program` takes of `input` from `sent` on; closes it once all is sent.
void feed(Descriptor& to_program, std::string_view input, std::size_t& sent)
{
    const ssize_t put = write(to_program.get(), input.data() + sent, input.size() - sent);
    if (put > 0)
        sent += static_cast<std::size_t>(put);
    // A program that stops reading early closes the pipe: the rest of the input is moot.
    if (sent == input.size() || (put < 0 && errno != EAGAIN && errno != EINTR))
        to_program.reset();
}

} // namespace

Status exited(int code)
{
    return {Status::Kind::exited, code};
}

Status killed(int signal)
{
    return {Status::Kind::killed, signal};
}

void PrintTo(const Status& status, std::ostream* os)
{
    switch (status.kind) {
    case Status::Kind::exited: *os << "exit status " << status.value; break;
    case Status::Kind::killed:
        *os << "killed by signal " << status.value << " (" << sigabbrev_np(status.value) << ")";
        break;
    case Status::Kind::timed_out: *os << "still running after " << run_timeout.count() << " s"; break;
    }
}

void PrintTo(const Outcome& outcome, std::ostream* os)
{
    // One line: gtest would otherwise diff the two outcomes at every escaped line break.
    *os << "stdout " << escaped(outcome.out) << ", stderr " << escaped(outcome.err) << ", ";
    PrintTo(outcome.status, os);
}

std::string escaped(std::string_view bytes)
{
    std::string text = "\"";
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const char c = bytes[at];
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        case '\t': text += "\\t"; break;
        case '\v': text += "\\v"; break;
        case '\f': text += "\\f"; break;
        case '"': text += "\\\""; break;
        case '\\': text += "\\\\"; break;
        default:
            if (byte >= 0x20 && byte < 0x7f) {
                text += c;
                break;
            }
            constexpr std::string_view hex_digits = "0123456789ABCDEF";
            text += "\\x";
            text += hex_digits[byte >> 4U];
            text += hex_digits[byte & 0xFU];
            // A hex escape would take in a hex digit after it: end the literal and start another.
            if (at + 1 < bytes.size() && std::isxdigit(static_cast<unsigned char>(bytes[at + 1])) != 0)
                text += "\"\"";
        }
    }
    return text + "\"";
}

Outcome run(const Command& command, std::string_view input, const Streams& streams)
{
    Pipe in = pipe_unless_given(streams.in);
    Pipe out = pipe_unless_given(streams.out);
    Pipe err = pipe_unless_given(streams.err);
    const pid_t pid = spawn(command, program_end(streams.in, in.read), program_end(streams.out, out.write),
                            program_end(streams.err, err.write));
    in.read.reset();
    out.write.reset();
    err.write.reset();
    if (in.write.is_open())
        fcntl(in.write.get(), F_SETFL, O_NONBLOCK);

    const auto deadline = Clock::now() + run_timeout;
    Outcome outcome{{}, {}, exited(0)};
    std::size_t sent = 0;
    if (input.empty())
        in.write.reset();
    while ((in.write.is_open() || out.read.is_open() || err.read.is_open()) && Clock::now() < deadline) {
        std::array<pollfd, 3> polled{
            {{in.write.get(), POLLOUT, 0}, {out.read.get(), POLLIN, 0}, {err.read.get(), POLLIN, 0}}};
        if (poll(polled.data(), polled.size(), milliseconds_until(deadline)) < 0 && errno != EINTR)
            throw_system_error("poll");
        if (polled[0].revents != 0)
            feed(in.write, input, sent);
        if (polled[1].revents != 0 && !drain(out.read.get(), outcome.out))
            out.read.reset();
        if (polled[2].revents != 0 && !drain(err.read.get(), outcome.err))
            err.read.reset();
    }
    // Whatever is still open goes before the wait, so that a program blocked on it can end.
    in.write.reset();
    out.read.reset();
    err.read.reset();
    outcome.status = reap(pid, deadline);
    return outcome;
}

std::string why_no_pseudo_terminal()
{
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return "no pseudo-terminal can be opened here (openpty: " + std::generic_category().message(errno) + ")";
    close(master);
    close(slave);
    return "";
}

Dialogue::Dialogue(const Command& command, Channel channel) : terminal_(channel == Channel::terminal)
{
    if (terminal_) {
        int terminal = -1;
        pid_ = forkpty(&terminal, nullptr, nullptr, nullptr);
        if (pid_ < 0)
            throw_system_error("forkpty");
        if (pid_ == 0)
            exec_program(command);
        from_program_.reset(terminal);
        return;
    }
    Pipe in = make_pipe();
    Pipe out = make_pipe();
    pid_ = spawn(command, in.read.get(), out.write.get(), out.write.get());
    to_program_ = std::move(in.write);
    from_program_ = std::move(out.read);
}

Dialogue::Dialogue(const Command& command, int input)
{
    Pipe out = make_pipe();
    pid_ = spawn(command, input, out.write.get(), out.write.get());
    from_program_ = std::move(out.read);
}

Dialogue::~Dialogue()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool Dialogue::read_some(Clock::time_point deadline)
{
    pollfd polled{from_program_.get(), POLLIN, 0};
    if (poll(&polled, 1, milliseconds_until(deadline)) <= 0)
        return false;
    return drain(from_program_.get(), written_);
}

testing::AssertionResult Dialogue::await(std::string_view transcript)
{
    const auto deadline = Clock::now() + run_timeout;
    while (written_.size() < transcript.size() && transcript.substr(0, written_.size()) == written_) {
        if (!read_some(deadline))
            break;
    }
    if (written_ == transcript)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "awaited " << escaped(transcript) << "\n  but the program wrote "
                                       << escaped(written_);
}

void Dialogue::type(std::string_view bytes)
{
    const int to_program = terminal_ ? from_program_.get() : to_program_.get();
    while (!bytes.empty()) {
        const ssize_t put = write(to_program, bytes.data(), bytes.size());
        if (put < 0)
            throw_system_error("write");
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

void Dialogue::close_input()
{
    if (terminal_)
        type("\x04"); // the terminal's end-of-file key, at the start of a line
    else
        to_program_.reset();
}

Status Dialogue::finish()
{
    const auto deadline = Clock::now() + run_timeout;
    while (read_some(deadline)) {
    }
    const Status status = reap(pid_, deadline);
    pid_ = -1;
    return status;
}

} // namespace paros_test
