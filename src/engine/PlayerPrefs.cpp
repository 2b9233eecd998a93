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
bool g_durable = true;
bool g_discarding = false;
}  // namespace

void PlayerPrefs::SetDurable(bool durable) { g_durable = durable; }

void PlayerPrefs::SetDiscarding(bool discarding) { g_discarding = discarding; }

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
    // The statements of a save, prepared once per open file: a save is made at every page shown.
    enum Statement { kBegin, kCommit, kPut, kPutCopy, kDel, kDelCopy, kAside, kStatements };
    std::array<sqlite3_stmt*, kStatements> statements{};
    std::string secret;
    // What the game reads: verified stored values with the unsaved changes applied.
    std::map<std::string, std::string> values;
    // Keys changed since the last save (set or deleted).
    std::set<std::string> dirty;
    bool clearAll = false;
    // Stored rows that failed their check, as found: kept aside before anything replaces them.
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> damaged;
    // Of those, the ones read from their second copy, and the ones that had none sound.
    std::set<std::string> recovered, lost;
    bool openedEmpty = false;
    bool openedWithoutCopies = false;
    // Every key that had a row (sound or not) when the store was opened.
    std::set<std::string> stored;
    // The last Save failed; its log line is not repeated until a save goes through again.
    bool failing = false;
};

Store& S() {
    static Store s;
    return s;
}

// The file is set aside (never deleted), so whatever it held can still be looked at.
void SetAside(const fs::path& p) {
    std::error_code ec;
    for (int i = 1; i < 1000; ++i) {
        // Appended piece by piece: the one-expression form trips a false bounds warning in GCC 12.
        std::string suffix = ".damaged";
        if (i > 1) suffix.append(".").append(std::to_string(i));
        fs::path to = p;
        to += suffix;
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
    ok = (!g_durable || ::fsync(fd) == 0) && ok;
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
            s.secret.assign(data.data(), data.size());  // a move here trips a false bounds warning in GCC 12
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
    // A rollback journal with full syncs: a commit is whole or absent after any crash. A folder
    // thrown away after the run outlives no crash: its journal stays in memory, which spares a
    // journal file made and removed at every save.
    if (!Exec(db, g_durable ? "PRAGMA journal_mode=DELETE" : "PRAGMA journal_mode=MEMORY") ||
        !Exec(db, g_durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF") ||
        !Exec(db,
              "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL, "
              "tag BLOB NOT NULL) WITHOUT ROWID") ||
        !Exec(db,
              "CREATE TABLE IF NOT EXISTS prefs_copy (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL, "
              "tag BLOB NOT NULL) WITHOUT ROWID") ||
        !Exec(db,
              "CREATE TABLE IF NOT EXISTS prefs_damaged (key TEXT NOT NULL, value BLOB, tag BLOB, "
              "found TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP, PRIMARY KEY (key, value, tag))")) {
        const int rc = sqlite3_errcode(db);
        damaged = rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

using Row = std::pair<std::string, std::string>;  // value, tag

// Every row of a table, as stored. False when the table could not be read.
bool ReadTable(sqlite3* db, const char* sql, std::map<std::string, Row>& out) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        Log::Error("preferences: cannot read the store: {}", sqlite3_errmsg(db));
        return false;
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto text = [st](int col) {
            const void* p = sqlite3_column_blob(st, col);
            const int n = sqlite3_column_bytes(st, col);
            return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
        };
        out[text(0)] = Row{text(1), text(2)};
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok) Log::Error("preferences: reading the store stopped: {}", sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return ok;
}

bool Verifies(const Store& s, const std::string& key, const Row& row) {
    const std::string expected = Tag(s.secret, key, row.first);
    return row.second.size() == kTagSize && CRYPTO_memcmp(row.second.data(), expected.data(), kTagSize) == 0;
}

// Reads every value. Each is stored twice (the row and its copy, written in one transaction): a row
// that fails its check is read from its copy; with no sound copy it reads as missing. Either way
// it is logged and kept aside. False when the file could not be read as a store at all.
bool LoadRows(Store& s) {
    std::map<std::string, Row> rows, copies;
    if (!ReadTable(s.db, "SELECT key, value, tag FROM prefs", rows) ||
        !ReadTable(s.db, "SELECT key, value, tag FROM prefs_copy", copies))
        return false;
    s.openedEmpty = rows.empty() && copies.empty();
    s.openedWithoutCopies = !rows.empty() && copies.empty();
    for (const auto& [key, row] : rows) s.stored.insert(key);
    for (const auto& [key, row] : copies) s.stored.insert(key);
    for (auto& [key, row] : rows) {
        const auto copy = copies.find(key);
        const bool copySound = copy != copies.end() && Verifies(s, key, copy->second);
        if (Verifies(s, key, row)) {
            // A store from before the copies (or a damaged copy): both are written at the next save.
            if (copy != copies.end() && !copySound) {
                Log::Warning("preferences: the copy of '{}' failed its integrity check; the value is read",
                             key);
                s.damaged.emplace_back(key, copy->second);
            }
            if (!copySound || copy->second.first != row.first) s.dirty.insert(key);
            s.values[key] = std::move(row.first);
            continue;
        }
        s.damaged.emplace_back(key, row);
        if (copy != copies.end() && !copySound) s.damaged.emplace_back(key, copy->second);
        if (copySound) {
            Log::Warning("preferences: the stored value of '{}' failed its integrity check; its copy is read",
                         key);
            s.values[key] = copy->second.first;
            s.recovered.insert(key);
        } else {
            Log::Warning("preferences: the stored value of '{}' failed its integrity check; read as missing",
                         key);
            s.lost.insert(key);
        }
        s.dirty.insert(key);
    }
    // A copy whose row is gone (removed behind the game's back) still holds the value.
    for (auto& [key, copy] : copies) {
        if (rows.count(key)) continue;
        if (Verifies(s, key, copy)) {
            Log::Warning("preferences: the stored value of '{}' is missing; its copy is read", key);
            s.values[key] = std::move(copy.first);
            s.recovered.insert(key);
            s.dirty.insert(key);
        } else {
            Log::Warning("preferences: the copy of '{}' failed its integrity check; read as missing", key);
            s.damaged.emplace_back(key, copy);
            s.lost.insert(key);
        }
    }
    return true;
}

void CloseDatabase(Store& s) {
    for (sqlite3_stmt*& st : s.statements) {
        sqlite3_finalize(st);
        st = nullptr;
    }
    if (s.db) sqlite3_close(s.db);
    s.db = nullptr;
}

// SQLite's own check of every page: a file can give up all its rows and still be torn elsewhere,
// and a save into it would then be lost at the next start.
bool PagesSound(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) return false;
    bool ok = sqlite3_step(st) == SQLITE_ROW;
    if (ok) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        ok = text && std::string(reinterpret_cast<const char*>(text)) == "ok";
    }
    sqlite3_finalize(st);
    return ok;
}

void SetStoreAside(const fs::path& path) {
    SetAside(path);
    // Its journal belongs to it, not to the new store.
    fs::path journal = path;
    journal += "-journal";
    std::error_code ec;
    if (fs::exists(journal, ec)) SetAside(journal);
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
        SetStoreAside(path);
        s.db = OpenDatabase(path, damaged);
    } else if (s.db && !PagesSound(s.db)) {
        // Every row was read, but the file is torn: what was read moves to a new store at the next save.
        Log::Error("preferences: '{}' is damaged; its values move to a new store", path.string());
        CloseDatabase(s);
        SetStoreAside(path);
        s.db = OpenDatabase(path, damaged);
        for (const auto& [key, value] : s.values) s.dirty.insert(key);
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
    if (s.memoryOnly || !s.db) return false;  // said once when the store was opened
    if (g_discarding) {
        s.failing = false;
        s.dirty.clear();
        s.damaged.clear();
        s.clearAll = false;
        return true;
    }

    static constexpr const char* kSql[Store::kStatements] = {
        "BEGIN IMMEDIATE",
        "COMMIT",
        "INSERT OR REPLACE INTO prefs (key, value, tag) VALUES (?1, ?2, ?3)",
        "INSERT OR REPLACE INTO prefs_copy (key, value, tag) VALUES (?1, ?2, ?3)",
        "DELETE FROM prefs WHERE key = ?1",
        "DELETE FROM prefs_copy WHERE key = ?1",
        "INSERT OR IGNORE INTO prefs_damaged (key, value, tag) VALUES (?1, ?2, ?3)"};
    bool ok = true;
    for (size_t i = 0; ok && i < s.statements.size(); ++i)
        if (!s.statements[i])
            ok = sqlite3_prepare_v2(s.db, kSql[i], -1, &s.statements[i], nullptr) == SQLITE_OK;
    auto run = [&s](Store::Statement which) {
        sqlite3_stmt* st = s.statements[which];
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc == SQLITE_DONE) return true;
        Log::Error("preferences: {} failed: {}", kSql[which], sqlite3_errmsg(s.db));
        return false;
    };
    sqlite3_stmt* const put = s.statements[Store::kPut];
    sqlite3_stmt* const putCopy = s.statements[Store::kPutCopy];
    sqlite3_stmt* const del = s.statements[Store::kDel];
    sqlite3_stmt* const delCopy = s.statements[Store::kDelCopy];
    sqlite3_stmt* const aside = s.statements[Store::kAside];
    ok = ok && run(Store::kBegin);
    const bool begun = ok;
    // Damaged rows go aside before anything can replace them, in the same transaction.
    for (auto it = s.damaged.begin(); ok && it != s.damaged.end(); ++it) {
        sqlite3_reset(aside);
        sqlite3_bind_text(aside, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
        sqlite3_bind_blob(aside, 2, it->second.first.data(), static_cast<int>(it->second.first.size()),
                          SQLITE_STATIC);
        sqlite3_bind_blob(aside, 3, it->second.second.data(), static_cast<int>(it->second.second.size()),
                          SQLITE_STATIC);
        ok = sqlite3_step(aside) == SQLITE_DONE;
    }
    if (ok && s.clearAll) ok = Exec(s.db, "DELETE FROM prefs") && Exec(s.db, "DELETE FROM prefs_copy");
    size_t rows = 0;
    for (auto it = s.dirty.begin(); ok && it != s.dirty.end(); ++it) {
        const std::string& key = *it;
        const auto v = s.values.find(key);
        const std::string tag = v != s.values.end() ? Tag(s.secret, key, v->second) : std::string();
        for (sqlite3_stmt* st : v != s.values.end() ? std::array{put, putCopy} : std::array{del, delCopy}) {
            if (!ok) break;
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (v != s.values.end()) {
                sqlite3_bind_blob(st, 2, v->second.data(), static_cast<int>(v->second.size()), SQLITE_STATIC);
                sqlite3_bind_blob(st, 3, tag.data(), static_cast<int>(tag.size()), SQLITE_STATIC);
            }
            ok = sqlite3_step(st) == SQLITE_DONE;
            if (!ok && !s.failing)
                Log::Error("preferences: writing '{}' failed: {}", key, sqlite3_errmsg(s.db));
        }
        ++rows;
        if (ok && onRowWritten && !onRowWritten(rows)) {
            Log::Error("preferences: the write was interrupted after {} rows", rows);
            ok = false;
        }
    }
    // Bound texts belong to this save; a step left half-way would keep the file locked.
    for (sqlite3_stmt* st : {put, putCopy, del, delCopy, aside}) {
        if (!st) continue;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    if (ok) ok = run(Store::kCommit);
    if (!ok) {
        if (begun) sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!s.failing)
            Log::Error(
                "preferences: save failed ({}); the previous save is kept and the changes stay pending",
                sqlite3_errmsg(s.db));
        s.failing = true;
        return false;
    }
    if (s.failing) Log::Info("preferences: saving works again");
    s.failing = false;
    s.dirty.clear();
    s.damaged.clear();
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

std::vector<std::string> PlayerPrefs::RecoveredKeys() {
    const Store& s = Open();
    return {s.recovered.begin(), s.recovered.end()};
}

std::vector<std::string> PlayerPrefs::LostKeys() {
    const Store& s = Open();
    return {s.lost.begin(), s.lost.end()};
}

bool PlayerPrefs::WasLost(const std::string& key) { return Open().lost.count(key) != 0; }

bool PlayerPrefs::OpenedEmpty() {
    const Store& s = Open();
    return s.openedEmpty && !s.memoryOnly;
}

bool PlayerPrefs::OpenedWithoutCopies() { return Open().openedWithoutCopies; }

bool PlayerPrefs::WasStored(const std::string& key) { return Open().stored.count(key) != 0; }

bool PlayerPrefs::SaveFailing() {
    const Store& s = Open();
    return s.failing || s.memoryOnly;
}

}  // namespace engine
