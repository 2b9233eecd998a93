/*
 * Puts the store together at start-up. AddStore creates the purchase service, the store assistant
 * and the advert network as objects under the given root, loads each from its file, builds the
 * pages and finally hands the page views to the network. The order matters: the network must exist
 * before it can take the views, and these come out of the page builder.
 */
#include "scene/StoreScene.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "profile/StoreAssistant.h"
#include "scene/StorePagesBuilder.h"
#include "services/AdsAssistantS.h"
#include "services/StandInAdProvider.h"
#include "services/StandInStore.h"
#include "session/UIAssistant.h"

namespace Korvane::scene {

namespace {
// A file that cannot be opened or parsed gives null JSON, which AddStore tests for and logs.
nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    nlohmann::json doc;
    if (in) doc = engine::ParseJson(in);
    return in && !doc.is_discarded() ? doc : nlohmann::json();
}
}  // namespace

void AddStore(engine::GameObject* root, const std::string& sceneDir) {
    engine::Transform* parent = root ? root->transform : nullptr;
    const std::string storePath = sceneDir + "/store.json";
    const std::string adsPath = sceneDir + "/ads.json";

    auto* service = engine::GameObject::Create("StandInStore", parent)->AddComponent<StandInStore>();
    service->LoadCatalogueFile(storePath);
    service->settings.ApplyEnvironment();

    auto* store = engine::GameObject::Create("StoreAssistant", parent)->AddComponent<StoreAssistant>();
    store->LoadSceneFile(storePath);
    // One object fills both roles, so it is passed twice; its catalogue is already loaded by now.
    store->SetService(service, service);

    auto* network = engine::GameObject::Create("StandInAds", parent)->AddComponent<StandInAdProvider>();
    const nlohmann::json ads = ReadJson(adsPath);
    if (ads.is_null()) engine::Log::Error("ads: cannot read {}; defaults kept", adsPath);
    network->settings = StandInAdProvider::Settings::FromJson(
        ads.is_object() ? ads.value("standIn", nlohmann::json()) : nlohmann::json());
    // Must follow the assignment above, which replaces the settings whole and would wipe out
    // anything taken from the environment.
    network->settings.ApplyEnvironment();
    if (AdsAssistantS::main && ads.is_object()) AdsAssistantS::main->LoadScene(ads);

    const StorePages pages =
        BuildStorePagesFromFiles(sceneDir + "/store_pages.json", storePath,
                                 UIAssistant::main ? UIAssistant::main->gameObject : nullptr, parent);
    network->SetViews(pages.adViews);
    if (AdsAssistantS::main && engine::Application::platform() != engine::RuntimePlatform::Headless)
        AdsAssistantS::main->SetProvider(network, network);
}

}  // namespace Korvane::scene
