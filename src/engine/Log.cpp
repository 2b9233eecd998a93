/*
 * Hands each line to the innermost live LogCapture, then prints it to standard error if its level
 * reaches g_level.
 */
#include "engine/Log.h"

#include <cstdio>

namespace engine {

namespace {
LogLevel g_level = LogLevel::Info;
LogCapture* g_capture = nullptr;
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::Write(LogLevel level, const std::string& line) {
    if (g_capture) g_capture->lines.push_back(line);
    if (level < g_level) return;
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.c_str());
}

void Log::SetLevel(LogLevel level) { g_level = level; }
LogLevel Log::GetLevel() { return g_level; }

// Captures form a stack through previous: an inner one takes the lines until it ends, and the
// outer one does not see them. They must therefore be destroyed in reverse order of creation.
LogCapture::LogCapture() : previous(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = previous; }

bool LogCapture::Contains(std::string_view text) const {
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine
