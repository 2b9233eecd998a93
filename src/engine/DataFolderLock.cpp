#include "engine/DataFolderLock.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::string& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = (std::filesystem::path(folder) / kFileName).string();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A read-only folder still can be locked when the file is there; then nothing can be saved
    // anyway, which the game tells the player itself.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EROFS) {
            // No file and no way to make one: no other game can hold it either.
            return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
        }
        error = fmt::format("cannot make the lock file {}: {}", path, std::strerror(errno));
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        char buf[32] = {};
        const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
        ::close(fd);
        std::string who;
        if (n > 0) {
            std::string text(buf, static_cast<size_t>(n));
            while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
            if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos)
                who = " (process " + text + ")";
        }
        if (err == EWOULDBLOCK)
            error = fmt::format("the data folder {} is in use by another game or simulator{}; close it first",
                                folder, who);
        else
            error = fmt::format("cannot lock the data folder {}: {}", folder, std::strerror(err));
        return nullptr;
    }
    // Who holds it, for the message of the next one that tries.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        const ssize_t w = ::pwrite(fd, pid.data(), pid.size(), 0);
        (void)w;
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
    if (fd >= 0) ::close(fd);
}

}  // namespace engine
