#pragma once
// One process owns a data folder at a time: an OS lock (flock) on the file "game.lock" in it,
// held for the life of the object and let go by the system when the process ends, however it ends.
// Two games on one folder would overwrite each other's saves.
#include <memory>
#include <string>

namespace engine {

class DataFolderLock {
  public:
    static constexpr const char* kFileName = "game.lock";

    // The lock of folder, or null with a message for the player in error (the folder is in use,
    // with the other process's id when it is known, or the lock file cannot be made).
    static std::unique_ptr<DataFolderLock> Acquire(const std::string& folder, std::string& error);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

  private:
    explicit DataFolderLock(int fd) : fd(fd) {}
    int fd = -1;
};

}  // namespace engine
