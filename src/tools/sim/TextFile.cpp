#include "tools/sim/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace sim {

std::optional<std::string> ReadTextFile(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "is a directory";
        return std::nullopt;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    const bool failed = std::ferror(f);
    std::fclose(f);
    if (failed) {
        error = "read error";
        return std::nullopt;
    }
    return text;
}

}  // namespace sim
