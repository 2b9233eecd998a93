#pragma once
// A fresh persistent data folder for the life of the object, so a test that builds the game never
// writes a profile into the user's home folder or reads one left by another run.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Application.h"

namespace Korvane {

class ScopedDataDir {
  public:
    ScopedDataDir() {
        static int serial = 0;
        path_ = (std::filesystem::temp_directory_path() /
                 ("zf_data_" + std::to_string(::getpid()) + "_" + std::to_string(++serial)))
                    .string();
        std::filesystem::remove_all(path_);
        engine::Application::SetPersistentDataPath(path_);
    }
    ~ScopedDataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        engine::Application::SetPersistentDataPath("");
    }
    ScopedDataDir(const ScopedDataDir&) = delete;
    ScopedDataDir& operator=(const ScopedDataDir&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace Korvane
