/*
 * Turns script text into Step values that can be played later. ReadScript cuts a file into lines
 * and hands each to ParseStep, which splits it into words and lets the first word pick a parser
 * from a table. That parser checks the word count first, then the values, and fills in the step or
 * an error message. Parsers may leave a step half filled when they fail, because ParseStep then
 * returns nothing in its place.
 */
#include "script/Steps.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/FileRead.h"

namespace sim {

namespace {

// A step runs in game time: past these the run would go on for days or never end.
constexpr long kMaxFrames = 1'000'000;  // about 4.6 hours at 60 frames a second
// The limit is inclusive: 3600 is accepted as a T and 3600.5 is refused.
constexpr double kMaxSeconds = 3600.0;
// Longer words are cut in messages, so a huge token is not echoed whole.
constexpr size_t kShownChars = 40;

// A word of 45 characters is shown as its first 40 followed by "... (45 characters)"; one of
// exactly 40 is shown whole. The count is in bytes, so a multi-byte character may be cut.
std::string Shown(const std::string& w) {
    return w.size() <= kShownChars ? w
                                   : w.substr(0, kShownChars) + fmt::format("... ({} characters)", w.size());
}

// Any run of white space separates words and there is no quoting, so an argument cannot contain a
// space: a press path with one counts as two words and fails the word count.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The whole word must be a decimal number that fits a long: "12a" stops early at the "a" and is
// refused, as are "+5" and an empty word. "-3" is accepted, so callers check the range themselves.
std::optional<long> Integer(const std::string& w) {
    long v = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size()) return std::nullopt;
    return v;
}

std::optional<double> Seconds(const std::string& w) {
    // from_chars for double is missing in older libraries; strtod with a full-consumption check.
    if (w.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(w.c_str(), &end);
    // The end check refuses "1.5s". strtod also reads "inf" and "nan" as numbers, which is why
    // isfinite is needed. Forms such as "1e2" pass and give 100.
    if (end != w.c_str() + w.size() || !std::isfinite(v) || v < 0.0) return std::nullopt;
    return v;
}

// The match is exact, including case, so "top" is refused.
std::optional<Korvane::Side> StraightSide(const std::string& w) {
    using Korvane::Side;
    if (w == "Top") return Side::Top;
    if (w == "Bottom") return Side::Bottom;
    if (w == "Left") return Side::Left;
    if (w == "Right") return Side::Right;
    return std::nullopt;
}

// Cell coordinates; boards are at most 12 x 12, but a cell outside the board is the game's
// business (nothing to press there), so any int is taken here.
bool Cell(const std::vector<std::string>& w, Step& step, std::string& error) {
    // Reads w[1] and w[2] without looking at the size, so Arity must have passed first. The step
    // is written after both values are checked to fit an int, which keeps the casts below from
    // changing them.
    const auto x = Integer(w[1]), y = Integer(w[2]);
    if (!x || *x < INT32_MIN || *x > INT32_MAX) {
        error = fmt::format("X \"{}\" is not an integer", Shown(w[1]));
        return false;
    }
    if (!y || *y < INT32_MIN || *y > INT32_MAX) {
        error = fmt::format("Y \"{}\" is not an integer", Shown(w[2]));
        return false;
    }
    step.x = static_cast<int>(*x);
    step.y = static_cast<int>(*y);
    return true;
}

// The booster steps: "booster ID" and "confirm". True when the name is one of them (step or error
// filled in).
bool BoosterStep(const std::vector<std::string>& w, Step& step, std::string& error, bool& ok) {
    // The return value says whether the name belonged here, and ok says whether the arguments were
    // good. "booster fork" therefore returns true with ok false and the error filled in.
    static const char* const ids[] = {"cross", "spoon", "finger", "shaker", "hand"};
    if (w[0] == "booster") {
        ok = false;
        if (w.size() != 2) {
            error = "\"booster\" takes ID (cross, spoon, finger, shaker, hand)";
            return true;
        }
        if (std::none_of(std::begin(ids), std::end(ids), [&](const char* id) { return w[1] == id; })) {
            error =
                fmt::format("\"{}\" is not an in-level booster (cross, spoon, finger, shaker, hand)", w[1]);
            return true;
        }
        step.kind = Step::Kind::Booster;
        step.id = w[1];
        ok = true;
        return true;
    }
    if (w[0] == "confirm") {
        ok = w.size() == 1;
        if (!ok) error = "\"confirm\" takes nothing";
        step.kind = Step::Kind::Confirm;
        return true;
    }
    return false;
}

// Checks the number of words after the step's name.
bool Arity(const std::vector<std::string>& w, size_t min, size_t max, const char* usage, std::string& error) {
    // The name is not counted: "swap 3 4 Top" is four words and three arguments. The list must
    // hold at least the name, since size() - 1 would wrap round on an empty one; ParseStep refuses
    // empty text before it calls a parser.
    if (w.size() - 1 < min || w.size() - 1 > max) {
        error = fmt::format("\"{}\" takes {}", Shown(w[0]), usage);
        return false;
    }
    return true;
}

// A time limit T of a step.
bool LimitSeconds(const std::string& word, double& seconds, std::string& error) {
    // seconds is written on success alone, so a default set by the caller survives a bad word.
    const auto t = Seconds(word);
    if (!t || *t > kMaxSeconds) {
        error = fmt::format("T \"{}\" is not a number of seconds from 0 to {}", Shown(word), kMaxSeconds);
        return false;
    }
    seconds = *t;
    return true;
}

using WordList = std::vector<std::string>;

// One parser per step name: each fills in the step, or the error and returns false.

bool ParseFrames(const WordList& w, Step& step, std::string& error) {
    if (!Arity(w, 1, 1, "N (a number of frames)", error)) return false;
    const auto n = Integer(w[1]);
    // The range check comes before the value is stored, so a negative count or one above the cap
    // does not reach the driver; 0 is allowed.
    if (!n || *n < 0 || *n > kMaxFrames) {
        error = fmt::format("N \"{}\" is not a whole number of frames from 0 to {}", Shown(w[1]), kMaxFrames);
        return false;
    }
    step.kind = Step::Kind::Frames;
    step.frames = *n;
    return true;
}

bool ParseWait(const WordList& w, Step& step, std::string& error) {
    if (!Arity(w, 1, 1, "T (seconds)", error)) return false;
    step.kind = Step::Kind::Wait;
    return LimitSeconds(w[1], step.seconds, error);
}

bool ParseSettle(const WordList& w, Step& step, std::string& error) {
    if (!Arity(w, 0, 1, "at most T (seconds, default 60)", error)) return false;
    step.kind = Step::Kind::Settle;
    // The default goes in first and a given T overwrites it: "settle" waits up to 60 seconds,
    // "settle 5" up to 5. With no T the size test ends the expression before w[1] is read.
    step.seconds = 60.0;
    return w.size() < 2 || LimitSeconds(w[1], step.seconds, error);
}

bool ParseSwapOrDrag(const WordList& w, Step& step, std::string& error) {
    // One parser serves both names, since they differ just in the optional PIXELS that drag
    // accepts.
    const bool swap = w[0] == "swap";
    if (swap ? !Arity(w, 3, 3, "X Y SIDE", error) : !Arity(w, 3, 4, "X Y SIDE [PIXELS]", error)) return false;
    if (!Cell(w, step, error)) return false;
    const auto side = StraightSide(w[3]);
    if (!side) {
        error = fmt::format("SIDE \"{}\" is not one of Top, Bottom, Left, Right", Shown(w[3]));
        return false;
    }
    step.kind = swap ? Step::Kind::Swap : Step::Kind::Drag;
    step.side = *side;
    // Five words can only be a drag, because Arity holds swap to four. Without PIXELS the step
    // keeps the value it was created with.
    if (w.size() == 5) {
        // Seconds serves here as a plain number reader, so kMaxSeconds does not apply. It lets 0
        // through, hence the further test for a distance above zero.
        const auto d = Seconds(w[4]);  // any non-negative number
        if (!d || *d <= 0.0) {
            error = fmt::format("PIXELS \"{}\" is not a positive distance in pixels", Shown(w[4]));
            return false;
        }
        step.pixels = *d;
    }
    return true;
}

bool ParseTap(const WordList& w, Step& step, std::string& error) {
    // The order matters: Cell indexes the words, and the || stops before it when Arity has failed.
    if (!Arity(w, 2, 2, "X Y", error) || !Cell(w, step, error)) return false;
    step.kind = Step::Kind::Tap;
    return true;
}

bool ParseAutoplay(const WordList& w, Step& step, std::string& error) {
    if (!Arity(w, 0, 1, "at most N (a number of moves)", error)) return false;
    step.kind = Step::Kind::Autoplay;
    // Without N, moves keeps the value that Step starts with. N has no cap here other than what a
    // long holds; the time limit is given to the driver by PlaySteps.
    if (w.size() == 2) {
        const auto n = Integer(w[1]);
        if (!n || *n < 0) {
            error = fmt::format("N \"{}\" is not a whole number of moves", Shown(w[1]));
            return false;
        }
        step.moves = *n;
    }
    return true;
}

// Waits for the window to reach a size (a resize by the desktop lands when it lands).
bool ParseScreen(const WordList& w, Step& step, std::string& error) {
    if (!Arity(w, 2, 3, "W H [T] (pixels, and at most T seconds, default 60)", error)) return false;
    const auto sw = Integer(w[1]), sh = Integer(w[2]);
    // Both sizes must lie from 1 to 100000, so the casts to int below lose nothing.
    if (!sw || !sh || *sw < 1 || *sh < 1 || *sw > 100000 || *sh > 100000) {
        error = fmt::format("W H \"{} {}\" is not a size in pixels", Shown(w[1]), Shown(w[2]));
        return false;
    }
    step.kind = Step::Kind::Screen;
    // The size travels in the cell fields x and y, and PlaySteps reads it back from there.
    step.x = static_cast<int>(*sw);
    step.y = static_cast<int>(*sh);
    step.seconds = 60.0;
    return w.size() < 4 || LimitSeconds(w[3], step.seconds, error);
}

bool ParseDump(const WordList& w, Step& step, std::string& error) {
    if (!Arity(w, 0, 0, "nothing", error)) return false;
    step.kind = Step::Kind::Dump;
    return true;
}

bool ParseBooster(const WordList& w, Step& step, std::string& error) {
    bool ok = false;
    // The returned match flag is not needed, as the table sends just "booster" and "confirm" here;
    // ok alone decides the result.
    BoosterStep(w, step, error, ok);
    return ok;
}

bool ParseNextOrSkip(const WordList& w, Step& step, std::string& error) {
    if (!Arity(w, 0, 0, "nothing", error)) return false;
    step.kind = w[0] == "next" ? Step::Kind::Next : Step::Kind::Skip;
    return true;
}

bool ParsePress(const WordList& w, Step& step, std::string& error) {
    if (!Arity(w, 1, 1, "PANEL/PATH (an interface button, e.g. Settings/Window/Leave)", error)) return false;
    step.kind = Step::Kind::Press;
    // The path is kept as written, with no check for a slash. Driver::Press splits it at the first
    // one and takes a path without a slash as the panel itself.
    step.id = w[1];
    // A script cannot change this limit: it is how long Driver::Press waits for the button to show
    // and the page animation to end.
    step.seconds = 10.0;
    return true;
}

// Ties a step's name to its parser. All parsers share one signature, so the table can hold them as
// plain function pointers.
struct StepParser {
    const char* name;
    bool (*parse)(const WordList&, Step&, std::string&);
};

// A new step needs an entry here, a Kind with its case in KindName and PlaySteps, and a place in
// the list of names that ParseStep's error prints. Two names may share a parser, which then looks
// at w[0] to tell them apart.
constexpr StepParser kStepParsers[] = {
    {"frames", ParseFrames},     {"wait", ParseWait},       {"settle", ParseSettle},
    {"swap", ParseSwapOrDrag},   {"drag", ParseSwapOrDrag}, {"tap", ParseTap},
    {"autoplay", ParseAutoplay}, {"screen", ParseScreen},   {"dump", ParseDump},
    {"booster", ParseBooster},   {"confirm", ParseBooster}, {"next", ParseNextOrSkip},
    {"skip", ParseNextOrSkip},   {"press", ParsePress},
};

}  // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new kind. The "?" is for values outside the listed cases.
const char* KindName(Step::Kind kind) {
    switch (kind) {
        case Step::Kind::Frames:
            return "frames";
        case Step::Kind::Wait:
            return "wait";
        case Step::Kind::Settle:
            return "settle";
        case Step::Kind::Swap:
            return "swap";
        case Step::Kind::Drag:
            return "drag";
        case Step::Kind::Tap:
            return "tap";
        case Step::Kind::Autoplay:
            return "autoplay";
        case Step::Kind::Dump:
            return "dump";
        case Step::Kind::Screen:
            return "screen";
        case Step::Kind::Booster:
            return "booster";
        case Step::Kind::Confirm:
            return "confirm";
        case Step::Kind::Next:
            return "next";
        case Step::Kind::Skip:
            return "skip";
        case Step::Kind::Press:
            return "press";
    }
    return "?";
}

// On failure the result is empty and error says why. The step keeps its full text for later
// messages, while origin is left for the caller to set.
std::optional<Step> ParseStep(const std::string& text, std::string& error) {
    const auto w = Words(text);
    if (w.empty()) {
        error = "empty step";
        return std::nullopt;
    }
    Step step;
    step.text = text;
    // Names are compared whole and the first match decides: its parser's failure is final, and no
    // later entry is tried.
    for (const StepParser& parser : kStepParsers)
        if (w[0] == parser.name)
            return parser.parse(w, step, error) ? std::optional<Step>(step) : std::nullopt;
    error = fmt::format(
        "\"{}\" is not a step (frames, wait, settle, swap, drag, tap, autoplay, dump, screen, booster, "
        "confirm, next, skip, press)",
        Shown(w[0]));
    return std::nullopt;
}

// Adds to steps and problems without clearing them. A bad line does not stop the reading, so one
// pass reports the faults of the whole script; after false, steps may still hold the lines that
// did parse.
bool ReadScript(const std::string& path, std::vector<Step>& steps, std::vector<std::string>& problems) {
    std::string readError;
    const auto text = engine::ReadFileCapped(path, engine::kMaxSceneFileBytes, readError);
    if (!text) {
        problems.push_back(fmt::format("{}: the script cannot be read ({})", path, readError));
        return false;
    }
    std::istringstream in(*text);
    bool ok = true;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank and comment lines are skipped, so the numbers in messages match the
        // file.
        ++lineNumber;
        // A "#" starts a comment wherever it stands, even inside a word, so no argument in a
        // script file can contain one. "tap 3 4 # corner" becomes "tap 3 4 ".
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // getline leaves the carriage return of a Windows line ending in place. Words would skip
        // it as white space, but it would stay in the step's text and show up in messages.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string error;
        auto step = ParseStep(line, error);
        if (!step) {
            problems.push_back(fmt::format("{}:{}: {}", path, lineNumber, error));
            ok = false;
            continue;
        }
        // Gives the step its place in the script, such as a.txt:3, which PlaySteps prints if the
        // step later fails.
        step->origin = fmt::format("{}:{}", path, lineNumber);
        steps.push_back(std::move(*step));
    }
    return ok;
}

}  // namespace sim
