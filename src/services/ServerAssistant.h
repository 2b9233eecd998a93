#pragma once
// Requests to the game's function gateway: a JSON POST to <API base><function>/ with the API key,
// awaited by a routine. The API base and key are settings (command line, environment or the data
// folder's server.json); without them, or without network, nothing is sent.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace Korvane {

class ServerAssistant : public engine::Component {
  public:
    static ServerAssistant* main;

    // (error text, response text): the response is missing on a network or HTTP error.
    using InvokeCallback =
        std::function<void(const std::string& error, const std::optional<std::string>& response)>;

    // Where the gateway is and the key it wants. They outlive the worlds a program makes.
    struct Settings {
        std::string apiBase;  // ends in "/"; its path usually ends in "prod/"
        std::string apiKey;   // letters and digits
    };
    static Settings settings;
    static constexpr const char* baseEnvironment = "ZF_API_BASE";
    static constexpr const char* keyEnvironment = "ZF_API_KEY";
    static constexpr const char* caEnvironment = "ZF_CA_FILE";
    static constexpr const char* settingsFileName = "server.json";
    static constexpr int batchwriteitemLimit = 25;

    // Fills the settings (and the web requests' extra CA file) from the options, else the
    // environment, else <dataDir>/server.json ({"api_base", "api_key", "ca_file"}). A value that
    // does not pass is logged (never the key itself) and left unset; false when one from the
    // options was refused (the caller's error).
    static bool ApplySettings(const std::string& baseOption, const std::string& keyOption,
                              const std::string& caOption, const std::string& dataDir);
    static void ForgetSettings();
    // A key the gateway can take in a header: 16 to 128 letters and digits.
    static bool ValidKey(const std::string& key);
    static bool Configured() { return !settings.apiBase.empty() && !settings.apiKey.empty(); }

    ServerAssistant();
    ~ServerAssistant() override;
    void Awake() override;

    // One request; the callback is not called when nothing was sent (no network, no settings).
    engine::Routine LambdaInvoke(std::string funcName, std::string postData, InvokeCallback callback);
    // The configuration read of this title and platform.
    engine::Coroutine WaitGetVersion(InvokeCallback callback);
    engine::Coroutine WaitCognitoSync(std::string payload, InvokeCallback callback);
    // One tracking record; the answer is not waited for.
    void UserTracking(const std::string& action, const nlohmann::json& data);

    static std::string VersionRequestBody();
    static std::string TrackingRequestBody(const std::string& action, const nlohmann::json& data);
    // "yyyy-MM-ddTHH:mm:ss.fffZ" of the device clock.
    static std::string DateCreated();
};

}  // namespace Korvane
