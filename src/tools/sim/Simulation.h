#pragma once
// One headless game on one level: the scene of the window, a fixed frame time and a seeded
// generator, driven step by step and read out as dumps.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "board/Side.h"
#include "engine/World.h"
#include "scene/BuildGame.h"
#include "tools/sim/SimOptions.h"

namespace sim {

class Simulation {
  public:
    // Builds the scene and starts the level as the game starts it, then steps until the board
    // page (or the tutorial page) is shown with the session playing, at most startLimit seconds.
    explicit Simulation(const GameSetup& setup, double startLimit = 120.0);
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // The level reached the board page with the session playing.
    bool Started() const { return started; }

    void Frame();
    void Frames(long n);
    // Game seconds, counted in fixed frames (rounded to the nearest frame).
    void Wait(double seconds);
    // Until CanIWait has held without a break for more than 1 s, or limit seconds have passed.
    void Settle(double limit);

    // The player's swap of the piece at (x, y) towards side, as the touch input asks for it: only
    // while the board takes input, and only for a cell with a piece and no block. False with the
    // reason when nothing was asked.
    bool Swap(int x, int y, Korvane::Side side, std::string& why);

    // The bot plays until the level has ended, maxMoves moves have been made (-1: no limit) and
    // played out, or maxSeconds of game time have passed in this call. Returns the moves made.
    long Autoplay(long maxMoves, double maxSeconds);

    // "win" / "lose" once the base loop has decided; empty before.
    const std::string& Result() const { return result; }
    // The result page is shown: nothing more will happen on the board.
    bool Ended() const { return ended; }

    // The state dump of this moment; the events and sounds are those since the previous dump.
    nlohmann::ordered_json Dump();

    long frame() const { return frameCount; }
    double seconds() const { return static_cast<double>(frameCount) / fps; }

    // Figures of a finished (or cut off) game, for play.
    int Score() const;
    int Stars() const;
    int MovesLeft() const;

  private:
    bool SessionAcceptsInput() const;
    bool BotMayMove() const;
    void AnswerDecisionPages();
    void WatchPages();
    // The page shown now; nullopt when the game has no interface.
    std::optional<std::string> CurrentPage() const;
    bool OnBoardPage() const;
    void NotePage(const std::string& page);
    void NoteEvents();

    engine::World world;
    Korvane::scene::Game game;
    BotKind bot;
    int fps;
    float dt;
    long frameCount = 0;
    bool started = false;
    std::string result;
    bool ended = false;
    // Frames the bot's wait condition has held, and the movement number it saw last.
    long botQuietFrames = 0;
    int botLastMovement = -1;
    size_t eventsReported = 0;
    size_t soundsReported = 0;
    size_t eventsSeen = 0;
    int pageListener = 0;
};

}  // namespace sim
