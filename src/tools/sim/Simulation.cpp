#include "tools/sim/Simulation.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "board/Chip.h"
#include "board/Level.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "board/SlotGravity.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "pieces/IBiscuit.h"
#include "pieces/IBlock.h"
#include "pieces/Jam.h"
#include "profile/ProjectParameters.h"
#include "services/AudioAssistant.h"
#include "services/TrackingAssistant.h"
#include "session/Move.h"
#include "session/SessionAssistant.h"
#include "session/SessionSupport.h"
#include "session/UIAssistant.h"

namespace sim {

using nlohmann::ordered_json;
using namespace Korvane;

namespace {

// The pages the base loop shows once it has decided, and the pages that close a level.
bool IsWinPage(const std::string& p) {
    return p == "TargetIsReached" || p == "BurnLastMoves" || p == "YouWin";
}
bool IsEndPage(const std::string& p) { return p == "YouWin" || p == "YouLose"; }

// A float as it reads: integral values as integers, others by their shortest float text, so a
// dump shows 0.5 rather than the double nearest to the float 0.5f's neighbours.
ordered_json Num(float v) {
    if (!std::isfinite(v)) return nullptr;
    if (v == std::floor(v) && std::fabs(v) < 1e15f) return static_cast<long long>(v);
    return std::strtod(fmt::format("{}", v).c_str(), nullptr);
}

// The class of a block or layer as the game names it ("Korvane::Block" -> "Block").
std::string ClassName(const engine::Component* c) {
    const char* raw = typeid(*c).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : raw;
    if (const auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

std::string SideName(Side s) {
    for (const auto& e : EnumNames<Side>::entries)
        if (e.value == s) return std::string(e.name);
    return std::to_string(static_cast<int>(s));
}

// Goal bits by name, for reachedTheTargets.
std::string TargetName(FieldTarget t) {
    for (const auto& e : EnumNames<FieldTarget>::entries)
        if (e.value == t) return std::string(e.name);
    return std::to_string(static_cast<int>(t));
}

}  // namespace

Simulation::Simulation(const GameSetup& setup, double startLimit)
    : bot(setup.bot), fps(setup.fps), dt(1.f / static_cast<float>(setup.fps)) {
    engine::Application::SetPersistentDataPath(setup.dataDir);
    Korvane::scene::GameOptions options;
    options.seed = setup.seed;
    game = Korvane::scene::BuildGame(world, options);
    for (const auto& [name, value] : setup.params)
        if (ProjectParameters::main) ProjectParameters::main->SetFromText(name, value);

    pageListener = UIAssistant::onShowPage.AddListener([this](const std::string& page) { NotePage(page); });

    // A fresh copy: the board plays a clone, but nothing of this run may reach the next one.
    auto profile = setup.profile->GetClone();
    profile->levelID = setup.profile->levelID;
    Level::all[profile->level] = profile;
    if (!Level::LoadLevel(profile->level, true)) {
        engine::Log::Error("level {} could not be started", profile->level);
        return;
    }
    const long limit = static_cast<long>(std::ceil(startLimit * fps));
    for (long i = 0; i < limit; ++i) {
        Frame();
        const SessionAssistant* s = SessionAssistant::main;
        if (s && s->isPlaying && OnBoardPage()) {
            started = true;
            break;
        }
    }
    if (!started)
        engine::Log::Error("level {} did not reach the board within {} s", profile->level, startLimit);
}

Simulation::~Simulation() { UIAssistant::onShowPage.RemoveListener(pageListener); }

std::optional<std::string> Simulation::CurrentPage() const {
    if (UIAssistant::main) return UIAssistant::main->CurrentPage;
    return std::nullopt;
}

bool Simulation::OnBoardPage() const {
    // Without an interface there are no pages to wait for.
    const auto page = CurrentPage();
    return !page || *page == "Field" || *page == "Tutorial";
}

void Simulation::NotePage(const std::string& page) {
    if (result.empty() && IsWinPage(page)) result = "win";
    if (result.empty() && page == "YouLose") result = "lose";
    if (IsEndPage(page)) ended = true;
}

void Simulation::NoteEvents() {
    // The level-end events say the same as the result pages; they also work without an interface.
    const auto& recorded = TrackingAssistant::Recorded();
    for (; eventsSeen < recorded.size(); ++eventsSeen) {
        const std::string& name = recorded[eventsSeen].name;
        if (name.rfind("i_scene_win_", 0) == 0) {
            if (result.empty()) result = "win";
            ended = true;
        } else if (name.rfind("i_scene_lose_", 0) == 0) {
            if (result.empty()) result = "lose";
            ended = true;
        }
    }
}

void Simulation::Frame() {
    world.Step(dt);
    ++frameCount;
    WatchPages();
}

void Simulation::WatchPages() {
    NoteEvents();
    // The base loop decides once a limit or the goals routine is over, by the same test as here;
    // the level has ended when its routines have cleared isPlaying and removed the board.
    if (const SessionAssistant* s = SessionAssistant::main) {
        if (result.empty() && (s->limitationRoutineIsOver || s->targetRoutineIsOver))
            result =
                !s->CheckReachedTheTarget() && s->sessionLimitation == Limitation::Moves ? "lose" : "win";
        if (!result.empty() && !s->isPlaying && Slot::all.empty()) ended = true;
    }
    // The page listener sees every switch; this catches a result page shown before it listened.
    if (const auto page = CurrentPage()) NotePage(*page);
}

void Simulation::Frames(long n) {
    for (long i = 0; i < n; ++i) Frame();
}

void Simulation::Wait(double seconds) { Frames(std::lround(seconds * fps)); }

void Simulation::Settle(double limit) {
    const long maxFrames = std::lround(limit * fps);
    long quiet = 0;
    // More than one second without a break: strictly more frames than one second holds.
    for (long i = 0; i < maxFrames; ++i) {
        Frame();
        const SessionAssistant* s = SessionAssistant::main;
        quiet = (s && s->CanIWait()) ? quiet + 1 : 0;
        if (quiet > fps) return;
    }
}

bool Simulation::SessionAcceptsInput() const {
    const SessionAssistant* s = SessionAssistant::main;
    return s && engine::Time::timeScale != 0.f && s->iteraction && !s->isBurstTime && s->CanIWait();
}

bool Simulation::Swap(int x, int y, Side side, std::string& why) {
    if (!SessionAcceptsInput()) {
        why = "the board takes no input now (pieces moving, level not playing or paused)";
        return false;
    }
    Slot* slot = Slot::GetSlot(x, y);
    if (!slot) {
        why = fmt::format("({}, {}) is not a cell of the board", x, y);
        return false;
    }
    if (slot->block) {
        why = fmt::format("the cell ({}, {}) is covered by a block", x, y);
        return false;
    }
    Chip* chip = slot->chip.get();
    if (!chip) {
        why = fmt::format("the cell ({}, {}) holds no piece", x, y);
        return false;
    }
    // What a completed gesture calls.
    Chip::Swap(chip, side);
    return true;
}

bool Simulation::BotMayMove() const {
    if (!SessionAcceptsInput()) return false;
    const SessionAssistant* s = SessionAssistant::main;
    if (s->swaping || !result.empty()) return false;
    return OnBoardPage();
}

void Simulation::AnswerDecisionPages() {
    SessionAssistant* s = SessionAssistant::main;
    // "No more moves": decline the offer of extra moves; the moves routine then ends the level.
    if (s && s->wait && CurrentPage().value_or("NoMoreMoves") == "NoMoreMoves") s->wait = false;
}

long Simulation::Autoplay(long maxMoves, double maxSeconds) {
    const long maxFrames = std::lround(maxSeconds * fps);
    const float settleTime = ProjectParameters::main ? ProjectParameters::main->findsolution_duration : 0.2f;
    // The solution pass comes findsolution_duration after the last landing; the bot waits for it
    // so that it never swaps into a board with matches still to resolve.
    // A few frames of margin for the rounding of its clock.
    const long quietNeeded = static_cast<long>(std::ceil(settleTime * fps)) + 3;
    long moves = 0;
    botQuietFrames = 0;
    for (long i = 0; i < maxFrames && !ended; ++i) {
        AnswerDecisionPages();
        SessionAssistant* s = SessionAssistant::main;
        const bool may = s && BotMayMove();
        if (may && s->lastMovementId == botLastMovement)
            ++botQuietFrames;
        else
            botQuietFrames = 0;
        botLastMovement = s ? s->lastMovementId : -1;
        if (may && botQuietFrames > quietNeeded) {
            if (maxMoves >= 0 && moves >= maxMoves) break;  // the last move has played out
            std::vector<Move> options = s->FindHints();
            if (!options.empty()) {
                if (bot == BotKind::Best) {
                    s->ShowHint(true);
                } else {
                    const Move& m = options[static_cast<size_t>(
                        engine::Random::Range(0, static_cast<int>(options.size())))];
                    Slot* a = Slot::GetSlot(m.from);
                    Slot* b = Slot::GetSlot(m.to);
                    if (a && b && a->chip.get() && b->chip.get())
                        s->SwapByPlayer(a->chip.get(), b->chip.get(), false, false);
                }
                ++moves;
                botQuietFrames = 0;
            }
        }
        Frame();
    }
    return moves;
}

int Simulation::Score() const { return SessionAssistant::main ? SessionAssistant::main->score : 0; }
int Simulation::Stars() const { return SessionAssistant::main ? SessionAssistant::main->stars : 0; }
int Simulation::MovesLeft() const {
    const SessionAssistant* s = SessionAssistant::main;
    if (!s) return 0;
    // After a won level the remaining moves have gone into the burst; remainMoves keeps them.
    return std::max(s->movesCount, s->remainMoves);
}

ordered_json Simulation::Dump() {
    ordered_json d;
    d["frame"] = frameCount;
    d["time"] = std::round(seconds() * 100.0) / 100.0;
    const LevelProfile* level = LevelProfile::main.get();
    d["level"] = level ? ordered_json(level->level) : ordered_json(nullptr);
    d["width"] = level ? ordered_json(level->width) : ordered_json(nullptr);
    d["height"] = level ? ordered_json(level->height) : ordered_json(nullptr);
    const auto page = CurrentPage();
    d["page"] = page ? ordered_json(*page) : ordered_json(nullptr);
    d["result"] = result.empty() ? ordered_json(nullptr) : ordered_json(result);

    if (const SessionAssistant* s = SessionAssistant::main) {
        ordered_json j;
        j["isPlaying"] = s->isPlaying;
        j["iteraction"] = s->iteraction;
        j["swaping"] = s->swaping;
        j["wait"] = s->wait;
        j["isBurstTime"] = s->isBurstTime;
        j["outOfLimit"] = s->outOfLimit;
        j["targetRoutineIsOver"] = s->targetRoutineIsOver;
        j["limitationRoutineIsOver"] = s->limitationRoutineIsOver;
        j["movesCount"] = s->movesCount;
        j["timeLeft"] = Num(s->timeLeft);
        j["score"] = s->score;
        j["stars"] = s->stars;
        j["bombsCount"] = Num(s->bombsCount);
        j["eventCount"] = s->eventCount;
        j["swapEvent"] = s->swapEvent;
        j["lastMovementId"] = s->lastMovementId;
        j["colorMask"] = s->colorMask;
        j["countOfEachTargetCount"] = s->countOfEachTargetCount;
        ordered_json c;
        c["blockCountTotal"] = s->blockCountTotal;
        c["chocolateCountTotal"] = s->chocolateCountTotal;
        c["biscuitCountTotal"] = s->biscuitCountTotal;
        c["glassCountTotal"] = s->glassCountTotal;
        c["stoneCountRemain"] = s->stoneCountRemain;
        c["jamCountRemain"] = s->jamCountRemain;
        c["bossCountRemain"] = s->bossCountRemain;
        c["bunnyCountRemain"] = s->bunnyCountRemain;
        c["cakeCountTotal"] = s->cakeCountTotal;
        c["bagCountTotal"] = s->bagCountTotal;
        c["weedCountTotal"] = s->weedCountTotal;
        c["lollipopCountTotal"] = s->lollipopCountTotal;
        c["targetSugarDropsCount"] = s->targetSugarDropsCount;
        c["creatingSugarDropsCount"] = s->creatingSugarDropsCount;
        j["counters"] = std::move(c);
        ordered_json reached = ordered_json::object();
        for (const auto& [target, done] : s->reachedTheTargets) reached[TargetName(target)] = done;
        j["reachedTheTargets"] = std::move(reached);
        d["session"] = std::move(j);
    } else {
        d["session"] = nullptr;
    }

    d["busy"] = Chip::busyList.size();

    ordered_json cells = ordered_json::array();
    for (const auto& [coord, slot] : Slot::all) {
        if (!slot) continue;
        ordered_json cell;
        cell["x"] = coord.x;
        cell["y"] = coord.y;
        const Chip* chip = slot->chip.get();
        cell["chip"] = chip ? ordered_json(chip->chipType) : ordered_json(nullptr);
        cell["id"] = chip ? ordered_json(chip->id) : ordered_json(nullptr);
        const IBlock* block = slot->block.get();
        cell["block"] = block ? ordered_json(ClassName(block)) : ordered_json(nullptr);
        cell["blockLevel"] = block ? ordered_json(block->level) : ordered_json(nullptr);
        const IBiscuit* layer = slot->biscuit.get();
        cell["layer"] = layer ? ordered_json(ClassName(layer)) : ordered_json(nullptr);
        cell["layerLevel"] = layer ? ordered_json(layer->level) : ordered_json(nullptr);
        const Jam* jam = slot->jam.get();
        cell["jam"] = jam ? ordered_json(jam->type) : ordered_json(nullptr);
        cell["generator"] = slot->generator;
        cell["gravity"] = slot->slotGravity ? ordered_json(SideName(slot->slotGravity->gravityDirection))
                                            : ordered_json(nullptr);
        cell["shadow"] = slot->GetShadow();
        cell["sugarDrop"] = slot->sugarDropSlot;
        cells.push_back(std::move(cell));
    }
    d["cells"] = std::move(cells);

    ordered_json events = ordered_json::array();
    const auto& recorded = TrackingAssistant::Recorded();
    for (size_t i = std::min(eventsReported, recorded.size()); i < recorded.size(); ++i) {
        ordered_json e = ordered_json::array();
        e.push_back(recorded[i].name);
        for (const auto& o : recorded[i].options) e.push_back(o);
        events.push_back(std::move(e));
    }
    eventsReported = recorded.size();
    d["events"] = std::move(events);

    ordered_json sounds = ordered_json::array();
    const auto& played = AudioAssistant::PlayedEffects();
    for (size_t i = std::min(soundsReported, played.size()); i < played.size(); ++i)
        sounds.push_back(played[i]);
    soundsReported = played.size();
    d["sounds"] = std::move(sounds);
    return d;
}

}  // namespace sim
