#include "script/Driver.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <typeinfo>

#include "board/Chip.h"
#include "board/ControlAssistant.h"
#include "board/EnumCommon.h"
#include "board/Field.h"
#include "board/FieldAssistant.h"
#include "board/Level.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "board/SlotGravity.h"
#include "board/Utils.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "pieces/IBiscuit.h"
#include "pieces/IBlock.h"
#include "pieces/Jam.h"
#include "profile/ProjectParameters.h"
#include "script/GoalBot.h"
#include "script/StateHash.h"
#include "services/AudioAssistant.h"
#include "services/TrackingAssistant.h"
#include "session/DuelTargetPanel.h"
#include "session/Move.h"
#include "session/SessionAssistant.h"
#include "session/SessionSupport.h"
#include "session/TutorialPage.h"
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

Driver::Driver(std::function<bool()> frame, int framesPerSecond, BotKind botKind)
    : fps(framesPerSecond),
      dt(1.f / static_cast<float>(framesPerSecond)),
      stepFrame(std::move(frame)),
      bot(botKind) {}

Driver::~Driver() {
    if (pageListener) UIAssistant::onShowPage.RemoveListener(pageListener);
}

void Driver::Attach() {
    if (pageListener) return;
    pageListener = UIAssistant::onShowPage.AddListener([this](const std::string& page) { NotePage(page); });
}

bool Driver::WaitForBoard(double limit) {
    const long frames = static_cast<long>(std::ceil(limit * fps));
    for (long i = 0; i < frames && !halted; ++i) {
        Frame();
        const SessionAssistant* s = SessionAssistant::main;
        if (s && s->isPlaying && OnBoardPage()) {
            started = true;
            break;
        }
    }
    return started;
}

std::optional<std::string> Driver::CurrentPage() const {
    if (UIAssistant::main) return UIAssistant::main->CurrentPage;
    return std::nullopt;
}

bool Driver::OnBoardPage() const {
    // Without an interface there are no pages to wait for.
    const auto page = CurrentPage();
    return !page || *page == "Field" || *page == "Tutorial";
}

void Driver::NotePage(const std::string& page) {
    if (result.empty() && IsWinPage(page)) result = "win";
    if (result.empty() && page == "YouLose") result = "lose";
    if (IsEndPage(page)) ended = true;
}

void Driver::NoteEvents() {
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

void Driver::Frame() {
    if (halted) return;
    const bool decided = !result.empty();
    if (!stepFrame()) halted = true;
    ++frameCount;
    WatchPages();
    if (!decided && !result.empty() && SessionAssistant::main)
        secondsAtResult = std::max(0.0, static_cast<double>(SessionAssistant::main->timeLeft));
}

void Driver::WatchPages() {
    NoteEvents();
    // The base loop decides once a limit or the goals routine is over, by the same test as here;
    // the level has ended when its routines have cleared isPlaying and removed the board.
    if (const SessionAssistant* s = SessionAssistant::main) {
        if (result.empty() && (s->limitationRoutineIsOver || s->targetRoutineIsOver))
            result = !s->CheckReachedTheTarget() && s->LimitCanLose() ? "lose" : "win";
        if (!result.empty() && !s->isPlaying && Slot::all.empty()) ended = true;
    }
    // The page listener sees every switch; this catches a result page shown before it listened.
    if (const auto page = CurrentPage()) NotePage(*page);
}

void Driver::Frames(long n) {
    for (long i = 0; i < n && !halted; ++i) Frame();
}

void Driver::Wait(double seconds) { Frames(std::lround(seconds * fps)); }

void Driver::Settle(double limit) {
    const long maxFrames = std::lround(limit * fps);
    long quiet = 0;
    // More than one second without a break: strictly more frames than one second holds.
    for (long i = 0; i < maxFrames && !halted; ++i) {
        Frame();
        const SessionAssistant* s = SessionAssistant::main;
        quiet = (s && s->CanIWait()) ? quiet + 1 : 0;
        if (quiet > fps) return;
    }
}

bool Driver::WaitForScreen(int w, int h, double limit, std::string& why) {
    const long maxFrames = std::lround(limit * fps);
    for (long i = 0; !halted; ++i) {
        if (engine::Screen::width() == w && engine::Screen::height() == h) return true;
        if (i >= maxFrames) break;
        Frame();
    }
    why = fmt::format("the screen stayed {}x{} pixels, not {}x{}", engine::Screen::width(),
                      engine::Screen::height(), w, h);
    return false;
}

bool Driver::SessionAcceptsInput() const {
    const SessionAssistant* s = SessionAssistant::main;
    return s && engine::Time::timeScale != 0.f && s->iteraction && !s->isBurstTime && s->CanIWait();
}

bool Driver::Swap(int x, int y, Side side, std::string& why) {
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
    // The cell the swap points at must take part too; the session refuses the others silently.
    const int2 toCoord = int2(x, y) + side;
    Slot* to = (*slot)[side];
    if (!to) {
        why = Slot::GetSlot(toCoord)
                  ? fmt::format("a wall stands between ({}, {}) and {}", x, y, toCoord.ToString())
                  : fmt::format("the swap points off the board: {} is not a cell of the board",
                                toCoord.ToString());
        return false;
    }
    if (to->block) {
        why = fmt::format("the swap points into a block: the cell {} is covered by one", toCoord.ToString());
        return false;
    }
    if (!to->chip.get()) {
        why = fmt::format("the swap points at the cell {}, which holds no piece", toCoord.ToString());
        return false;
    }
    // What a completed gesture calls.
    Chip::Swap(chip, side);
    return true;
}

std::optional<engine::Vector2> Driver::CellOnScreen(int x, int y) {
    const FieldAssistant* fa = FieldAssistant::main;
    const Field* field = fa ? fa->field.get() : nullptr;
    if (!field || !Slot::folder) return std::nullopt;
    engine::Vector3 at;
    if (Slot* slot = Slot::GetSlot(x, y)) {
        at = slot->transform()->position();
    } else {
        // Laid out as the board lays out its cells: centred on the folder, slot_offset apart.
        const float o = ProjectParameters::main ? ProjectParameters::main->slot_offset : 0.7f;
        const engine::Vector3 extent = engine::Vector3(field->width - 1, field->height - 1, 0) * o;
        at = Slot::folder->transform->position() + engine::Vector3(x, y, 0) * o - extent * 0.5f;
    }
    const ControlAssistant* control = ControlAssistant::main;
    const engine::Camera* cam = control && control->controlCamera ? control->controlCamera.get() : nullptr;
    if (!cam) cam = engine::Camera::main();
    if (!cam) return std::nullopt;
    const engine::Vector3 p = cam->WorldToScreenPoint(at);
    return engine::Vector2(p.x, p.y);
}

namespace {

// Swaps the touch input asks for while a gesture is under way.
class SwapWatch {
  public:
    SwapWatch() : id(ControlAssistant::swap.AddListener([this](Chip*, Side) { ++swaps; })) {}
    ~SwapWatch() { ControlAssistant::swap.RemoveListener(id); }
    int swaps = 0;

  private:
    int id;
};

}  // namespace

// The pointer is fed between frames as the window's input bridge feeds it: moves, and the primary
// button going down or up at a position.
bool Driver::Drag(int x, int y, Side side, double pixels, std::string& why) {
    const auto from = CellOnScreen(x, y);
    const auto next = CellOnScreen(x + Utils::SideOffsetX(side), y + Utils::SideOffsetY(side));
    if (!from || !next) {
        why = "there is no board (or no camera) to press on";
        return false;
    }
    const engine::Vector2 toward = *next - *from;
    const float cell = std::sqrt(toward.x * toward.x + toward.y * toward.y);
    if (cell <= 0.f) {
        why = "the camera shows no board";
        return false;
    }
    // A player drags about a cell; beyond the threshold in any case, or the drag would be a tap.
    const float threshold = ControlAssistant::kDragThreshold * static_cast<float>(engine::Screen::height());
    const float length = pixels > 0.0 ? static_cast<float>(pixels) : std::max(cell, threshold * 1.25f);
    const engine::Vector2 dir = toward / cell;
    constexpr int kMoveFrames = 4;

    SwapWatch watch;
    engine::Input::FeedMouseMove(*from);
    engine::Input::FeedMouseButton(0, true, *from);
    Frame();
    engine::Vector2 at = *from;
    for (int i = 1; i <= kMoveFrames; ++i) {
        at = *from + dir * (length * static_cast<float>(i) / kMoveFrames);
        engine::Input::FeedMouseMove(at);
        Frame();
    }
    engine::Input::FeedMouseButton(0, false, at);
    Frame();
    if (watch.swaps > 0) return true;
    why = "the touch input made no swap of it (a piece that cannot move there, or no input taken now)";
    return false;
}

bool Driver::Tap(int x, int y, std::string& why) {
    const auto at = CellOnScreen(x, y);
    if (!at) {
        why = "there is no board (or no camera) to press on";
        return false;
    }
    engine::Input::FeedMouseMove(*at);
    engine::Input::FeedMouseButton(0, true, *at);
    Frame();
    engine::Input::FeedMouseButton(0, false, *at);
    Frame();
    return true;
}

bool Driver::BotMayMove() const {
    if (!SessionAcceptsInput()) return false;
    const SessionAssistant* s = SessionAssistant::main;
    if (s->swaping || !result.empty()) return false;
    return OnBoardPage();
}

void Driver::AnswerDecisionPages() {
    SessionAssistant* s = SessionAssistant::main;
    // "No more moves": decline the offer of extra moves; the moves routine then ends the level.
    if (s && s->wait && CurrentPage().value_or("NoMoreMoves") == "NoMoreMoves") s->wait = false;
}

long Driver::Autoplay(long maxMoves, double maxSeconds) {
    const long maxFrames = std::lround(maxSeconds * fps);
    const float settleTime = ProjectParameters::main ? ProjectParameters::main->findsolution_duration : 0.2f;
    // The solution pass comes findsolution_duration after the last landing; the bot waits for it
    // so that it never swaps into a board with matches still to resolve.
    // A few frames of margin for the rounding of its clock.
    long quietNeeded = static_cast<long>(std::ceil(settleTime * fps)) + 3;
    const LevelProfile* level = LevelProfile::main.get();
    if (level && level->limitation == Limitation::Time)
        quietNeeded = std::max(quietNeeded, std::lround(thinkingTime * fps));
    long moves = 0;
    botQuietFrames = 0;
    for (long i = 0; i < maxFrames && !ended && !halted; ++i) {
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
            if (const int acted = FollowTutorial()) {
                moves += acted == 2;
                botQuietFrames = 0;
                tutorialStuckFrames = 0;
                Frame();
                continue;
            }
            // A tutorial step is up but offers nothing yet (its button still appearing): a free move
            // now would play past the taught swap, so wait; one stuck for long is skipped.
            if (TutorialPageTab::CurrentStep()) {
                if (++tutorialStuckFrames > 10 * fps) {
                    std::string why;
                    TutorialButton(false, why);
                    tutorialStuckFrames = 0;
                }
                Frame();
                continue;
            }
            std::vector<Move> options = s->FindHints();
            if (!options.empty()) {
                if (bot == BotKind::Best) {
                    s->ShowHint(true);
                } else if (bot == BotKind::Goal) {
                    if (const auto m = GoalBot::Choose(options)) s->SwapByPlayer(*m, false, false);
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

int Driver::Score() const { return SessionAssistant::main ? SessionAssistant::main->score : 0; }
int Driver::Stars() const { return SessionAssistant::main ? SessionAssistant::main->stars : 0; }
int Driver::MovesLeft() const {
    const SessionAssistant* s = SessionAssistant::main;
    if (!s) return 0;
    // After a won level the remaining moves have gone into the burst; remainMoves keeps them.
    return std::max(s->movesCount, s->remainMoves);
}

namespace {

// The session's flags and counters, or null without a session.
ordered_json SessionDump() {
    const SessionAssistant* s = SessionAssistant::main;
    if (!s) return nullptr;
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
    return j;
}

// Every cell in Slot.all order: its piece, block, layer, jam and kind.
ordered_json CellsDump() {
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
    return cells;
}

}  // namespace

ordered_json Driver::Dump() {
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

    d["session"] = SessionDump();
    d["busy"] = Chip::busyList.size();

    d["cells"] = CellsDump();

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
    DumpBoosters(d);
    d["tutorial"] = TutorialDump();
    d["duel"] = DuelDump();
    // Last, so dumps from before it keep their prefix.
    d["hash"] = StateHashText();
    return d;
}

// --- tutorials and the duel -------------------------------------------------------------------

bool Driver::TutorialButton(bool next, std::string& why) {
    TutorialPage* step = TutorialPageTab::CurrentStep();
    if (!step) {
        why = "no tutorial is running";
        return false;
    }
    engine::Button* b = next ? step->bntNext.get() : step->bntSkip.get();
    if (!b || !b->gameObject->activeInHierarchy() || !b->interactable) {
        why = next ? "this step has no next button (it waits for the highlighted swap)"
                   : "this step shows no skip button now";
        return false;
    }
    b->onClick.Invoke();
    Frame();
    return true;
}

int Driver::FollowTutorial() {
    TutorialPage* step = TutorialPageTab::CurrentStep();
    if (!step) return 0;
    if (!step->waitforuserinter) {
        std::string why;
        return TutorialButton(true, why) ? 1 : 0;
    }
    // The step moves on once its swap has played out; until then its cells are not to be swapped again.
    if (step == tutorialSwappedStep || step->slotpoint.size() < 2) return 0;
    Slot* a = Slot::GetSlot(step->slotpoint[0]);
    Slot* b = Slot::GetSlot(step->slotpoint[1]);
    SessionAssistant* s = SessionAssistant::main;
    if (!s || !a || !b || !a->chip.get() || !b->chip.get()) return 0;
    s->SwapByPlayer(a->chip.get(), b->chip.get(), false, false);
    tutorialSwappedStep = step;
    return 2;
}

ordered_json Driver::TutorialDump() {
    if (TutorialPageTab::currentTutorial == TutorialType::NONE) return nullptr;
    return std::string(EnumCommon::GetName(TutorialPageTab::currentTutorial));
}

ordered_json Driver::DuelDump() {
    const LevelProfile* level = LevelProfile::main.get();
    if (!level || !HasFlag(level->target, FieldTarget::Duel)) return nullptr;
    ordered_json d;
    d["playerTurn"] = DuelTargetPanel::playerTurn;
    d["jamAcount"] = DuelTargetPanel::jamAcount;
    d["jamBcount"] = DuelTargetPanel::jamBcount;
    const DuelTargetPanel* panel = DuelTargetPanel::shown;
    d["target"] = Num(panel ? panel->target : 0.5f);
    return d;
}

}  // namespace sim
