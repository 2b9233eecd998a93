/*
 * Reads a file into memory through POSIX calls and checks its size twice: up front for regular
 * files, then on the bytes as they arrive, as a file may grow meanwhile. A failure after opening
 * closes the descriptor before returning. An empty file is a success with an empty string.
 */
#include "engine/FileRead.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {
std::string Size(size_t bytes) {
    // Whole multiples print short: 24 << 20 gives "24 MiB", while 1000 gives "1000 bytes".
    return bytes % (size_t{1} << 20) == 0 ? fmt::format("{} MiB", bytes >> 20)
                                          : fmt::format("{} bytes", bytes);
}
}  // namespace

std::optional<std::string> ReadFileCapped(const std::string& path, size_t maxBytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    // Zeroed so that a failed fstat is not taken for a directory and reports the system's message.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "is a directory" : std::strerror(errno);
        ::close(fd);
        return std::nullopt;
    }
    if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error =
            fmt::format("is larger than {} ({} bytes)", Size(maxBytes), static_cast<long long>(st.st_size));
        ::close(fd);
        return std::nullopt;
    }
    // Pipes and devices have no size up front: read up to one byte past the cap.
    std::string text;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal interrupted the read before any data came; try again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        if (text.size() > maxBytes) {
            error = fmt::format("is larger than {}", Size(maxBytes));
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return text;
}

}  // namespace engine
