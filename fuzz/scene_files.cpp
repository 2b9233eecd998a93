// Scene data from the folder beside the game (which a player or a designer can edit): project
// parameters, the store catalogue and the stand-in store's settings, the starting inventory and a
// language file. Any bytes in any of them must be logged and skipped, never crash or hang.
//
// Input: the first byte picks the file; the rest is its text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "profile/ProfileAssistant.h"
#include "profile/ProjectParameters.h"
#include "profile/StoreAssistant.h"
#include "scene/SceneFile.h"
#include "services/LocalizationAssistant.h"
#include "services/StandInStore.h"

namespace {
std::filesystem::path folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetLevel(engine::LogLevel::Error);
    char made[] = "/tmp/zf_fuzz_scene_XXXXXX";
    if (!::mkdtemp(made)) std::abort();
    folder = made;
    std::filesystem::create_directories(folder / "Languages");
    engine::Application::SetPersistentDataPath((folder / "data").string());
    engine::Resources::SetRoot(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string path = (folder / "scene.json").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    engine::World world;
    auto* go = world.CreateGameObject("Scene");
    switch (data[0] % 5) {
        case 0: {
            auto* p = go->AddComponent<Korvane::ProjectParameters>();
            p->LoadFromFile(path);
            break;
        }
        case 1: {
            auto* store = go->AddComponent<Korvane::StoreAssistant>();
            store->LoadSceneFile(path);
            for (const auto& iap : store->iaps)
                if (iap.id.empty() || iap.sku.empty()) std::abort();
            for (const auto& item : store->items)
                if (item.id.empty()) std::abort();
            break;
        }
        case 2: {
            const auto doc = engine::ParseJson(text);
            if (!doc.is_discarded()) (void)Korvane::StandInStore::Settings::FromJson(doc);
            break;
        }
        case 3: {
            auto* profile = go->AddComponent<Korvane::ProfileAssistant>();
            profile->LoadSceneFile(path);
            profile->InventoryRefresh();
            for (const auto& [id, n] : profile->local_profile->inventory)
                if (id.empty()) std::abort();
            break;
        }
        default: {
            std::ofstream(folder / "Languages" / "English.json", std::ios::binary | std::ios::trunc) << text;
            const auto phrases = Korvane::LocalizationAssistant::Load(engine::SystemLanguage::English);
            (void)Korvane::scene::ReadSceneObject(path, "fuzz", "skipped");
            (void)phrases;
            // The same text as the list of languages: whatever it holds, one language is offered.
            go->SetActive(false);
            auto* loc = go->AddComponent<Korvane::LocalizationAssistant>();
            loc->LoadSceneFile(path);
            go->SetActive(true);
            if (loc->languages.empty()) std::abort();
            break;
        }
    }
    return 0;
}
