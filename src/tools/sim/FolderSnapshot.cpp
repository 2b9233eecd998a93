/*
 * Copies a folder tree into memory and later makes the tree on disk match that copy again. Take
 * walks the tree and stores file bytes and folder names under paths relative to the root. Restore
 * walks it again in a fixed order: remove what the copy lacks, create folders, then rewrite files
 * that differ. A file can be written only once its parent folder exists and no folder sits at its
 * path. Both stop at the first failure and describe it in why.
 */
#include "tools/sim/FolderSnapshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace sim {

namespace fs = std::filesystem;

namespace {

bool ReadAll(const fs::path& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal may interrupt the read before a byte arrives; that is retried, not counted as a
        // failure.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return ::close(fd) == 0;
}

// Into the same file when there is one: whoever holds it open sees the old bytes again.
bool WriteInPlace(const fs::path& path, const std::string& bytes) {
    // O_TRUNC empties an existing file but keeps its inode, which renaming a new file over it
    // would not. The mode 0600 counts only when the file is created.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t off = 0;
    while (off < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        // write may take fewer bytes than asked: if 4 of 10 went out, the next call gets the
        // remaining 6.
        off += static_cast<size_t>(n);
    }
    return ::close(fd) == 0;
}

std::string Below(const fs::path& root, const fs::path& p) {
    return p.lexically_relative(root).generic_string();
}

}  // namespace

// After false the copy may hold only part of the tree, and Restore would remove the rest, so it
// must not be used then.
bool FolderSnapshot::Take(const std::string& root, std::string& why) {
    files.clear();
    folders.clear();
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (it->is_directory(ec)) {
            folders.insert(Below(root, p));
        } else if (it->is_regular_file(ec)) {
            if (!ReadAll(p, files[Below(root, p)])) {
                why = p.string() + ": " + std::strerror(errno);
                return false;
            }
        }
    }
    if (ec) why = root + ": " + ec.message();
    return !ec;
}

bool FolderSnapshot::Restore(const std::string& root, std::string& why) const {
    std::error_code ec;
    // Collected first and removed after the walk, so the iterator does not run over a tree that is
    // changing.
    std::vector<fs::path> added;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string rel = Below(root, it->path());
        const bool folder = it->is_directory(ec);
        if (folder ? folders.count(rel) : files.count(rel)) continue;
        // A folder that was a file (or the other way round) goes as well and comes back below.
        added.push_back(it->path());
        // remove_all takes the whole subtree, so its entries need not be listed.
        if (folder) it.disable_recursion_pending();
    }
    if (ec) {
        why = root + ": " + ec.message();
        return false;
    }
    for (const fs::path& p : added) {
        fs::remove_all(p, ec);
        if (ec) {
            why = p.string() + ": " + ec.message();
            return false;
        }
    }
    for (const std::string& rel : folders) {
        fs::create_directories(fs::path(root) / rel, ec);
        if (ec) {
            why = rel + ": " + ec.message();
            return false;
        }
    }
    std::string now;
    for (const auto& [rel, bytes] : files) {
        const fs::path p = fs::path(root) / rel;
        // A file that is missing or cannot be read also falls through to the write.
        if (ReadAll(p, now) && now == bytes) continue;
        if (!WriteInPlace(p, bytes)) {
            why = p.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace sim
