/*
 * Assembles the game under one root object in a fixed order: parameters, texts and interface, then
 * the templates, then the assistants and the optional parts. Later steps reach earlier ones
 * through static `main` pointers or by looking up interface nodes, so moving a call can leave it
 * without what it needs. Each step reads its own data from the scene folder. The result is a set
 * of plain pointers into the finished tree.
 */
#include "scene/BuildGame.h"

#include "board/AnimationAssistant.h"
#include "board/ContentAssistant.h"
#include "board/FieldAssistant.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "profile/AchievementsAssistant.h"
#include "profile/ProfileAssistant.h"
#include "profile/ProjectParameters.h"
#include "scene/BoosterScene.h"
#include "scene/EffectTemplates.h"
#include "scene/HudBuilder.h"
#include "scene/InterfaceScene.h"
#include "scene/MapBuilder.h"
#include "scene/ObstacleTemplates.h"
#include "scene/LanguageScene.h"
#include "scene/PlayScene.h"
#include "scene/ProfilePagesBuilder.h"
#include "scene/RewardPagesBuilder.h"
#include "scene/SpecialTemplates.h"
#include "scene/StoreScene.h"
#include "scene/SyncPagesBuilder.h"
#include "scene/TemplateLooks.h"
#include "scene/Templates.h"
#include "scene/TutorialBuilder.h"
#include "services/CrossAdsAssistant.h"
#include "services/GameEntry.h"
#include "services/ServerAssistant.h"
#include "services/ServiceAssistant.h"
#include "services/SyncAssistant.h"
#include "services/WebTextureCacheAssistant.h"
#include "session/SessionAssistant.h"

namespace Korvane::scene {

namespace {
// One object per assistant, under the scene root, named after it.
template <class T>
T* Add(engine::GameObject* root, const char* name) {
    engine::GameObject* go = engine::GameObject::Create(name, root->transform);
    return go->AddComponent<T>();
}
}  // namespace

Game BuildGame(engine::World& world, const GameOptions& options) {
    Game game;
    // Seeded before anything is created, so that random draws made during the build repeat as
    // well.
    if (options.seed) engine::Random::InitState(*options.seed);
    const std::string sceneDir = options.dataDir + "/scene";
    game.root = world.CreateGameObject("Game");

    // Loaded first because other code reads the parameters through ProjectParameters::main.
    game.parameters = Add<ProjectParameters>(game.root, "ProjectParameters");
    game.parameters->LoadFromFile(sceneDir + "/parameters.json");
    // Must precede the page builders: the booster pages, for one, store localized names while they
    // are being built.
    AddLocalization(game.root, sceneDir);
    AddInterfaceAndServices(game.root, sceneDir);

    TemplateLooks looks;
    looks.LoadFromFile(sceneDir + "/templates.json");
    game.content = Add<ContentAssistant>(game.root, "ContentAssistant");
    // From here to Initialize the calls fill one shared list, which has to be complete before
    // Initialize runs.
    AddBoardTemplates(game.content->cItems, looks);
    AddPieceTemplates(game.content->cItems, looks);
    AddSpecialTemplates(game.content->cItems, looks, sceneDir);
    AddObstacleTemplates(game.content->cItems, sceneDir);
    AddEffectTemplates(game.content->cItems, sceneDir, game.root);
    // Read once and used twice, for the templates here and for the play assistants further down,
    // so both work from the same settings.
    const PlaySettings play = PlaySettings::FromFile(sceneDir + "/play.json");
    AddPlayTemplates(game.content->cItems, play);
    // Registered whatever the parts say; parts.boosters decides just about the bar and the pages,
    // which are built later from the same file.
    AddBoosterTemplatesFromFile(game.content->cItems, sceneDir + "/boosters.json");
    AddTutorialTemplates(game.content->cItems, sceneDir);
    // Further subsystems add their templates here, one call each.
    game.content->Initialize();

    game.session = Add<SessionAssistant>(game.root, "SessionAssistant");
    game.session->LoadCatalogueFile(sceneDir + "/catalogue.json");
    game.animation = Add<AnimationAssistant>(game.root, "AnimationAssistant");
    game.field = Add<FieldAssistant>(game.root, "FieldAssistant");
    Add<ServerAssistant>(game.root, "ServerAssistant");
    Add<WebTextureCacheAssistant>(game.root, "WebTextureCacheAssistant");
    Add<CrossAdsAssistant>(game.root, "CrossAdsAssistant");
    Add<SyncAssistant>(game.root, "SyncAssistant");
    const GameParts& parts = options.parts;
    // The profile part is split in two: its assistants are created here, its pages after the play
    // assistants have been added.
    if (parts.profile) {
        Add<AchievementsAssistant>(game.root, "AchievementsAssistant")
            ->LoadTiersFile(sceneDir + "/achievements.json");
        // After the board (it guards the board's level start) and the achievements (it feeds them).
        Add<ProfileAssistant>(game.root, "ProfileAssistant")->LoadSceneFile(sceneDir + "/profile.json");
    }
    AddPlayAssistants(game.root, play);
    if (parts.profile) {
        BuildProfilePagesFromFile(sceneDir + "/profile_pages.json");
        BuildRewardPanelsFromFile(sceneDir + "/reward_pages.json");
    }
    if (parts.hud) BuildHudFromFile(sceneDir + "/hud.json");
    if (parts.tutorials) BuildTutorialsFromFile(sceneDir + "/tutorials.json");
    // The map part draws on files shared with the profile part: profile_pages.json supplies its
    // top bar here and reward_pages.json its reward pages below. These are built even when the
    // profile part is off.
    if (parts.map) {
        Add<ServiceAssistant>(game.root, "ServiceAssistant")->LoadSceneFile(sceneDir + "/services.json");
        Add<GameEntry>(game.root, "GameEntry");
        BuildMapFromFile(sceneDir + "/map.json");
        BuildSyncPagesFromFile(sceneDir + "/sync_pages.json");
        BuildMapTopBarFromFile(sceneDir + "/profile_pages.json");
    }
    // No root is passed, so the booster pages attach to the interface made by
    // AddInterfaceAndServices and need its panels to exist.
    if (parts.boosters) BuildBoosterPagesFromFile(sceneDir + "/boosters.json");
    if (parts.map) BuildRewardPagesFromFile(sceneDir + "/reward_pages.json");
    if (parts.store) AddStore(game.root, sceneDir);
    // Further assistants go here, one line each.
    return game;
}

}  // namespace Korvane::scene
