#pragma once
// The files and folders under a folder, kept in memory, and put back in place: every file that was
// there holds its old bytes again (in the same file, so a handle still open on it stays good), and
// what was added since is removed.
#include <map>
#include <set>
#include <string>

namespace sim {

class FolderSnapshot {
  public:
    // False (with why) when something under root could not be read.
    bool Take(const std::string& root, std::string& why);
    // False (with why) when something could not be put back.
    bool Restore(const std::string& root, std::string& why) const;

  private:
    std::map<std::string, std::string> files;  // path below root: bytes
    std::set<std::string> folders;
};

}  // namespace sim
