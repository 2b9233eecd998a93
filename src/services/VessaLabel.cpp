/*
 * Fills the named placeholders of a label with live game values. The shared table maps each word
 * to a function that reads the level, session, board or profile when it is called, so the table
 * can be built before any of them exists. Awake builds the table and registers the label;
 * OnEnable, the timed Update and RefreshAllLabels then lead to Refresh, which composes the text
 * and writes it to the Text component. Words that depend on a level, session or profile have a
 * fallback for when there is none.
 */
#include "services/VessaLabel.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "board/DateTime.h"
#include "board/EnumCommon.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "board/Utils.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "pieces/Bag.h"
#include "pieces/Block.h"
#include "pieces/BoosterButton.h"
#include "pieces/Candle.h"
#include "pieces/Jam.h"
#include "profile/AchievementsAssistant.h"
#include "profile/BonusTab.h"
#include "profile/Lives.h"
#include "profile/ProjectParameters.h"
#include "profile/RewardClock.h"
#include "profile/TickTime.h"
#include "profile/UserProfile.h"
#include "services/LocalizationAssistant.h"
#include "session/SessionAssistant.h"

namespace Korvane {

std::map<std::string, std::function<std::string()>> VessaLabel::words;

namespace {

// Null while no level is loaded, so each word tests it before reading a field.
const LevelProfile* Level() { return LevelProfile::main.get(); }
const SessionAssistant* Session() { return SessionAssistant::main; }

using Words = decltype(VessaLabel::words);

// Fills "{0}" of a phrase.
std::string WithNumber(const std::string& phrase, int n) {
    std::string out = phrase;
    const std::string mark = "{0}";
    // The search resumes one character into the inserted number. That is enough to move on,
    // because digits can never form the mark again: "{0}/{0}" with 12 gives "12/12".
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at))
        out.replace(at, mark.size(), std::to_string(n)), at += 1;
    return out;
}

// Nothing is rounded to whole seconds here: 12.5 stays "12.5".
std::string FloatText(float v) { return fmt::format("{}", v); }

template <class Pred>
int CountSlots(Pred pred) {
    int n = 0;
    // An entry of Slot::all may hold no slot, so the pointer is tested before the predicate gets a
    // reference.
    for (const auto& [_, s] : Slot::all)
        if (s && pred(*s)) ++n;
    return n;
}

template <class B>
int CountBlocks() {
    // The cast yields null both for a cell without a block and for a block of another kind, so
    // neither is counted.
    return CountSlots([](const Slot& s) { return dynamic_cast<B*>(s.block.get()) != nullptr; });
}

// Takes a pointer to member, so one helper serves all the totals; without a session the text is
// "0".
std::string SessionNumber(int SessionAssistant::*field) {
    return std::to_string(Session() ? Session()->*field : 0);
}

std::string RewardTimer(TickTime UserProfile::*field) {
    // The profile is looked up on every call, since the timer words stay in the table for the
    // whole run.
    const UserProfile* p = RewardClock::Profile();
    if (!p) return VessaLabel::Timer(0, false);
    return VessaLabel::Timer(TickTime::SecondsBetween(TickTime::Now(), p->*field), false);
}

// The level being played, its star scores and the player's best.
void AddLevelWords(Words& words) {
    // Without a level this is an empty text, not "0", so the label shows no level number at all.
    words["CurrentLevel"] = [] { return Level() ? std::to_string(Level()->level) : std::string(); };
    words["CurrentLevelText"] = [] {
        return Level() ? WithNumber(LocalizationAssistant::Get("levelN"), Level()->level) : std::string();
    };
    // Takes the level from the profile, not from the loaded one, so it also works outside a level;
    // without a profile it names level 1.
    words["CurrentLevelPlay"] = [] {
        const UserProfile* p = RewardClock::Profile();
        return WithNumber(LocalizationAssistant::Get("levelN"), p ? p->current_level : 1);
    };
    words["CurrentScore"] = [] { return std::to_string(Session() ? Session()->score : 0); };
    words["FirstStarScore"] = [] { return std::to_string(Level() ? Level()->firstStarScore : 0); };
    words["SecondStarScore"] = [] { return std::to_string(Level() ? Level()->secondStarScore : 0); };
    words["ThirdStarScore"] = [] { return std::to_string(Level() ? Level()->thirdStarScore : 0); };
    // Needs both the profile, which keeps the scores, and the loaded level, whose number selects
    // one of them.
    words["BestScore"] = [] {
        const UserProfile* p = RewardClock::Profile();
        return std::to_string(p && Level() ? p->GetScore(Level()->level) : 0);
    };
}

// What is left on the board of each target and how many the level asks for.
void AddTargetWords(Words& words) {
    words["CakeCount"] = [] { return std::to_string(CountBlocks<Candle>()); };
    words["CakeCountTotal"] = [] { return SessionNumber(&SessionAssistant::cakeCountTotal); };
    words["BagCount"] = [] { return std::to_string(CountBlocks<Bag>()); };
    words["BagCountTotal"] = [] { return SessionNumber(&SessionAssistant::bagCountTotal); };
    words["BlockCount"] = [] { return std::to_string(CountBlocks<Block>()); };
    words["BlockCountTotal"] = [] { return SessionNumber(&SessionAssistant::blockCountTotal); };
    words["ChocolateCountTotal"] = [] { return SessionNumber(&SessionAssistant::chocolateCountTotal); };
    words["BiscuitCount"] = [] {
        return std::to_string(CountSlots([](const Slot& s) { return s.biscuit.get() != nullptr; }));
    };
    words["BiscuitCountTotal"] = [] { return SessionNumber(&SessionAssistant::biscuitCountTotal); };
    words["GlassCountTotal"] = [] { return SessionNumber(&SessionAssistant::glassCountTotal); };
    words["JamCount"] = [] {
        return std::to_string(CountSlots([](const Slot& s) { return s.jam && s.jam->type == "Jam A"; }));
    };
    // The total is the number of entries in Slot::all, whatever they hold, while JamCount above
    // looks inside each slot.
    words["JamCountTotal"] = [] { return std::to_string(Slot::all.size()); };
    words["SugarCount"] = [] { return std::to_string(Session() ? Session()->targetSugarDropsCount : 0); };
    words["SugarCountTotal"] = [] { return std::to_string(Level() ? Level()->targetSugarDropsCount : 0); };
    // One number per colour in index order, joined by commas. Negative counts are raised to 0 so
    // that every position stays filled: 3, -1, 0 gives "3,0,0".
    words["ColorCollections"] = [] {
        std::string out;
        if (!Session()) return out;
        for (size_t i = 0; i < Session()->countOfEachTargetCount.size(); ++i) {
            if (i) out += ",";
            out += std::to_string(std::max(0, Session()->countOfEachTargetCount[i]));
        }
        return out;
    };
}

// The running session: its limits, its state and the booster in hand.
void AddSessionWords(Words& words) {
    words["CurrentMoves"] = [] { return std::to_string(Session() ? Session()->movesCount : 0); };
    words["CurrentTime"] = [] { return FloatText(Session() ? Session()->timeLeft : 0.f); };
    words["WaitingStatus"] = [] { return Utils::waitingStatus; };
    // The empty id means no booster is in hand; the test keeps the bare key "booster_" from being
    // looked up.
    words["BoosterSelectedName"] = [] {
        const std::string& id = BoosterButton::boosterSelectedId;
        return id.empty() ? std::string() : LocalizationAssistant::Get("booster_" + id);
    };
    words["BoosterSelectedPackDescription"] = [] {
        const std::string& id = BoosterButton::boosterSelectedId;
        return id.empty() ? std::string() : LocalizationAssistant::Get("item_" + id + "_description");
    };
    // The phrase key is built from the enum's name, so renaming a target value also changes the
    // key that the phrases must contain.
    words["TargetModeName"] = [] {
        const LevelProfile* l = Level();
        return l ? LocalizationAssistant::Get("targetmodename_" + std::string(EnumCommon::GetName(l->target)))
                 : std::string();
    };
    // 500 for each extra move, so 3 moves show "1500"; the small variant below gives 200 each,
    // "600".
    words["ExtraBigMovesSeeds"] = [] {
        return std::to_string(Session() ? Session()->extraMoveCount * 500 : 0);
    };
    words["ExtraSmallMovesSeeds"] = [] {
        return std::to_string(Session() ? Session()->extraMoveCount * 200 : 0);
    };
}

// The profile's items, rewards and the timers that count down to them.
void AddProfileWords(Words& words) {
    words["LifesCount"] = [] {
        const UserProfile* p = RewardClock::Profile();
        return std::to_string(p ? p->Item(Lives::itemId) : 0);
    };
    words["NextSpinTimer"] = [] { return RewardTimer(&UserProfile::daily_raward); };
    words["NextWeekBonusTimer"] = [] { return RewardTimer(&UserProfile::week_reward); };
    words["NextHourlyBonusTimer"] = [] { return RewardTimer(&UserProfile::hourly_reward); };
    words["TournamentTimer"] = [] {
        const ProjectParameters* pp = ProjectParameters::main;
        // The end date is optional and must be tested before it is dereferenced; without one the
        // timer shows zero time left.
        if (!pp || !pp->tournament_endDate) return VessaLabel::Timer(0, true);
        const auto left = pp->tournament_endDate->ToTimePoint() - DateTime::Now().ToTimePoint();
        // Converting to seconds held in a double works for any tick length of the clock and keeps
        // the sign, so a finished tournament passes a negative number on to Timer.
        return VessaLabel::Timer(std::chrono::duration<double>(left).count(), true);
    };
    words["NewAchievemntCount"] = [] {
        return std::to_string(AchievementsAssistant::main ? AchievementsAssistant::main->GetCountCanClaim()
                                                          : 0);
    };
    words["MapRewardLevel"] = [] { return std::to_string(BonusTab::currentReward.level); };
    // Points and their limit come from the same profile; "0/0" keeps the shape of the text when
    // there is none.
    words["LimitScore"] = [] {
        const UserProfile* p = RewardClock::Profile();
        return p ? fmt::format("{}/{}", p->movesPoint, p->GetControlMoves()) : std::string("0/0");
    };
}

// Texts made of phrases and the version only.
void AddFixedTexts(Words& words) {
    words["Version"] = [] { return "Version : " + engine::Application::version(); };
    words["VideoReward"] = [] { return LocalizationAssistant::Get("yourreward") + " X2"; };
    words["FreeCoins"] = [] {
        return fmt::format("{0} {1}", LocalizationAssistant::Get("free") + "\n",
                           LocalizationAssistant::Get("coins"));
    };
}
}  // namespace

VessaLabel::VessaLabel() { name = "VessaLabel"; }

// Takes the label out of the list, since RefreshAllLabels would otherwise call through a dangling
// pointer. A label that never woke is not in it, and the erase then does nothing.
VessaLabel::~VessaLabel() { std::erase(All(), this); }

// The list is created on the first call, so it exists whenever a label first needs it.
std::vector<VessaLabel*>& VessaLabel::All() {
    static std::vector<VessaLabel*> all;
    return all;
}

void VessaLabel::RefreshAllLabels() {
    // Inactive labels can be skipped because OnEnable refreshes them when they return. Nothing
    // called from Refresh may create or destroy a label, as that would change the list during this
    // loop.
    for (VessaLabel* l : All())
        if (l->isActiveAndEnabled()) l->Refresh();
}

std::string VessaLabel::Timer(double secondsLeft, bool allDays) {
    return RewardClock::TimerText(secondsLeft, allDays);
}

void VessaLabel::BuildWords() {
    // A single entry is enough to skip the whole build, so nothing may be added to the table
    // before this has run.
    if (!words.empty()) return;
    AddLevelWords(words);
    AddTargetWords(words);
    AddSessionWords(words);
    AddProfileWords(words);
    AddFixedTexts(words);
}

void VessaLabel::Awake() {
    BuildWords();
    All().push_back(this);
    // A Text that was already assigned is kept; otherwise the one on the label's own object is
    // used.
    if (!label) label = GetComponent<engine::Text>();
}

void VessaLabel::OnEnable() {
    // Restarting the interval here avoids a second refresh right after the one below.
    lastTime = static_cast<float>(engine::Time::unscaledTime);
    Refresh();
}

void VessaLabel::Update() {
    if (!update) return;
    // Unscaled time keeps labels counting while the game is paused. With a delay of 0.5 and a last
    // refresh at 10.0, a frame at 10.4 returns and one at 10.5 refreshes.
    const float now = static_cast<float>(engine::Time::unscaledTime);
    if (now - lastTime < delay) return;
    // Set to now, not advanced by the delay, so a long frame causes one refresh and not several to
    // catch up.
    lastTime = now;
    Refresh();
}

std::string VessaLabel::Compose() const {
    std::string out = localized ? LocalizationAssistant::Get(key) : text;
    // Masks are applied in order on the same text, so a value inserted by one may contain a
    // placeholder that a later one fills.
    for (const Mask& m : masks) {
        auto w = words.find(m.value);
        // An unknown word leaves its placeholder visible in the text. The second test matters
        // because calling an empty std::function throws.
        if (w == words.end() || !w->second) continue;
        const std::string mark = "{" + m.key + "}";
        // Evaluated once per mask, so every occurrence of the placeholder gets the same value.
        const std::string value = w->second();
        // The search goes on behind the inserted value; a value containing its own mark would
        // otherwise be replaced forever.
        for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + value.size()))
            out.replace(at, mark.size(), value);
    }
    return out;
}

void VessaLabel::Refresh() {
    // Without a Text nothing is composed, so no word functions run for it.
    if (engine::Text* t = label.get()) t->text = Compose();
}

}  // namespace Korvane
