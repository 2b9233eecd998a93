#pragma once
// The way into the game: the title page, then (by the title's play control, or by itself after
// a moment) the loading page, the episode of the player's stage and the profile start, which
// opens the level map.
#include <functional>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace Korvane {

class GameEntry : public engine::Component {
  public:
    static GameEntry* main;

    // The configuration step that runs under the title ("LoadingSimple" covers it); the handle
    // is awaited. Unset: there is nothing to ask, the title goes on at once.
    static std::function<engine::Coroutine()> configurationStep;

    // Seconds the title stays before the game goes on by itself; 0 waits for the play control.
    float autoStartSeconds = 0.f;

    GameEntry();
    ~GameEntry() override;
    void Awake() override;
    void OnDestroy() override;

    // Shows the title and goes on from there. Called by the program when it does not start
    // straight into a level.
    void Begin();
    engine::Routine TitleRoutine();

    // Loading, the current stage's episode, the profile start. Once per run: later calls do nothing.
    void StartImmediate();
    engine::Routine StartImmediateRoutine();

    bool Entered() const { return entered; }
    // The title has been asked for (it then runs the configuration step).
    bool Begun() const { return begun; }

  private:
    bool entered = false;
    bool begun = false;
    engine::Coroutine titleRoutine;
};

}  // namespace Korvane
