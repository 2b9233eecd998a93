/*
 * Answers the game's POST calls from a JSON configuration held in memory and an SQLite database.
 * Handle checks function name, method, key and body in that order, then passes the JSON to Read,
 * Create or Cognito. One mutex guards both the configuration and the database handle, and each of
 * these methods takes it for itself, as do the two query methods at the end. Open must succeed
 * before requests are handled, since it creates the tables they use. The configuration is reloaded
 * lazily, when a read finds that the file's time has changed.
 */
#include "tools/server/FunctionGateway.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/Json.h"

namespace server {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

HttpResponse Json(int status, const json& body) {
    HttpResponse r;
    r.status = status;
    r.contentType = "application/json";
    r.body = body.dump() + "\n";
    return r;
}

HttpResponse Refuse(int status, const std::string& reason) { return Json(status, {{"message", reason}}); }

// UTC with whole seconds, in a fixed-width form such as 2031-05-07T09:03:00Z, so that stored times
// sort correctly as text. gmtime_r fills a local struct, which keeps concurrent callers apart.
std::string NowUtc() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// The members the game reads, and those it reads as JSON text inside the string.
const char* const kMembers[] = {"Version", "Reward", "Episode", "Terms", "Config", "CrossAds"};
// The two members left out, Version and Terms, are plain text and are accepted only as strings.
bool IsJsonMember(const std::string& name) {
    return name == "Reward" || name == "Episode" || name == "Config" || name == "CrossAds";
}

}  // namespace

struct FunctionGateway::Db {
    sqlite3* handle = nullptr;
    ~Db() {
        // sqlite3_open usually leaves a handle even when it fails, and that one has to be closed
        // as well.
        if (handle) sqlite3_close(handle);
    }
    bool Exec(const char* sql, std::string& error) {
        char* message = nullptr;
        if (sqlite3_exec(handle, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
        // The text is copied into error before SQLite's own buffer is freed. Freeing a null
        // message does nothing.
        error = message ? message : "database error";
        sqlite3_free(message);
        return false;
    }
    // Runs one statement with text parameters bound by position (never spliced into the SQL).
    bool Run(const char* sql, std::initializer_list<std::string> params) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, sql, -1, &st, nullptr) != SQLITE_OK) return false;
        // SQLite numbers its parameters from 1. SQLITE_TRANSIENT makes it take its own copy of
        // each text.
        int i = 1;
        for (const std::string& p : params)
            sqlite3_bind_text(st, i++, p.data(), static_cast<int>(p.size()), SQLITE_TRANSIENT);
        // A single step carries out an INSERT completely and returns SQLITE_DONE. A row returned
        // by a query would count as success too, but its content is dropped.
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
};

FunctionGateway::FunctionGateway(GatewayOptions o) : options(std::move(o)), db(std::make_unique<Db>()) {}

FunctionGateway::~FunctionGateway() = default;

bool FunctionGateway::ReadConfiguration(const std::string& text, json& out, std::string& error) {
    const json doc = engine::ParseJson(text);
    if (!doc.is_object()) {
        error = "the configuration is not a JSON object of titles";
        return false;
    }
    // Starts from empty and fills up as titles pass, so after a failure out may hold part of the
    // records and must not be used.
    out = json::object();
    for (const auto& [title, platforms] : doc.items()) {
        if (!platforms.is_object()) {
            error = fmt::format("title \"{}\" is not an object of platforms", title);
            return false;
        }
        for (const auto& [platform, record] : platforms.items()) {
            if (!record.is_object()) {
                error = fmt::format("{}/{} is not an object of members", title, platform);
                return false;
            }
            json item = json::object();
            for (const char* name : kMembers) {
                const auto it = record.find(name);
                if (it == record.end()) continue;
                // A string is kept as written. An object or array in a JSON member becomes its
                // compact text: "Reward": {"coins": 5} is stored as the string {"coins":5}. A
                // number, a boolean or null is refused.
                if (it->is_string())
                    item[name] = *it;
                else if (IsJsonMember(name) && (it->is_object() || it->is_array()))
                    item[name] = it->dump();
                else {
                    error = fmt::format("{}/{}: \"{}\" must be a string{}", title, platform, name,
                                        IsJsonMember(name) ? " or a JSON object" : "");
                    return false;
                }
            }
            // Each known member that was present is in item by now, or the function has returned.
            // A name not found there is therefore unknown, and a misspelt member is reported
            // instead of silently ignored.
            for (const auto& [name, value] : record.items())
                if (!item.contains(name)) {
                    error = fmt::format("{}/{}: unknown member \"{}\"", title, platform, name);
                    return false;
                }
            // Entries appear only here, so a title without platforms leaves no trace in out. Read
            // answers it like an unknown title.
            out[title][platform] = std::move(item);
        }
    }
    return true;
}

bool FunctionGateway::LoadOrMakeKey(const fs::path& keyFile, std::string& key, bool& made,
                                    std::string& error) {
    made = false;
    // A key given by the caller wins: the file is neither read nor written, and the length rule
    // below is not applied.
    if (!key.empty()) return true;
    std::ifstream in(keyFile);
    if (in) {
        std::getline(in, key);
        // Only the first line counts, and it needs at least 16 characters. A shorter one is an
        // error, not a reason to overwrite a file that somebody may have edited.
        if (key.size() >= 16) return true;
        error = fmt::format("{} holds no usable key (remove it to make a new one)", keyFile.string());
        return false;
    }
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[40];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        error = "no random bytes for a key";
        return false;
    }
    // 248 is a multiple of 62, so the modulo is unbiased for the bytes below it.
    std::string made_key;
    // The first pass maps each byte, including those from 248 up, which the second pass then draws
    // again. For instance 250 % 62 is 2 and gives 'C' for now, but that letter is replaced.
    for (unsigned char b : bytes) made_key += alphabet[b % 62];
    for (size_t i = 0; i < made_key.size(); ++i)
        if (bytes[i] >= 248) {
            // Starting at 255 makes the loop draw at least once, and it repeats until a byte below
            // 248 comes.
            unsigned char again = 255;
            while (again >= 248)
                if (RAND_bytes(&again, 1) != 1) {
                    error = "no random bytes for a key";
                    return false;
                }
            made_key[i] = alphabet[again % 62];
        }
    // Written whole under a private name, then linked into place: a second server starting at the
    // same moment reads the one key instead of half a file or a key of its own.
    std::string tmp = keyFile.string() + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        error = fmt::format("cannot create the key file {}", keyFile.string());
        return false;
    }
    ::fchmod(fd, 0600);
    const std::string line = made_key + "\n";
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    // close stands first in the condition so that the descriptor is released even after a failed
    // write.
    const bool ok = ::close(fd) == 0 && written;
    // link fails when the name already exists, where a rename would replace the other server's
    // key.
    const bool linked = ok && ::link(tmp.c_str(), keyFile.c_str()) == 0;
    // Saved at once, because the unlink that follows may change errno.
    const int linkError = errno;
    ::unlink(tmp.c_str());
    if (!linked) {
        // Another server put its key in place first. The second call finds that file and reads the
        // key from it, and made stays false.
        if (ok && linkError == EEXIST) return LoadOrMakeKey(keyFile, key, made, error);
        error = fmt::format("cannot write the key file {}", keyFile.string());
        return false;
    }
    // The caller's key is set only once the file is in place, so a failure to write doesn't leave
    // it with a key that was not kept.
    key = made_key;
    made = true;
    return true;
}

bool FunctionGateway::Open(std::string& error) {
    std::error_code ec;
    // The result isn't checked here: if the folder can't be made, opening the database in it fails
    // and reports the error.
    fs::create_directories(options.dataDir, ec);
    const fs::path file = fs::path(options.dataDir) / "gateway.sqlite";
    if (sqlite3_open(file.c_str(), &db->handle) != SQLITE_OK) {
        error = fmt::format("cannot open {}", file.string());
        return false;
    }
    // Waits up to two seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(db->handle, 2000);
    if (!db->Exec(
            "CREATE TABLE IF NOT EXISTS user_tracking (id INTEGER PRIMARY KEY, received TEXT, item TEXT);"
            "CREATE TABLE IF NOT EXISTS cognito (identity TEXT PRIMARY KEY, payload TEXT, updated TEXT);",
            error))
        return false;
    // Without a file the configuration stays an empty object, and each valid read is answered
    // without an "Item".
    if (options.configFile.empty()) return true;
    std::ifstream in(options.configFile);
    std::stringstream ss;
    ss << in.rdbuf();
    if (!in) {
        error = fmt::format("cannot read the configuration {}", options.configFile);
        return false;
    }
    if (!ReadConfiguration(ss.str(), configuration, error)) {
        error = fmt::format("{}: {}", options.configFile, error);
        return false;
    }
    configTime = fs::last_write_time(options.configFile, ec);
    return true;
}

// The caller must hold lock, because this may replace configuration and configTime.
void FunctionGateway::CurrentConfiguration(json& out) {
    std::error_code ec;
    // The time is taken before the file is read. An edit made during the reading gives a later
    // time, so the next call reads the file again.
    const auto time = options.configFile.empty() ? configTime : fs::last_write_time(options.configFile, ec);
    // If the time can't be had, for example because the file was removed, the records in memory go
    // on being served and nothing is logged.
    if (!options.configFile.empty() && !ec && time != configTime) {
        std::ifstream in(options.configFile);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string error;
        // Parsed into a separate value, so a file that fails halfway through leaves the served
        // records untouched.
        json fresh;
        // An edit that broke the file keeps the last good records until it reads again.
        if (in && ReadConfiguration(ss.str(), fresh, error)) {
            configuration = std::move(fresh);
            if (log) log(fmt::format("configuration: read {} again", options.configFile));
        } else if (log) {
            log(fmt::format("configuration: {} does not read ({}); the last good one is served",
                            options.configFile, in ? error : "unreadable"));
        }
        // Also set after a failed reading, so a broken file is parsed and logged once per change
        // and not on each request.
        configTime = time;
    }
    // A copy, which lets Read release the lock before it searches the records.
    out = configuration;
}

// A prefix test that includes the base path's final slash: with "/prod/", the path "/prod" is not
// owned.
bool FunctionGateway::Owns(const std::string& path) const { return path.rfind(options.basePath, 0) == 0; }

HttpResponse FunctionGateway::Handle(const HttpRequest& req) {
    // "/prod/dynamodb/" leaves "dynamodb/", and the final slash is part of the name. The min keeps
    // substr from throwing when the path is shorter than the base.
    const std::string function = req.path.substr(std::min(req.path.size(), options.basePath.size()));
    if (function != "dynamodb/" && function != "cognito/") return Refuse(404, "no such function");
    if (req.method != "POST") {
        HttpResponse r = Refuse(405, "only POST is served here");
        r.headers.emplace_back("Allow", "POST");
        return r;
    }
    const std::string key = req.Header("x-api-key");
    // With no key configured each call is refused, even one that sends an empty key. The sizes
    // must be compared first, since CRYPTO_memcmp reads the same number of bytes from both sides.
    // It takes equally long wherever they differ, so timing tells nothing about matching
    // characters.
    if (options.apiKey.empty() || key.size() != options.apiKey.size() ||
        CRYPTO_memcmp(key.data(), options.apiKey.data(), key.size()) != 0)
        return Refuse(403, "Forbidden");
    const json body = engine::ParseJson(req.body);
    if (!body.is_object()) return Refuse(400, "the body is not a JSON object");
    // Branches off here because this function takes the body itself as its payload and has no
    // "operation" member.
    if (function == "cognito/") return Cognito(body);
    const auto op = body.find("operation");
    const auto payload = body.find("payload");
    if (op == body.end() || !op->is_string()) return Refuse(400, "\"operation\" is missing or not a string");
    if (payload == body.end() || !payload->is_object())
        return Refuse(400, "\"payload\" is missing or not an object");
    if (*op == "read") return Read(*payload);
    if (*op == "create") return Create(*payload);
    return Refuse(400, "\"operation\" is neither \"read\" nor \"create\"");
}

HttpResponse FunctionGateway::Read(const json& payload) {
    // An absent "TableName" becomes null, which is unequal to the string, so absent, non-string
    // and wrong names all get the same 400.
    if (payload.value("TableName", json()) != "VersionData")
        return Refuse(400, "a read names the table \"VersionData\"");
    const auto key = payload.find("Key");
    if (key == payload.end() || !key->is_object() || !(*key)["Title"].is_string() ||
        !(*key)["Platform"].is_string())
        return Refuse(400, "a read needs \"Key\" with the strings \"Title\" and \"Platform\"");
    json config;
    {
        std::lock_guard<std::mutex> guard(lock);
        CurrentConfiguration(config);
    }
    const std::string title = (*key)["Title"], platform = (*key)["Platform"];
    const auto t = config.find(title);
    // An unknown title or platform is no error: the answer is 200 with {}, which the caller can
    // tell from a record by the lack of "Item".
    if (t == config.end() || !t->contains(platform)) return Json(200, json::object());
    return Json(200, {{"Item", (*t)[platform]}});
}

HttpResponse FunctionGateway::Create(const json& payload) {
    if (payload.value("TableName", json()) != "UserTracking")
        return Refuse(400, "a create names the table \"UserTracking\"");
    const auto item = payload.find("Item");
    if (item == payload.end() || !item->is_object()) return Refuse(400, "a create needs an \"Item\" object");
    std::lock_guard<std::mutex> guard(lock);
    // The item is stored as JSON text without checking its members, together with the server's
    // time of receipt. Each call adds a row, so sending the same item twice stores it twice.
    if (!db->Run("INSERT INTO user_tracking (received, item) VALUES (?, ?)", {NowUtc(), item->dump()}))
        return Refuse(500, "the record could not be stored");
    return Json(200, json::object());
}

HttpResponse FunctionGateway::Cognito(const json& body) {
    const auto id = body.find("IdentityId");
    if (id == body.end() || !id->is_string() || id->get<std::string>().empty())
        return Refuse(400, "the payload needs a non-empty \"IdentityId\" string");
    std::lock_guard<std::mutex> guard(lock);
    // One row per identity: a second call with the same IdentityId replaces the payload and time
    // of the first. The stored text is the whole body, IdentityId included.
    if (!db->Run("INSERT INTO cognito (identity, payload, updated) VALUES (?, ?, ?) "
                 "ON CONFLICT(identity) DO UPDATE SET payload = excluded.payload, updated = excluded.updated",
                 {id->get<std::string>(), body.dump(), NowUtc()}))
        return Refuse(500, "the payload could not be stored");
    return Json(200, json::object());
}

long long FunctionGateway::TrackingCount() {
    std::lock_guard<std::mutex> guard(lock);
    sqlite3_stmt* st = nullptr;
    // Stays -1 when the query fails, which sets a failure apart from an empty table with its count
    // of 0.
    long long n = -1;
    if (sqlite3_prepare_v2(db->handle, "SELECT COUNT(*) FROM user_tracking", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    // Reached on success and failure alike. Finalizing a null statement, as left by a failed
    // prepare, does nothing.
    sqlite3_finalize(st);
    return n;
}

// Returns the stored body as JSON text. An unknown identity and a failed query both give an empty
// string.
std::string FunctionGateway::CognitoPayload(const std::string& identity) {
    std::lock_guard<std::mutex> guard(lock);
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db->handle, "SELECT payload FROM cognito WHERE identity = ?", -1, &st, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(st, 1, identity.data(), static_cast<int>(identity.size()), SQLITE_TRANSIENT);
        // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied
        // into out before that.
        if (sqlite3_step(st) == SQLITE_ROW)
            if (const unsigned char* t = sqlite3_column_text(st, 0)) out = reinterpret_cast<const char*>(t);
    }
    sqlite3_finalize(st);
    return out;
}

}  // namespace server
