/*
 * Builds JSON request bodies and posts them to the gateway from coroutines run by this component.
 * ApplySettings has to succeed for both the base and the key first, because LambdaInvoke leaves
 * without sending while either is empty. The wrappers below choose a function name and a body,
 * then start LambdaInvoke, which reports the outcome through the callback. The settings are static
 * and shared by all instances, while main follows the instance created or awakened last.
 */
#include "services/ServerAssistant.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/FileRead.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/WebRequest.h"
#include "profile/ProjectParameters.h"
#include "services/ContentServerSetting.h"
#include "services/SyncAssistant.h"

namespace Korvane {

using ojson = nlohmann::ordered_json;

ServerAssistant* ServerAssistant::main = nullptr;
ServerAssistant::Settings ServerAssistant::settings;

ServerAssistant::ServerAssistant() { main = this; }

ServerAssistant::~ServerAssistant() {
    // An older instance destroyed after a newer one has taken over must not clear the newer
    // pointer.
    if (main == this) main = nullptr;
}

void ServerAssistant::Awake() { main = this; }

bool ServerAssistant::ValidKey(const std::string& key) {
    if (key.size() < 16 || key.size() > 128) return false;
    // The unsigned char matters: std::isalnum is undefined for negative values, which a plain char
    // can hold for bytes above 127.
    for (unsigned char c : key)
        if (!std::isalnum(c)) return false;
    return true;
}

namespace {

// An unset variable and one set to nothing both come back empty, so the lookup moves on to the
// next source in either case.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

}  // namespace

// The base, the key and the CA file are handled one after another and independently: a refused
// value is skipped and the remaining ones are still applied. A missing server.json is no error and
// gives no warning.
bool ServerAssistant::ApplySettings(const std::string& baseOption, const std::string& keyOption,
                                    const std::string& caOption, const std::string& dataDir) {
    nlohmann::json file = nlohmann::json::object();
    const std::string path = (std::filesystem::path(dataDir) / settingsFileName).string();
    std::error_code ec;
    if (!dataDir.empty() && std::filesystem::exists(path, ec)) {
        std::string error;
        // The cap is 64 << 10 = 65536 bytes.
        const auto text = engine::ReadFileCapped(path, size_t{64} << 10, error);
        // A failed read becomes a null value, which is no object either, so unreadable and
        // malformed files share the warning below.
        file = text ? engine::ParseJson(*text) : nlohmann::json();
        if (!file.is_object()) {
            engine::Log::Warning("server: {} {}; its settings are ignored", path,
                                 text ? "is not a JSON object" : error);
            file = nlohmann::json::object();
        }
    }
    // Returns the first non-empty source and writes its origin to "from" for the log. The choice
    // is made before the value is checked, so a refused option does not fall back to the
    // environment or the file.
    auto pick = [&](const std::string& option, const char* env, const char* member, std::string& from) {
        if (!option.empty()) {
            from = "the command line";
            return option;
        }
        if (std::string v = Env(env); !v.empty()) {
            from = env;
            return v;
        }
        if (auto it = file.find(member); it != file.end() && it->is_string()) {
            from = path;
            return it->get<std::string>();
        }
        return std::string();
    };
    bool ok = true;
    std::string from;
    if (std::string base = pick(baseOption, baseEnvironment, "api_base", from); !base.empty()) {
        const auto address = ContentServerSetting::Normalise(base);
        std::string why = "it is no http:// or https:// address";
        if (address && ContentServerSetting::Allowed(*address, why)) {
            settings.apiBase = *address;
            engine::Log::Info("server: API base {} (from {})", *address, from);
        } else {
            engine::Log::Warning("server: the API base \"{}\" from {} is refused: {}", base, from, why);
            // A non-empty option is what pick returned, so here it is the refused value and the
            // result turns false. If the option is empty, the bad value came from the environment
            // or the file and the result stays as it was.
            ok &= baseOption.empty();
        }
    }
    if (std::string key = pick(keyOption, keyEnvironment, "api_key", from); !key.empty()) {
        if (ValidKey(key)) {
            settings.apiKey = key;
            engine::Log::Info("server: API key set (from {})", from);
        } else {
            // The text itself stays out of the log: it may be a real key typed wrong.
            engine::Log::Warning("server: the API key from {} is not 16 to 128 letters and digits; no key",
                                 from);
            ok &= keyOption.empty();
        }
    }
    if (std::string ca = pick(caOption, caEnvironment, "ca_file", from); !ca.empty()) {
        if (std::filesystem::is_regular_file(ca, ec)) {
            // The path is made absolute so that a later change of working directory cannot make it
            // mean another file.
            engine::WebRequest::extraCaFile = std::filesystem::absolute(ca, ec).string();
            engine::Log::Info("server: trusting the certificate authorities of {} besides the system's", ca);
        } else {
            engine::Log::Warning("server: the CA file {} from {} is no readable file; not used", ca, from);
            ok &= caOption.empty();
        }
    }
    return ok;
}

// ApplySettings writes only values that pass and never clears old ones, so this is the way back to
// an unconfigured state.
void ServerAssistant::ForgetSettings() {
    settings = Settings{};
    engine::WebRequest::extraCaFile.clear();
}

// The arguments are taken by value because the coroutine outlives the caller's statement: the
// callback must still exist after the wait for the answer.
engine::Routine ServerAssistant::LambdaInvoke(std::string funcName, std::string postData,
                                              InvokeCallback callback) {
    if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) co_return;
    if (!Configured()) {
        engine::Log::Debug("server: no API base and key set; {} is not asked", funcName);
        co_return;
    }
    // The function name is joined directly to the base, hence its final slash: a base ending in
    // "prod/" and "dynamodb" give "prod/dynamodb/".
    auto request = engine::WebRequest::Post(settings.apiBase + funcName + "/", std::move(postData));
    request->SetRequestHeader("Content-Type", "application/json");
    request->SetRequestHeader("x-api-key", settings.apiKey);
    request->timeout = ProjectParameters::main ? ProjectParameters::main->server_time_out : 5;
    request->maxResponseBytes = size_t{4} << 20;
    co_await request->SendWebRequest();
    // UserTracking passes no callback, and calling an empty std::function would throw.
    if (!callback) co_return;
    // Success is told by the presence of the response. On failure the error text falls back to the
    // name of the result.
    if (request->result() == engine::WebRequest::Result::Success)
        callback(std::string(), request->text());
    else
        callback(
            request->error().empty() ? engine::WebRequest::ResultName(request->result()) : request->error(),
            std::nullopt);
}

// The ordered JSON type keeps members in the order they are added here; the plain type would sort
// them by name.
std::string ServerAssistant::VersionRequestBody() {
    ojson key;
    key["Title"] = engine::Application::productName();
    key["Platform"] = engine::Application::platformName();
    ojson payload;
    payload["TableName"] = "VersionData";
    payload["Key"] = key;
    ojson body;
    body["operation"] = "read";
    body["payload"] = payload;
    return body.dump();
}

// Uses the platform's clock hook when one is set, else the system clock. The milliseconds are
// split into whole seconds and a rest: 5123 ms gives second 5 and the fraction ".123".
std::string ServerAssistant::DateCreated() {
    const auto now = engine::Platform::now ? engine::Platform::now() : std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[96];  // room for any year the clock may report
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(((ms % 1000) + 1000) % 1000));
    return text;
}

std::string ServerAssistant::TrackingRequestBody(const std::string& action, const nlohmann::json& data) {
    ojson item;
    // Without a SyncAssistant the member is still sent, as empty text; the pool id below works the
    // same way.
    item["IdentityId"] = SyncAssistant::main ? SyncAssistant::main->GetIdentityId() : std::string();
    item["DateCreated"] = DateCreated();
    item["Version"] = engine::Application::version();
    item["Platform"] = engine::Application::platformName();
    item["IdentityPoolId"] =
        ProjectParameters::main ? ProjectParameters::main->cognitoIdentityPoolId : std::string();
    item["Action"] = action;
    // The data travels as JSON text inside a string, not as a nested object.
    item["Data"] = data.dump();
    ojson payload;
    payload["TableName"] = "UserTracking";
    payload["Item"] = item;
    ojson body;
    body["operation"] = "create";
    body["payload"] = payload;
    return body.dump();
}

engine::Coroutine ServerAssistant::WaitGetVersion(InvokeCallback callback) {
    return StartCoroutine(LambdaInvoke("dynamodb", VersionRequestBody(), std::move(callback)));
}

engine::Coroutine ServerAssistant::WaitCognitoSync(std::string payload, InvokeCallback callback) {
    return StartCoroutine(LambdaInvoke("cognito", std::move(payload), std::move(callback)));
}

// The body is built before the coroutine starts, so DateCreated holds the time of this call. It is
// built even when LambdaInvoke then sends nothing.
void ServerAssistant::UserTracking(const std::string& action, const nlohmann::json& data) {
    StartCoroutine(LambdaInvoke("dynamodb", TrackingRequestBody(action, data), nullptr));
}

}  // namespace Korvane
