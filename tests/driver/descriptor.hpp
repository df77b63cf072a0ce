// The file descriptors that the driver opens, each owned by one Descriptor, and the files and
// pipes it hands to the program.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace paros_test {

// Throws the failure of the system call `what`, as errno tells it.
[[noreturn]] void throw_system_error(const char* what);

// Owns a file descriptor and closes it, so that neither a failed assertion nor an exception
// leaks one.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }

    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool is_open() const { return fd_ >= 0; }
    // Closes the descriptor owned so far, and owns `fd` from now on.
    void reset(int fd = -1);
    // Gives up the descriptor, which the caller owns from now on.
    [[nodiscard]] int release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

// `fd` as returned by the system call `what`, owned; throws if the call failed.
Descriptor opened(int fd, const char* what);

struct Pipe {
    Descriptor read;
    Descriptor write;
};

// A new pipe whose ends are closed on exec.
Pipe make_pipe();

// A new pair of connected Unix-domain sockets of `type`, such as SOCK_STREAM, closed on exec.
std::pair<Descriptor, Descriptor> socket_pair(int type);

// A file in memory that holds `bytes`, open at its start.
Descriptor file_holding(std::string_view bytes);

// What is left of `file` from its offset on: what a program that had it as standard input left
// for the next reader.
std::string rest_of(const Descriptor& file);

// All that `file` holds, wherever its offset stands.
std::string contents_of(const Descriptor& file);

} // namespace paros_test
