#pragma once
// The function gateway the game talks to at start-up: POST <base>dynamodb/ reads the configuration
// record of a title and platform ({"operation":"read"}) or appends a tracking record
// ({"operation":"create"}); POST <base>cognito/ keeps a player's payload by identity. Every call
// carries the API key in "x-api-key". Records live in an SQLite database in the server's data
// folder; the configuration comes from a JSON file that is read again when it changes.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/server/HttpServer.h"

namespace server {

struct GatewayOptions {
    std::string configFile;  // empty: every read answers without an "Item"
    std::string dataDir;     // the database and the key file
    std::string apiKey;      // the key callers must send
    std::string basePath = "/prod/";
};

class FunctionGateway {
  public:
    explicit FunctionGateway(GatewayOptions options);
    ~FunctionGateway();
    FunctionGateway(const FunctionGateway&) = delete;
    FunctionGateway& operator=(const FunctionGateway&) = delete;

    // Opens the database and reads the configuration once; false with the reason in error.
    bool Open(std::string& error);

    // Whether the path belongs to the gateway (below the base path).
    bool Owns(const std::string& path) const;
    // The answer to one request under the base path. Safe to call from several threads.
    HttpResponse Handle(const HttpRequest& request);

    // The configuration file's records: {"<title>": {"<platform>": {"Version": "1.4.2", ...}}}.
    // Values of "Reward", "Episode", "Config" and "CrossAds" may be written as JSON objects; they
    // are sent as the JSON text the game expects. False with the reason when the file is unusable.
    static bool ReadConfiguration(const std::string& text, nlohmann::json& out, std::string& error);

    // The key callers must send: the given one, else the one kept in keyFile, else a new random
    // one written there (owner-only). made tells whether it was made now.
    static bool LoadOrMakeKey(const std::filesystem::path& keyFile, std::string& key, bool& made,
                              std::string& error);

    // Where a configuration edit that does not read is reported.
    std::function<void(const std::string&)> log;

    // Rows stored so far (for the tests and the log).
    long long TrackingCount();
    std::string CognitoPayload(const std::string& identity);

  private:
    HttpResponse Read(const nlohmann::json& payload);
    HttpResponse Create(const nlohmann::json& payload);
    HttpResponse Cognito(const nlohmann::json& body);
    void CurrentConfiguration(nlohmann::json& out);

    struct Db;
    GatewayOptions options;
    std::unique_ptr<Db> db;
    std::mutex lock;
    nlohmann::json configuration = nlohmann::json::object();
    std::filesystem::file_time_type configTime{};
};

}  // namespace server
