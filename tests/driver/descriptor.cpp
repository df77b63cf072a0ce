/*
 * Wraps the Linux calls that make pipes, socket pairs and in-memory files, and turns a failed call
 * into a std::system_error built from errno. New descriptors are handed to Descriptor objects, so
 * a later throw closes them. Both readers share one loop and differ only in the call they pass it:
 * one moves the file's offset, the other leaves it alone.
 */
#include "descriptor.hpp"

#include <array>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace paros_test {

void throw_system_error(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

void Descriptor::reset(int fd)
{
    // A default-made or moved-from object holds -1, so its destructor closes nothing.
    if (fd_ >= 0)
        close(fd_);
    fd_ = fd;
}

Descriptor opened(int fd, const char* what)
{
    if (fd < 0)
        throw_system_error(what);
    return Descriptor(fd);
}

Pipe make_pipe()
{
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0)
        throw_system_error("pipe2");
    return {Descriptor(ends[0]), Descriptor(ends[1])};
}

std::pair<Descriptor, Descriptor> socket_pair(int type)
{
    std::array<int, 2> ends{};
    if (socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, ends.data()) != 0)
        throw_system_error("socketpair");
    return {Descriptor(ends[0]), Descriptor(ends[1])};
}

Descriptor file_holding(std::string_view bytes)
{
    Descriptor file = opened(memfd_create("paros-stdin", MFD_CLOEXEC), "memfd_create");
    for (std::size_t put = 0; put < bytes.size();) {
        // Writing at an explicit position leaves the offset at 0, so the next reader starts at the
        // first byte; after a short write the loop goes on from `put`.
        const ssize_t wrote = pwrite(file.get(), bytes.data() + put, bytes.size() - put, static_cast<off_t>(put));
        if (wrote < 0)
            throw_system_error("pwrite");
        put += static_cast<std::size_t>(wrote);
    }
    return file;
}

namespace {

// Appends to `text` what `read_some` gives, call after call, until it gives nothing more.
template <typename Read> std::string read_all(Read read_some)
{
    std::string text;
    std::array<char, 65536> buffer{};
    for (;;) {
        // The length gathered so far is the next position: after a full first buffer, pread asks
        // at 65536.
        const ssize_t got = read_some(buffer.data(), buffer.size(), static_cast<off_t>(text.size()));
        if (got < 0)
            throw_system_error("read");
        if (got == 0)
            return text;
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

} // namespace

std::string rest_of(const Descriptor& file)
{
    return read_all([&](char* into, std::size_t size, off_t) { return read(file.get(), into, size); });
}

std::string contents_of(const Descriptor& file)
{
    return read_all([&](char* into, std::size_t size, off_t at) { return pread(file.get(), into, size, at); });
}

} // namespace paros_test
