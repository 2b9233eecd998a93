#pragma once
// Plays a game from outside, frame by frame: scripted steps (frames, waits, swaps, gestures
// through the touch input, the bot) and state dumps. It drives a world somebody else owns and
// steps it through the frame function it is given, so the headless simulator and the window
// play scripts the same way.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "board/Side.h"
#include "engine/Transform.h"

namespace sim {

enum class BotKind { Best, Random, Goal };

class Driver {
  public:
    // frame steps the world by one frame of 1/fps seconds; it returns false once the game is to
    // stop (the window was closed), and every step then ends at once.
    Driver(std::function<bool()> frame, int fps, BotKind bot);
    virtual ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Starts watching the pages; call once the game's scene is built.
    void Attach();
    // Steps until the board page (or the tutorial page) is shown with the session playing, at
    // most limit seconds. False when it was not reached.
    bool WaitForBoard(double limit);

    // The level reached the board page with the session playing.
    bool Started() const { return started; }
    // The frame function asked to stop.
    bool Halted() const { return halted; }

    void Frame();
    void Frames(long n);
    // Game seconds, counted in fixed frames (rounded to the nearest frame).
    void Wait(double seconds);
    // Until CanIWait has held without a break for more than 1 s, or limit seconds have passed.
    void Settle(double limit);
    // Plays frames until the screen is w x h pixels, at most limit seconds; false (why says the
    // size it stayed at) when it never got there.
    bool WaitForScreen(int w, int h, double limit, std::string& why);

    // The player's swap of the piece at (x, y) towards side, as the touch input asks for it: only
    // while the board takes input, and only for a cell with a piece and no block. False with the
    // reason when nothing was asked.
    bool Swap(int x, int y, Korvane::Side side, std::string& why);
    // Through the touch input: press on the cell's centre, move the pointer towards side over a
    // few frames (by pixels, or a cell's width but at least beyond the drag threshold when 0) and
    // release. False with the reason when the gesture made no swap.
    bool Drag(int x, int y, Korvane::Side side, double pixels, std::string& why);
    // Press and release on the cell's centre. False with the reason when it could not be pressed.
    bool Tap(int x, int y, std::string& why);
    // Press and release on the interface button at PANEL/PATH once it is shown and no page moves,
    // waiting at most limit seconds. False with the reason when it could not be pressed.
    bool Press(const std::string& path, double limit, std::string& why);

    // The bot plays until the level has ended, maxMoves moves have been made (-1: no limit) and
    // played out, or maxSeconds of game time have passed in this call. Returns the moves made.
    long Autoplay(long maxMoves, double maxSeconds);
    // Game seconds the bot looks at a quiet board before it moves on a timed level, as a player
    // would; without it a time limit would mean nothing to the bot.
    void SetThinkingTime(double seconds) { thinkingTime = seconds; }
    static constexpr double kDefaultThinkingTime = 1.5;

    // "win" / "lose" once the base loop has decided; empty before.
    const std::string& Result() const { return result; }
    // The result page is shown: nothing more will happen on the board.
    bool Ended() const { return ended; }

    // Presses the running tutorial step's next (or skip) button as a tap does. False with the
    // reason when no tutorial runs or the step has no such button shown.
    bool TutorialButton(bool next, std::string& why);

    // The state dump of this moment; the events and sounds are those since the previous dump.
    nlohmann::ordered_json Dump();

    // --- boosters (DriverBoosters.cpp) ---
    // Presses the bar's button of that booster as a tap does. False with the reason when the bar
    // has no such button or it cannot be pressed now.
    bool Booster(const std::string& id, std::string& why);
    // Presses the confirm control of the booster use page.
    bool Confirm(std::string& why);
    // The ids the bar has (shown or not); empty without a bar.
    static std::vector<std::string> BarBoosters();
    // "inventory", "useBooster" and "bag".
    static void DumpBoosters(nlohmann::ordered_json& d);

    long frame() const { return frameCount; }
    double seconds() const { return static_cast<double>(frameCount) / fps; }

    // Figures of a finished (or cut off) game, for play.
    int Score() const;
    int Stars() const;
    int MovesLeft() const;
    // Seconds on the clock when the result was decided (before the win's burst spends them); 0 on a
    // level without a decision yet.
    double SecondsLeftAtResult() const { return secondsAtResult; }

    // Where the centre of cell (x, y) is on the screen, through the camera the touch input reads
    // (pixels, origin bottom-left). A cell the board does not have is placed where it would be.
    // nullopt without a board or a camera.
    static std::optional<engine::Vector2> CellOnScreen(int x, int y);

  protected:
    int fps;
    float dt;

  private:
    // The bot's turn in a tutorial: 2 when it made the step's highlighted swap, 1 when it pressed the
    // step's next button, 0 when no tutorial step waits for anything.
    int FollowTutorial();
    // The dump's "tutorial" and "duel" entries.
    static nlohmann::ordered_json TutorialDump();
    static nlohmann::ordered_json DuelDump();
    bool SessionAcceptsInput() const;
    bool BotMayMove() const;
    void AnswerDecisionPages();
    void WatchPages();
    // The page shown now; nullopt when the game has no interface.
    std::optional<std::string> CurrentPage() const;
    bool OnBoardPage() const;
    void NotePage(const std::string& page);
    void NoteEvents();

    std::function<bool()> stepFrame;
    BotKind bot;
    double thinkingTime = kDefaultThinkingTime;
    long frameCount = 0;
    bool started = false;
    bool halted = false;
    std::string result;
    double secondsAtResult = 0.0;
    bool ended = false;
    // Frames the bot's wait condition has held, and the movement number it saw last.
    long botQuietFrames = 0;
    long tutorialStuckFrames = 0;               // frames a tutorial step has offered the bot nothing
    const void* tutorialSwappedStep = nullptr;  // the step whose taught swap the bot has made
    int botLastMovement = -1;
    size_t eventsReported = 0;
    size_t soundsReported = 0;
    size_t eventsSeen = 0;
    int pageListener = 0;
};

}  // namespace sim
