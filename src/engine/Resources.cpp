/*
 * Maps a resource path to a file under the root folder and reads its text. Load and Exists both go
 * through Resolve, so they accept the same paths and try the same endings. The root is looked up
 * on each call, so SetRoot affects the next one.
 */
#include "engine/Resources.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/FileRead.h"
#include "engine/Log.h"

#ifndef ZF_DEFAULT_DATA_DIR
#define ZF_DEFAULT_DATA_DIR "data"
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {
fs::path& RootOverride() {
    static fs::path root;
    return root;
}
}  // namespace

fs::path Resources::DefaultRoot() { return fs::path(ZF_DEFAULT_DATA_DIR) / "resources"; }

void Resources::SetRoot(fs::path root) { RootOverride() = std::move(root); }

fs::path Resources::Root() { return RootOverride().empty() ? DefaultRoot() : RootOverride(); }

std::optional<fs::path> Resources::Resolve(std::string_view path) {
    // Normalizing first moves any surplus ".." to the front, where one check finds it: "a/../../b"
    // becomes "../b", while "a/../b" becomes plain "b".
    const fs::path rel = fs::path(std::string(path)).lexically_normal();
    if (path.empty() || rel.is_absolute() || rel.has_root_name() || rel.empty() || *rel.begin() == "..") {
        Log::Warning("resource path '{}' is not inside the resources folder", path);
        return std::nullopt;
    }
    const fs::path base = Root() / rel;
    for (const char* ext : {"", ".txt", ".json"}) {
        fs::path p = base;
        // Appends to the file name itself; "/" would start a new path element.
        p += ext;
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

bool Resources::Exists(std::string_view path) { return Resolve(path).has_value(); }

std::optional<std::string> Resources::Load(std::string_view path) {
    const auto p = Resolve(path);
    if (!p) return std::nullopt;
    std::string error;
    auto text = ReadFileCapped(p->string(), kMaxLevelFileBytes, error);
    if (!text) Log::Warning("resource '{}' cannot be read: {}", p->string(), error);
    return text;
}

}  // namespace engine
