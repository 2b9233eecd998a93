#pragma once
// Text values by key that outlive the run, kept in an SQLite file in the persistent data folder.
//
// Changes are held in memory until Save(), which writes all of them in one transaction: a crash
// or a failed write leaves the file exactly as the previous Save left it, never half of a save.
// Every stored value carries an integrity tag (HMAC-SHA256 over the key and the value, with a
// key of this install kept in its own file). A value whose tag does not verify reads as missing
// and is logged; it stays in the file until a new value replaces it.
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

    // Test seam: called inside Save after each row is written, with the number written so far.
    // Returning false fails the write as a full disk would.
    static std::function<bool(size_t rowsWritten)> onRowWritten;
};

}  // namespace engine
