/*
 * Runs a list of parsed steps against the driver, one after another, by switching on each step's
 * kind and passing its fields to the matching driver call. Dumps go to out and complaints to err,
 * so out can be read as data by itself. A step that fails is reported and the next one still runs;
 * a halted driver ends the loop.
 */
#include "script/StepPlayer.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/Json.h"

namespace sim {

void PrintDump(const nlohmann::ordered_json& dump, std::ostream& out) {
    out << engine::PrintJson(dump, -1, true) << '\n';
}

void PlaySteps(Driver& game, const std::vector<Step>& steps, double maxSeconds, const std::string& program,
               std::ostream& out, std::ostream& err) {
    auto complain = [&](const Step& s, const std::string& what) {
        err << fmt::format("{}: {} (\"{}\"): {}\n", program, s.origin, s.text, what);
    };
    for (const Step& s : steps) {
        // Checked before each step, so the step during which the driver halts still runs to its
        // end and reports, and the later ones are dropped.
        if (game.Halted()) return;
        std::string why;
        switch (s.kind) {
            case Step::Kind::Frames:
                game.Frames(s.frames);
                break;
            case Step::Kind::Wait:
                game.Wait(s.seconds);
                break;
            case Step::Kind::Settle:
                game.Settle(s.seconds);
                break;
            case Step::Kind::Swap:
                if (!game.Swap(s.x, s.y, s.side, why)) complain(s, "no swap asked for: " + why);
                break;
            case Step::Kind::Drag:
                if (!game.Drag(s.x, s.y, s.side, s.pixels, why)) complain(s, "no swap: " + why);
                break;
            case Step::Kind::Tap:
                if (!game.Tap(s.x, s.y, why)) complain(s, "nothing pressed: " + why);
                break;
            case Step::Kind::Autoplay:
                game.Autoplay(s.moves, maxSeconds);
                break;
            case Step::Kind::Dump:
                PrintDump(game.Dump(), out);
                break;
            case Step::Kind::Screen:
                // For this kind x and y carry the wanted width and height, not a cell.
                if (!game.WaitForScreen(s.x, s.y, s.seconds, why)) complain(s, why);
                break;
            case Step::Kind::Booster:
                if (!game.Booster(s.id, why)) complain(s, "no booster: " + why);
                break;
            case Step::Kind::Confirm:
                if (!game.Confirm(why)) complain(s, "nothing confirmed: " + why);
                break;
            case Step::Kind::Press:
                if (!game.Press(s.id, s.seconds, why)) complain(s, "nothing pressed: " + why);
                break;
            case Step::Kind::Next:
            case Step::Kind::Skip:
                // Both kinds share one driver call; the flag is true for next and false for skip.
                if (!game.TutorialButton(s.kind == Step::Kind::Next, why))
                    complain(s, "nothing pressed: " + why);
                break;
        }
    }
}

}  // namespace sim
