#pragma once
// Text values by key that outlive the run, kept in an SQLite file in the persistent data folder.
//
// Changes are held in memory until Save(), which writes all of them in one transaction: a crash
// or a failed write leaves the file exactly as the previous Save left it, never half of a save.
// Every stored value carries an integrity tag (HMAC-SHA256 over the key and the value, with a
// key of this install kept in its own file), and is stored twice in one transaction: a value whose
// row fails its check is read from its copy, and reads as missing only when both fail. Either way it
// is logged, and the damaged row is kept aside in the file (table prefs_damaged), never overwritten.
//
// The store opens itself on first use in Application::persistentDataPath(). When a world is torn
// down, unsaved changes are written (a normal end of the app) and the store is closed, so the
// next world reads it afresh: that is what a restart looks like to the game.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class PlayerPrefs {
  public:
    static void SetString(const std::string& key, const std::string& value);
    // The value, or nothing when the key is missing or its stored value failed its check.
    static std::optional<std::string> GetString(const std::string& key);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    // Removes every key, also values that failed their check.
    static void DeleteAll();
    // Every readable key, sorted.
    static std::vector<std::string> Keys();

    // Writes the changes since the last Save in one transaction. False (logged) when the write
    // failed: the file keeps the previous save and the changes stay pending for the next Save.
    static bool Save();
    // Some change is not written yet.
    static bool HasUnsavedChanges();

    // Drops unsaved changes and closes the file; the next access opens it again.
    static void Close();
    // Close(), after writing unsaved changes.
    static void SaveAndClose();

    // Where the store keeps its files (in the persistent data folder).
    static std::string StorePath();
    static std::string KeyPath();
    // The file could not be opened: values live in memory for this run only.
    static bool InMemoryOnly();
    // Keys whose stored row failed its check when the store was opened: read from the copy
    // (recovered), or read as missing because no copy was sound (lost).
    static std::vector<std::string> RecoveredKeys();
    static std::vector<std::string> LostKeys();
    static bool WasLost(const std::string& key);
    // The store held no row at all when it was opened (a first start).
    static bool OpenedEmpty();
    // The store held rows but no copies when opened: written by a version that kept one row a value.
    static bool OpenedWithoutCopies();
    // The key had a row (sound or not) when the store was opened.
    static bool WasStored(const std::string& key);
    // The last Save failed (full disk, read-only folder, file-size limit) or there is no file:
    // changes are held in memory and written by the next Save that goes through.
    static bool SaveFailing();

    // A folder thrown away after the run (each game of the simulator's many) needs no flush to
    // the disk: saves still go through the same transactions, only the waits for the disk go.
    // Takes effect when the store is next opened. On by default.
    static void SetDurable(bool durable);
    // A process whose folder is put back or thrown away once it ends, unread (each game of the
    // simulator's many): a save only settles the changes in memory, as a written one would, and
    // reports success; nothing reaches the file. A store that cannot save still says so.
    static void SetDiscarding(bool discarding);

    // Test seam: called inside Save after each row is written, with the number written so far.
    // Returning false fails the write as a full disk would.
    static std::function<bool(size_t rowsWritten)> onRowWritten;
};

}  // namespace engine
