#include "platform/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

const char* Kind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder, not a file";
    if (S_ISFIFO(mode)) return "a FIFO, not a file";
    if (S_ISSOCK(mode)) return "a socket, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
    return "not a regular file";
}

std::optional<std::string> Refuse(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string* why) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. The type is
    // checked on the opened file, so nothing can be swapped in between the check and the read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return Refuse(why, "missing");
        return Refuse(why, std::string("cannot be opened: ") + std::strerror(errno));
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Refuse(why, std::string("cannot be examined: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return Refuse(why, Kind(st.st_mode));
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size > maxBytes)
        return Refuse(why, std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
                               " a file may hold");
    // Read until the end rather than trusting the size (the file may change meanwhile), and
    // never past one byte beyond the limit.
    const std::size_t cap = maxBytes + 1;
    std::string text;
    text.resize(size + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == text.size()) {
            if (text.size() >= cap) break;
            text.resize(std::min(cap, text.size() + 65536));
        }
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Refuse(why, std::string("read error: ") + std::strerror(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) return Refuse(why, "more than the " + std::to_string(maxBytes) + " bytes a file may hold");
    text.resize(got);
    return text;
}

}  // namespace engine
