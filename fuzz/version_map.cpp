// The episodes' version maps from outside: the stored ep_version.json (any bytes) and the versions a
// server announces. Neither may crash or hang, every version kept must be an integer, and the
// stored map written back must read again as a JSON object.
//
// Input: the stored file, the byte 0x1e, the announced text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "board/FieldAssistant.h"
#include "engine/Application.h"
#include "engine/FileRead.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/World.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetLevel(engine::LogLevel::Error);
    char folder[] = "/tmp/zf_fuzz_versions_XXXXXX";
    if (!::mkdtemp(folder)) std::abort();
    engine::Application::SetPersistentDataPath(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\x1e');
    const std::string stored(input.substr(0, cut));
    const std::string announced(cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1));
    const std::string path = Korvane::FieldAssistant::GetEpisodeVersionPath();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << stored;

    engine::World world;
    auto* field = world.CreateGameObject("Field")->AddComponent<Korvane::FieldAssistant>();
    field->LoadLocalEpiversion();
    // The levels of the map follow the stored map; announced versions are kept for the next entry.
    if (field->totalLevels !=
        static_cast<int>(field->episodever.size()) * Korvane::FieldAssistant::countLevelsPerEpisode)
        std::abort();
    field->UpdateEpisodeVer(announced);
    std::string error;
    const auto written = engine::ReadFileCapped(path, engine::kMaxSceneFileBytes, error);
    if (written && *written != stored) {
        // Rewritten by the game: it must be a map it can read again.
        const auto doc = engine::ParseJson(*written);
        if (!doc.is_object()) std::abort();
        for (const auto& [key, value] : doc.items())
            if (!value.is_number_integer()) std::abort();
    }
    return 0;
}
