/*
 * Creates the service objects one after another under a common parent, then has the audio and the
 * pages built from two files in the scene folder. The path of the event file is a static member,
 * so it can be set before the tracking component exists.
 */
#include "scene/InterfaceScene.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "scene/PagesBuilder.h"
#include "scene/SoundsBuilder.h"
#include "services/AdsAssistantS.h"
#include "services/FrameAssistant.h"
#include "services/NotificationAssistant.h"
#include "services/TrackingAssistant.h"

namespace Korvane::scene {

void AddInterfaceAndServices(engine::GameObject* root, const std::string& sceneDir) {
    // Without a root the parent is null, and that null is passed on to every object and builder
    // below.
    engine::Transform* parent = root ? root->transform : nullptr;
    // Tracking first, so the SDK's own event opens the record and every later part can log.
    TrackingAssistant::eventFile =
        engine::Application::persistentDataPath() + "/" + TrackingAssistant::eventFileName;
    engine::GameObject::Create("TrackingAssistant", parent)->AddComponent<TrackingAssistant>();
    engine::GameObject::Create("NotificationAssistant", parent)->AddComponent<NotificationAssistant>();
    engine::GameObject::Create("FrameAssistant", parent)->AddComponent<FrameAssistant>();
    engine::GameObject::Create("AdsAssistantS", parent)->AddComponent<AdsAssistantS>();
    BuildAudioFromFile(sceneDir + "/sounds.json", parent);
    BuildPagesFromFile(sceneDir + "/pages.json", parent);
}

}  // namespace Korvane::scene
