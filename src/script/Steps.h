#pragma once
// The steps of a scripted game (the simulator's `run`, the window's --script): parsed from --do
// texts and script files before anything is played, so a typo in step 40 is reported before step
// 1 runs.
#include <optional>
#include <string>
#include <vector>

#include "board/Side.h"

namespace sim {

struct Step {
    enum class Kind {
        Frames,
        Wait,
        Settle,
        Swap,
        Drag,
        Tap,
        Autoplay,
        Dump,
        Screen,
        Booster,
        Confirm,
        Next,
        Skip,
        Press
    };

    Kind kind = Kind::Dump;
    long frames = 0;                           // Frames
    double seconds = 0.0;                      // Wait; Settle, Screen: the limit
    int x = 0, y = 0;                          // Swap, Drag, Tap; Screen: the size in pixels
    Korvane::Side side = Korvane::Side::Null;  // Swap, Drag
    double pixels = 0.0;                       // Drag: how far the pointer travels; 0: a cell's width
    long moves = -1;                           // Autoplay: -1 until the level ends
    std::string id;                            // Booster: the item id of the bar's button; Press: the path
    std::string text;                          // as written, for messages
    std::string origin;                        // "--do 3" or "FILE:12"
};

// One step from its text. nullopt with the reason in error ("\"swap\" needs X Y SIDE").
std::optional<Step> ParseStep(const std::string& text, std::string& error);

// The steps of a script: one a line, '#' starts a comment, blank lines are skipped. Problems are
// appended as "FILE:LINE: reason"; returns false when there was any (or the file cannot be read).
bool ReadScript(const std::string& path, std::vector<Step>& steps, std::vector<std::string>& problems);

const char* KindName(Step::Kind kind);

}  // namespace sim
