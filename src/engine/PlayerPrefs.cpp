#include "engine/PlayerPrefs.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

std::function<bool(size_t)> PlayerPrefs::onRowWritten;

namespace {

namespace fs = std::filesystem;

constexpr const char* kStoreFile = "prefs.sqlite";
constexpr const char* kKeyFile = "prefs.key";
constexpr size_t kKeySize = 32;
constexpr size_t kTagSize = 32;

struct Store {
    bool opened = false;
    bool memoryOnly = false;
    std::string folder;
    sqlite3* db = nullptr;
    std::string secret;
    // What the game reads: verified stored values with the unsaved changes applied.
    std::map<std::string, std::string> values;
    // Keys changed since the last save (set or deleted).
    std::set<std::string> dirty;
    bool clearAll = false;
};

Store& S() {
    static Store s;
    return s;
}

// The file is set aside (never deleted), so whatever it held can still be looked at.
void SetAside(const fs::path& p) {
    std::error_code ec;
    for (int i = 1; i < 1000; ++i) {
        fs::path to = p;
        to += ".damaged" + (i == 1 ? std::string() : "." + std::to_string(i));
        if (fs::exists(to, ec)) continue;
        fs::rename(p, to, ec);
        if (ec)
            Log::Error("preferences: cannot move '{}' aside: {}", p.string(), ec.message());
        else
            Log::Warning("preferences: moved '{}' aside as '{}'", p.string(), to.string());
        return;
    }
}

bool WriteKeyFile(const fs::path& path, const std::string& secret) {
    fs::path tmp = path;
    tmp += ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    std::error_code ec;
    if (ok) fs::rename(tmp, path, ec);
    if (!ok || ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

// The key of this install: read from its file, or made and written when there is none. False
// when no key could be kept on the device (values written now could not be read next time).
bool LoadOrCreateKey(Store& s) {
    const fs::path path = fs::path(s.folder) / kKeyFile;
    std::error_code ec;
    if (fs::exists(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad() || data.size() != kKeySize) {
            Log::Error(
                "preferences: the key file '{}' is damaged ({} bytes); stored values cannot be verified",
                path.string(), data.size());
            in.close();
            SetAside(path);
        } else {
            s.secret = std::move(data);
            return true;
        }
    }
    s.secret.assign(kKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(s.secret.data()), static_cast<int>(kKeySize)) != 1) {
        Log::Error("preferences: no random source for the key; values are kept for this run only");
        return false;
    }
    if (!WriteKeyFile(path, s.secret)) {
        Log::Error("preferences: cannot write the key file '{}'; values are kept for this run only",
                   path.string());
        return false;
    }
    return true;
}

std::string Tag(const std::string& secret, const std::string& key, const std::string& value) {
    // The key's length goes first, so "ab"+"c" and "a"+"bc" never share a tag, and a value
    // cannot be moved to another key.
    std::string message;
    message.reserve(4 + key.size() + value.size());
    const uint32_t n = static_cast<uint32_t>(key.size());
    for (int shift = 24; shift >= 0; shift -= 8) message.push_back(static_cast<char>((n >> shift) & 0xff));
    message += key;
    message += value;
    std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
    unsigned int len = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), out.data(), &len);
    return std::string(reinterpret_cast<const char*>(out.data()), len);
}

bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    if (const int rc = sqlite3_errcode(db); rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) {
        sqlite3_free(err);
        return false;  // the caller sets the file aside and says so
    }
    Log::Error("preferences: {} failed: {}", sql, err ? err : sqlite3_errmsg(db));
    sqlite3_free(err);
    return false;
}

// Null when the store cannot be opened; damaged is set when the file is there but no store.
sqlite3* OpenDatabase(const fs::path& path, bool& damaged) {
    damaged = false;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error("preferences: cannot open '{}': {}", path.string(), db ? sqlite3_errmsg(db) : "no memory");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    // A rollback journal with full syncs: a commit is whole or absent after any crash.
    if (!Exec(db, "PRAGMA journal_mode=DELETE") || !Exec(db, "PRAGMA synchronous=FULL") ||
        !Exec(db,
              "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL, "
              "tag BLOB NOT NULL) WITHOUT ROWID")) {
        const int rc = sqlite3_errcode(db);
        damaged = rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Reads every row; rows whose tag does not verify are left out (and logged). False when the
// file could not be read as a store at all.
bool LoadRows(Store& s) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(s.db, "SELECT key, value, tag FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
        Log::Error("preferences: cannot read the store: {}", sqlite3_errmsg(s.db));
        return false;
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto text = [st](int col) {
            const void* p = sqlite3_column_blob(st, col);
            const int n = sqlite3_column_bytes(st, col);
            return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
        };
        std::string key = text(0), value = text(1), tag = text(2);
        const std::string expected = Tag(s.secret, key, value);
        if (tag.size() != kTagSize || CRYPTO_memcmp(tag.data(), expected.data(), kTagSize) != 0) {
            Log::Warning("preferences: the stored value of '{}' failed its integrity check; read as missing",
                         key);
            continue;
        }
        s.values[std::move(key)] = std::move(value);
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok) Log::Error("preferences: reading the store stopped: {}", sqlite3_errmsg(s.db));
    sqlite3_finalize(st);
    return ok;
}

void CloseDatabase(Store& s) {
    if (s.db) sqlite3_close(s.db);
    s.db = nullptr;
}

Store& Open() {
    Store& s = S();
    if (s.opened) return s;
    s.opened = true;
    s.folder = Application::persistentDataPath();
    if (!LoadOrCreateKey(s)) {
        s.memoryOnly = true;
        return s;
    }
    const fs::path path = fs::path(s.folder) / kStoreFile;
    bool damaged = false;
    s.db = OpenDatabase(path, damaged);
    if (s.db && !LoadRows(s)) {
        CloseDatabase(s);
        s.values.clear();
        damaged = true;
    }
    if (damaged) {
        // Not a store (or torn beyond SQLite's own recovery): keep the file aside, start anew.
        Log::Error("preferences: '{}' is not a readable store; starting a new one", path.string());
        SetAside(path);
        // Its journal belongs to it, not to the new store.
        fs::path journal = path;
        journal += "-journal";
        std::error_code ec;
        if (fs::exists(journal, ec)) SetAside(journal);
        s.db = OpenDatabase(path, damaged);
    }
    if (!s.db) {
        Log::Error("preferences: values are kept for this run only");
        s.memoryOnly = true;
    }
    return s;
}

const ResetHook closeWithTheWorld([] {
    PlayerPrefs::SaveAndClose();
    PlayerPrefs::onRowWritten = nullptr;
});

}  // namespace

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Store& s = Open();
    auto [it, inserted] = s.values.try_emplace(key, value);
    if (!inserted) {
        if (it->second == value) return;
        it->second = value;
    }
    s.dirty.insert(key);
}

std::optional<std::string> PlayerPrefs::GetString(const std::string& key) {
    Store& s = Open();
    const auto it = s.values.find(key);
    if (it == s.values.end()) return std::nullopt;
    return it->second;
}

bool PlayerPrefs::HasKey(const std::string& key) { return Open().values.count(key) != 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
    Store& s = Open();
    s.values.erase(key);
    // Also a value that failed its check goes from the file.
    s.dirty.insert(key);
}

void PlayerPrefs::DeleteAll() {
    Store& s = Open();
    s.values.clear();
    s.dirty.clear();
    s.clearAll = true;
}

std::vector<std::string> PlayerPrefs::Keys() {
    std::vector<std::string> out;
    for (const auto& [k, v] : Open().values) out.push_back(k);
    return out;
}

bool PlayerPrefs::HasUnsavedChanges() {
    const Store& s = S();
    return s.opened && (s.clearAll || !s.dirty.empty());
}

bool PlayerPrefs::Save() {
    Store& s = Open();
    if (!s.clearAll && s.dirty.empty()) return true;
    if (s.memoryOnly || !s.db) return false;

    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    bool ok = Exec(s.db, "BEGIN IMMEDIATE");
    const bool begun = ok;
    ok = ok &&
         sqlite3_prepare_v2(s.db, "INSERT OR REPLACE INTO prefs (key, value, tag) VALUES (?1, ?2, ?3)", -1,
                            &put, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(s.db, "DELETE FROM prefs WHERE key = ?1", -1, &del, nullptr) == SQLITE_OK;
    if (ok && s.clearAll) ok = Exec(s.db, "DELETE FROM prefs");
    size_t rows = 0;
    for (auto it = s.dirty.begin(); ok && it != s.dirty.end(); ++it) {
        const std::string& key = *it;
        const auto v = s.values.find(key);
        sqlite3_stmt* st = v != s.values.end() ? put : del;
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (v != s.values.end()) {
            const std::string tag = Tag(s.secret, key, v->second);
            sqlite3_bind_blob(st, 2, v->second.data(), static_cast<int>(v->second.size()), SQLITE_STATIC);
            sqlite3_bind_blob(st, 3, tag.data(), static_cast<int>(tag.size()), SQLITE_TRANSIENT);
        }
        ok = sqlite3_step(st) == SQLITE_DONE;
        if (!ok) Log::Error("preferences: writing '{}' failed: {}", key, sqlite3_errmsg(s.db));
        ++rows;
        if (ok && onRowWritten && !onRowWritten(rows)) {
            Log::Error("preferences: the write was interrupted after {} rows", rows);
            ok = false;
        }
    }
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    if (ok) ok = Exec(s.db, "COMMIT");
    if (!ok) {
        if (begun) sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
        Log::Error("preferences: save failed; the previous save is kept and the changes stay pending");
        return false;
    }
    s.dirty.clear();
    s.clearAll = false;
    return true;
}

void PlayerPrefs::Close() {
    Store& s = S();
    CloseDatabase(s);
    s = Store{};
}

void PlayerPrefs::SaveAndClose() {
    if (HasUnsavedChanges()) Save();
    Close();
}

std::string PlayerPrefs::StorePath() {
    const Store& s = S();
    return (fs::path(s.opened ? s.folder : Application::persistentDataPath()) / kStoreFile).string();
}

std::string PlayerPrefs::KeyPath() {
    const Store& s = S();
    return (fs::path(s.opened ? s.folder : Application::persistentDataPath()) / kKeyFile).string();
}

bool PlayerPrefs::InMemoryOnly() { return Open().memoryOnly; }

}  // namespace engine
