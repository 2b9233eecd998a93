/*
 * Turns a text from the command line or the environment into the base address for episode
 * downloads. Apply first normalises the text, then checks whether its scheme and host are
 * permitted, and only then changes the address in FieldAssistant. The accepted choice is also kept
 * in a static, from which a reset hook restores it when a world is torn down.
 */
#include "services/ContentServerSetting.h"

#include <cctype>
#include <cstdlib>

#include "board/FieldAssistant.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace Korvane {

std::optional<std::string> ContentServerSetting::chosen;

namespace {

// The hook is added once per process. It reads chosen when it runs, so a later Apply needs no
// second hook.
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
    // For \"host/a\" hostEnd is 4 and the host is \"host\". With no delimiter it is npos, and
    // substr takes the whole rest.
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
    // Episode paths are appended directly, so the slash must be there: \"host/a\" becomes
    // \"host/a/\".
    if (out.back() != '/') out += '/';
    return out;
}

// Works on the text alone and resolves no names, so another name that points to this machine gives
// false.
bool ContentServerSetting::IsLoopbackHost(const std::string& address) {
    const size_t schemeEnd = address.find("://");
    if (schemeEnd == std::string::npos) return false;
    std::string authority = address.substr(schemeEnd + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // What stands before an '@' is a user name, not the host.
    if (const size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    std::string host;
    // An IPv6 host holds colons itself, so it is cut at the bracket and not at the port's colon.
    // Without a closing bracket npos + 1 wraps to 0, and the empty host fails below.
    if (!authority.empty() && authority.front() == '[')
        host = authority.substr(0, authority.find(']') + 1);
    else
        host = authority.substr(0, authority.find(':'));
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (host == "localhost" || host == "[::1]") return true;
    // 127.0.0.0/8 in dotted form: four numbers of at most three digits, the first 127.
    int parts = 0, value = -1;
    bool first127 = false;
    // The end of the text counts as a closing dot, so the last number is checked like the others.
    // A value of -1 means no digit yet, which refuses empty parts as in \"127..1\"; \"127.1\" ends
    // with parts at 2 and is refused too.
    for (size_t i = 0; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == '.') {
            if (value < 0 || value > 255) return false;
            if (parts == 0) first127 = value == 127;
            ++parts;
            value = -1;
        } else if (std::isdigit(static_cast<unsigned char>(host[i]))) {
            value = (value < 0 ? 0 : value * 10) + (host[i] - '0');
            // Checked at each digit, so a long run of digits cannot overflow value.
            if (value > 255) return false;
        } else {
            return false;
        }
    }
    return parts == 4 && first127;
}

// why is written only on refusal; on success it keeps what the caller had in it.
bool ContentServerSetting::Allowed(const std::string& address, std::string& why) {
    if (StartsWith(address, "https://")) return true;
    if (StartsWith(address, "http://") && IsLoopbackHost(address)) return true;
    why = StartsWith(address, "http://")
              ? "plain http is taken only from this machine (127.0.0.1, localhost, [::1]); use https"
              : "it is no https:// address";
    return false;
}

bool ContentServerSetting::Apply(const std::string& option) {
    std::string text = option;
    const bool fromOption = !option.empty();
    // A non-empty option hides the environment completely, even when the option is then refused.
    // With neither set, the current address stays and the call succeeds.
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
        // A bad environment value is only logged and does not fail the caller; a bad option does.
        return !fromOption;
    }
    if (std::string why; !Allowed(*address, why)) {
        engine::Log::Warning("content server: \"{}\" ({}) is refused: {}; keeping {}", text,
                             fromOption ? "--server" : environmentName, why,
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
    // The address changes at once. The hook stays registered but does nothing while chosen is
    // empty.
    chosen.reset();
    FieldAssistant::contentBaseAddress = FieldAssistant::defaultContentBaseAddress;
}

}  // namespace Korvane
