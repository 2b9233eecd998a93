// Arbitrary text as the server's configuration answer: the whole answer, and each member text the
// answer passes on (reward tables, promotion list). Nothing may crash, and the local tables keep
// their lengths whatever arrives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "profile/ProjectParameters.h"
#include "services/CrossAdsAssistant.h"
#include "services/SyncAssistant.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetLevel(engine::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Korvane;
    const std::string text(reinterpret_cast<const char*>(data), size);
    static std::unique_ptr<engine::World> world;
    world = std::make_unique<engine::World>();
    engine::GameObject* go = engine::GameObject::Create("Game");
    auto* params = go->AddComponent<ProjectParameters>();
    params->dailyRewards.assign(5, {"coins", 1});
    params->hourlyRewards.assign(3, {"coins", 1});
    auto* ads = go->AddComponent<CrossAdsAssistant>();
    auto* sync = go->AddComponent<SyncAssistant>();
    sync->ApplyConfiguration(text);
    sync->UpdateRewardsData(text);
    ads->GenerateCrossAds(text);
    if (params->dailyRewards.size() != 5 || params->hourlyRewards.size() != 3) std::abort();
    for (const auto& r : params->dailyRewards)
        if (r.count < 0 || r.id.empty()) std::abort();
    for (const auto& a : ads->crossAds) (void)CrossAdsAssistant::CacheFile(a.title);
    world.reset();
    return 0;
}
