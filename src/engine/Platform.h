#pragma once
// What the game asks of the device that the engine's later modules (application info, input,
// event system) answer. Each is a plain function so those modules, tests and the simulator can
// replace it; the defaults suit a desktop or headless run.
#include <chrono>
#include <functional>
#include <string>

namespace engine {

struct Platform {
    // Any internet reachability at all. Default: true.
    static std::function<bool()> internetReachable;
    // The pointer is over an interface element. Default: false.
    static std::function<bool()> pointerOverUI;
    // System language by name ("English", "Korean", ...). Default: from LC_ALL, then LANG.
    static std::function<std::string()> systemLanguage;
    // The device clock. Default: the system clock.
    static std::function<std::chrono::system_clock::time_point()> now;

    // Puts all four back to their defaults (for tests that replace them).
    static void ResetDefaults();

    // The language named by a POSIX locale text such as "ko_KR.UTF-8"; "Unknown" if not known.
    static std::string LanguageFromLocale(const std::string& locale);
};

}  // namespace engine
