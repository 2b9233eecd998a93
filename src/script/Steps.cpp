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
constexpr double kMaxSeconds = 3600.0;
// Longer words are cut in messages, so a huge token is not echoed whole.
constexpr size_t kShownChars = 40;

std::string Shown(const std::string& w) {
    return w.size() <= kShownChars ? w
                                   : w.substr(0, kShownChars) + fmt::format("... ({} characters)", w.size());
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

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
    if (end != w.c_str() + w.size() || !std::isfinite(v) || v < 0.0) return std::nullopt;
    return v;
}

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

}  // namespace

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

std::optional<Step> ParseStep(const std::string& text, std::string& error) {
    const auto w = Words(text);
    if (w.empty()) {
        error = "empty step";
        return std::nullopt;
    }
    Step step;
    step.text = text;
    const std::string& name = w[0];
    auto arity = [&](size_t min, size_t max, const char* usage) {
        if (w.size() - 1 < min || w.size() - 1 > max) {
            error = fmt::format("\"{}\" takes {}", Shown(name), usage);
            return false;
        }
        return true;
    };

    if (name == "frames") {
        if (!arity(1, 1, "N (a number of frames)")) return std::nullopt;
        const auto n = Integer(w[1]);
        if (!n || *n < 0 || *n > kMaxFrames) {
            error =
                fmt::format("N \"{}\" is not a whole number of frames from 0 to {}", Shown(w[1]), kMaxFrames);
            return std::nullopt;
        }
        step.kind = Step::Kind::Frames;
        step.frames = *n;
    } else if (name == "wait") {
        if (!arity(1, 1, "T (seconds)")) return std::nullopt;
        const auto t = Seconds(w[1]);
        if (!t || *t > kMaxSeconds) {
            error = fmt::format("T \"{}\" is not a number of seconds from 0 to {}", Shown(w[1]), kMaxSeconds);
            return std::nullopt;
        }
        step.kind = Step::Kind::Wait;
        step.seconds = *t;
    } else if (name == "settle") {
        if (!arity(0, 1, "at most T (seconds, default 60)")) return std::nullopt;
        step.kind = Step::Kind::Settle;
        step.seconds = 60.0;
        if (w.size() == 2) {
            const auto t = Seconds(w[1]);
            if (!t || *t > kMaxSeconds) {
                error =
                    fmt::format("T \"{}\" is not a number of seconds from 0 to {}", Shown(w[1]), kMaxSeconds);
                return std::nullopt;
            }
            step.seconds = *t;
        }
    } else if (name == "swap" || name == "drag") {
        if (name == "swap" ? !arity(3, 3, "X Y SIDE") : !arity(3, 4, "X Y SIDE [PIXELS]"))
            return std::nullopt;
        if (!Cell(w, step, error)) return std::nullopt;
        const auto side = StraightSide(w[3]);
        if (!side) {
            error = fmt::format("SIDE \"{}\" is not one of Top, Bottom, Left, Right", Shown(w[3]));
            return std::nullopt;
        }
        step.kind = name == "swap" ? Step::Kind::Swap : Step::Kind::Drag;
        step.side = *side;
        if (w.size() == 5) {
            const auto d = Seconds(w[4]);  // any non-negative number
            if (!d || *d <= 0.0) {
                error = fmt::format("PIXELS \"{}\" is not a positive distance in pixels", Shown(w[4]));
                return std::nullopt;
            }
            step.pixels = *d;
        }
    } else if (name == "tap") {
        if (!arity(2, 2, "X Y")) return std::nullopt;
        if (!Cell(w, step, error)) return std::nullopt;
        step.kind = Step::Kind::Tap;
    } else if (name == "autoplay") {
        if (!arity(0, 1, "at most N (a number of moves)")) return std::nullopt;
        step.kind = Step::Kind::Autoplay;
        if (w.size() == 2) {
            const auto n = Integer(w[1]);
            if (!n || *n < 0) {
                error = fmt::format("N \"{}\" is not a whole number of moves", Shown(w[1]));
                return std::nullopt;
            }
            step.moves = *n;
        }
    } else if (name == "screen") {
        // Waits for the window to reach a size (a resize by the desktop lands when it lands).
        if (!arity(2, 3, "W H [T] (pixels, and at most T seconds, default 60)")) return std::nullopt;
        const auto sw = Integer(w[1]), sh = Integer(w[2]);
        if (!sw || !sh || *sw < 1 || *sh < 1 || *sw > 100000 || *sh > 100000) {
            error = fmt::format("W H \"{} {}\" is not a size in pixels", Shown(w[1]), Shown(w[2]));
            return std::nullopt;
        }
        step.kind = Step::Kind::Screen;
        step.x = static_cast<int>(*sw);
        step.y = static_cast<int>(*sh);
        step.seconds = 60.0;
        if (w.size() == 4) {
            const auto t = Seconds(w[3]);
            if (!t || *t > kMaxSeconds) {
                error =
                    fmt::format("T \"{}\" is not a number of seconds from 0 to {}", Shown(w[3]), kMaxSeconds);
                return std::nullopt;
            }
            step.seconds = *t;
        }
    } else if (name == "dump") {
        if (!arity(0, 0, "nothing")) return std::nullopt;
        step.kind = Step::Kind::Dump;
    } else if (bool ok = false; BoosterStep(w, step, error, ok)) {
        if (!ok) return std::nullopt;
    } else if (name == "next" || name == "skip") {
        if (!arity(0, 0, "nothing")) return std::nullopt;
        step.kind = name == "next" ? Step::Kind::Next : Step::Kind::Skip;
    } else if (name == "press") {
        if (!arity(1, 1, "PANEL/PATH (an interface button, e.g. Settings/Window/Leave)")) return std::nullopt;
        step.kind = Step::Kind::Press;
        step.id = w[1];
        step.seconds = 10.0;
    } else {
        error = fmt::format(
            "\"{}\" is not a step (frames, wait, settle, swap, drag, tap, autoplay, dump, screen, booster, "
            "confirm, next, skip, press)",
            Shown(name));
        return std::nullopt;
    }
    return step;
}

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
        ++lineNumber;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string error;
        auto step = ParseStep(line, error);
        if (!step) {
            problems.push_back(fmt::format("{}:{}: {}", path, lineNumber, error));
            ok = false;
            continue;
        }
        step->origin = fmt::format("{}:{}", path, lineNumber);
        steps.push_back(std::move(*step));
    }
    return ok;
}

}  // namespace sim
