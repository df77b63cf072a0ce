// File descriptors that the tests hand to the program in place of pipes.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace paros_test {

// Owns a file descriptor, so that a failed assertion leaks none.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    [[nodiscard]] int get() const { return fd_; }
    // Closes the descriptor owned so far, and owns `fd` from now on.
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = fd;
    }
    // Gives up the descriptor, which the caller owns from now on.
    [[nodiscard]] int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// A file in memory that holds `bytes`, open at its start; -1 if it could not be made.
inline int file_holding(std::string_view bytes)
{
    const int fd = memfd_create("paros-stdin", MFD_CLOEXEC);
    if (fd >= 0 && pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        close(fd);
        return -1;
    }
    return fd;
}

// What is left of `file` from its offset on: what a program that had it as standard input
// left for the next reader.
inline std::string rest_of(const Descriptor& file)
{
    std::string rest;
    std::array<char, 4096> buffer{};
    for (ssize_t got = 0; (got = read(file.get(), buffer.data(), buffer.size())) > 0;)
        rest.append(buffer.data(), static_cast<std::size_t>(got));
    return rest;
}

} // namespace paros_test
