/*
 * Supplies the default answers to the device questions and turns locale texts into language names.
 * The hooks are replaceable functions, and ResetDefaults must repeat each initial value given
 * here.
 */
#include "engine/Platform.h"

#include <cctype>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace engine {

namespace {
std::string EnvLanguage() {
    for (const char* var : {"LC_ALL", "LANG"}) {
        const char* v = std::getenv(var);
        // The first variable that is not empty decides, even if its language comes out as
        // "Unknown"; LANG is not tried after that.
        if (v && *v) return Platform::LanguageFromLocale(v);
    }
    return "English";
}
}  // namespace

std::function<bool()> Platform::internetReachable = [] { return true; };
std::function<bool()> Platform::pointerOverUI = [] { return false; };
std::function<std::string()> Platform::systemLanguage = EnvLanguage;
std::function<std::chrono::system_clock::time_point()> Platform::now = [] {
    return std::chrono::system_clock::now();
};

void Platform::ResetDefaults() {
    internetReachable = [] { return true; };
    pointerOverUI = [] { return false; };
    systemLanguage = EnvLanguage;
    now = [] { return std::chrono::system_clock::now(); };
}

std::string Platform::LanguageFromLocale(const std::string& locale) {
    // "C" and "POSIX" are what a bare desktop or CI shell reports: treat them as English.
    if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return "English";
    static constexpr std::pair<std::string_view, std::string_view> table[] = {
        {"ko", "Korean"},  {"en", "English"},    {"de", "German"},   {"fr", "French"},
        {"es", "Spanish"}, {"it", "Italian"},    {"ja", "Japanese"}, {"zh", "Chinese"},
        {"ru", "Russian"}, {"pt", "Portuguese"}, {"nl", "Dutch"},    {"tr", "Turkish"},
    };
    const std::string_view code = std::string_view(locale).substr(0, 2);
    // The two-letter code must stand alone: "ko" and "ko_KR" give Korean, while "kok_IN" does not
    // match. The cast is needed because isalpha is undefined for negative char values.
    const bool whole =
        locale.size() == 2 || (locale.size() > 2 && !std::isalpha(static_cast<unsigned char>(locale[2])));
    if (whole)
        for (const auto& [prefix, name] : table)
            if (code == prefix) return std::string(name);
    return "Unknown";
}

}  // namespace engine
