#pragma once
// Built-in text resources under data/resources/, addressed by a path without extension
// ("ep/ep_0001") as the game names them.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
  public:
    // The text of <root>/<path>, else of <path>.txt, else of <path>.json; nothing when none is a
    // readable file or the path leaves the root (absolute, or with "..").
    static std::optional<std::string> Load(std::string_view path);
    static bool Exists(std::string_view path);

    static void SetRoot(std::filesystem::path root);  // empty: back to the default
    static std::filesystem::path Root();
    // ZF_DEFAULT_DATA_DIR + "/resources".
    static std::filesystem::path DefaultRoot();

  private:
    static std::optional<std::filesystem::path> Resolve(std::string_view path);
};

}  // namespace engine
