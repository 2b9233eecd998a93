#include "services/ContentServerSetting.h"

#include <cctype>
#include <cstdlib>

#include "board/FieldAssistant.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace Korvane {

std::optional<std::string> ContentServerSetting::chosen;

namespace {

bool hookAdded = false;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::optional<std::string> ContentServerSetting::Normalise(const std::string& text) {
    std::string scheme;
    if (StartsWith(text, "http://"))
        scheme = "http://";
    else if (StartsWith(text, "https://"))
        scheme = "https://";
    else
        return std::nullopt;
    const std::string rest = text.substr(scheme.size());
    const size_t hostEnd = rest.find_first_of("/?#");
    const std::string host = rest.substr(0, hostEnd);
    if (host.empty()) return std::nullopt;
    // Spaces and control characters would end up in the request line.
    for (unsigned char c : text)
        if (c <= ' ' || c == 0x7f) return std::nullopt;
    // A query or fragment would swallow the episode path appended after it.
    if (hostEnd != std::string::npos && rest[hostEnd] != '/') return std::nullopt;
    if (rest.find_first_of("?#") != std::string::npos) return std::nullopt;
    std::string out = text;
    if (out.back() != '/') out += '/';
    return out;
}

bool ContentServerSetting::Apply(const std::string& option) {
    std::string text = option;
    const bool fromOption = !option.empty();
    if (!fromOption) {
        const char* env = std::getenv(environmentName);
        if (!env || !*env) return true;
        text = env;
    }
    const auto address = Normalise(text);
    if (!address) {
        engine::Log::Warning("content server: \"{}\" ({}) is no http:// or https:// address; keeping {}",
                             text, fromOption ? "--server" : environmentName,
                             FieldAssistant::contentBaseAddress);
        return !fromOption;
    }
    chosen = address;
    FieldAssistant::contentBaseAddress = *address;
    if (!hookAdded) {
        hookAdded = true;
        // Added after the board's own reset hook, so it runs after it and puts the choice back.
        engine::World::AddResetHook([] {
            if (chosen) FieldAssistant::contentBaseAddress = *chosen;
        });
    }
    engine::Log::Info("content server: {}", *address);
    return true;
}

void ContentServerSetting::Forget() {
    chosen.reset();
    FieldAssistant::contentBaseAddress = FieldAssistant::defaultContentBaseAddress;
}

}  // namespace Korvane
