#pragma once
// Owns the player's profile for the whole run: loads it when created, saves it whenever a page is
// shown and after rewards and purchases, and starts it (starting inventory, first lives, the
// map) once the configuration step is done. It also keeps the lives: a started level that is lost
// or given up costs one, and with none left a level does not start.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "profile/UserProfile.h"

namespace Korvane {

class ProfileAssistant : public engine::Component {
  public:
    static ProfileAssistant* main;

    // Raised after inventory amounts change, for the item counters on screen.
    static engine::Event<> onItemsChanged;
    static void RefreshItemCounters();
    // The notifications controller sets this: told in how many seconds the lives are full again.
    static std::function<void(double seconds)> scheduleLifeFull;
    // Told to the player once per run and kind: a stored value that could not be read, progress
    // that cannot be saved. The window shows it; every notice is logged too.
    static engine::Event<const std::string&> onPlayerNotice;
    static constexpr const char* noticeUnreadable =
        "Some of your saved progress could not be read. A copy of it is kept for support.";
    static constexpr const char* noticeCannotSave =
        "Your progress cannot be saved right now (the disk is full or not writable). "
        "It is kept while the game runs and saved as soon as it can be.";
    // The notices given in this run, in order.
    std::vector<std::string> notices;
    void Notify(const std::string& text);

    ProfileAssistant();
    ~ProfileAssistant() override;

    std::shared_ptr<UserProfile> local_profile;
    // Scene data: JSON object item id -> amount given to new players (and to existing players
    // for items they do not have yet).
    std::string firstStartInventory;
    // The profile's start work is done (starting inventory, first lives, the stake of a level left
    // unfinished): by ProfileStart on the way to the map, or by the first level start when a run
    // goes straight into a level.
    bool started = false;
    // Tools that play levels on a player's data folder (screenshots, the simulator) switch this off:
    // then no level is staked, none costs a life and none is refused for want of one.
    bool drainLives = true;
    // The level whose unfinished play cost a life at this start (0: none), for the notice page.
    int lifeLostFor = 0;
    static constexpr const char* lifeLostPage = "LifeLost";

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Reads {"firstStartInventory": {...}}; a missing or damaged file is logged and changes nothing.
    bool LoadSceneFile(const std::string& path);

    void ProfileStart();
    engine::Routine ProfileStartRoutine();
    // The start work of ProfileStart without the map: once a run, whichever comes first.
    void StartNow();
    void InventoryRefresh();
    void TryToSaveProfile(const std::string& page);
    void SaveUserInventory();
    void ClearData();
    void UnlockAllLevels();

    // The end of a started level: a win clears the stake, a loss costs a life.
    void LevelWon(int level);
    void LevelLost(int level);
    int LifeLimit() const;
    // Lives that have come back by now are added.
    void RefreshLives();
    // A level may start: lives are not ruled yet, or there is one.
    bool CanStartLevel();
    // With no life left: opens the page that offers lives for coins or the wait for the next one
    // ("NoLives", over the page shown), or the coin store when the scene has no such page.
    void OfferLives();
    static constexpr const char* noLivesPage = "NoLives";

  private:
    void InstallSeams();
    bool BeforeLevelStart(int level);
    // A started level ended without a win.
    void ChargeLife();
    // Tells the player, once a page of the map or the level is up, why a life went at this start.
    engine::Routine LifeLostNoticeRoutine();
    int pageListener = 0;
    bool sawPlaying = false;
    bool sawIdle = true;
    double nextLivesCheck = 0.0;
};

}  // namespace Korvane
