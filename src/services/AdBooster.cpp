/*
 * Runs the offer of a bonus piece in exchange for a rewarded video. Awake draws which booster is
 * on offer, and the content then shows or hides with the video availability that AdsAssistantS
 * broadcasts. A click leads through Claim to ClaimRoutine, which waits for the video, reads the
 * shared rewardStatus and asks the board to place the piece. SessionAssistant's extraBoosterDone
 * marks the offer as used, and both the display and Claim check it.
 */
#include "services/AdBooster.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "board/FieldAssistant.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "services/AdsAssistantS.h"
#include "services/TrackingAssistant.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"
#include "session/UIAssistant.h"

namespace Korvane {

namespace {
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The offer's turn is drawn apart from the game's random numbers, so offering it never changes
// how a seeded level plays.
int DrawIndex(int n) {
    // The fixed seed gives the same sequence of draws in each run of the program. An n of 0 skips
    // the distribution, whose range 0 to -1 would be invalid.
    static std::mt19937 rng(20240607u);
    return n > 0 ? std::uniform_int_distribution<int>(0, n - 1)(rng) : 0;
}
}  // namespace

bool AdBooster::Granted() { return SessionAssistant::main && SessionAssistant::main->extraBoosterDone; }

void AdBooster::Awake() {
    index = DrawIndex(static_cast<int>(boosters.size()));
    availabilityListener = AdsAssistantS::onVideoAvailabilityChanged.AddListener([this](bool available) {
        if (content && !Granted()) ShowContent(available);
    });
    if (engine::Button* b = button.get()) clickListener = b->onClick.AddListener([this] { Claim(); });
}

void AdBooster::OnDestroy() {
    AdsAssistantS::onVideoAvailabilityChanged.RemoveListener(availabilityListener);
    if (engine::Button* b = button.get()) b->onClick.RemoveListener(clickListener);
}

void AdBooster::OnEnable() {
    // The listener hears later broadcasts, so a video that was loaded before this object was
    // enabled has to be asked for here.
    ShowContent(AdsAssistantS::main && AdsAssistantS::main->RewardedVideoAvailability() && !Granted());
}

void AdBooster::ShowContent(bool show) {
    if (engine::GameObject* c = content.get()) c->SetActive(show);
    if (!show) return;
    for (size_t i = 0; i < boosters.size(); ++i)
        if (engine::GameObject* b = boosters[i].get()) b->SetActive(static_cast<int>(i) == index);
}

const char* AdBooster::CurrentBoosterName() const {
    // An empty list or an unset entry gives an empty name. A cross booster keeps the name
    // "CrossBomb" here; ClaimRoutine picks its line direction.
    const engine::GameObject* b = index < static_cast<int>(boosters.size()) ? boosters[index].get() : nullptr;
    if (!b) return "";
    if (b->name == "SimpleBomb") return "SimpleBomb";
    if (b->name == "UltraColorBomb") return "UltraColorBomb";
    if (b->name == "CrossBomb") return "CrossBomb";
    return "";
}

void AdBooster::Claim() {
    if (Granted() || !AdsAssistantS::main) return;
    StartCoroutine(ClaimRoutine());
}

engine::Routine AdBooster::ClaimRoutine() {
    if (UIAssistant::main) UIAssistant::main->SetPanelVisible("LoadingSimple", true, true);
    engine::Coroutine video = AdsAssistantS::main->ShowRewardVideo(AdsAssistantS::Placement::Extra_Booster);
    co_await video;
    if (UIAssistant::main) UIAssistant::main->SetPanelVisible("LoadingSimple", false, true);
    if (!AdsAssistantS::main || AdsAssistantS::main->rewardStatus != AdsAssistantS::RewardStatus::REWARED)
        co_return;

    ShowContent(false);
    // Marked as used before the delay, so a second click during that half second stops at
    // Granted() in Claim.
    if (SessionAssistant::main) SessionAssistant::main->extraBoosterDone = true;
    co_await engine::Seconds(kGrantDelay);
    const std::string booster = CurrentBoosterName();
    std::string piece;
    if (booster == "SimpleBomb")
        piece = "SimpleBomb";
    else if (booster == "UltraColorBomb")
        piece = "UltraColorBomb";
    else if (booster == "CrossBomb")
        piece = engine::Random::value() >= 0.5f ? "HLineBomb" : "VLineBomb";
    if (piece.empty() || !FieldAssistant::main || !FieldAssistant::main->AddPowerup(piece))
        engine::Log::Warning("ads: the advert booster \"{}\" found no place on the board", booster);
    const std::string page = UIAssistant::main ? UIAssistant::main->CurrentPageLower() : std::string();
    TrackingAssistant::LogEvent("c_ad_reward", page, SessionHooks::CurrentLevelString(), Lower(booster), 1);
    // The next offer is the following booster: with three of them, index 2 gives (2 + 1) % 3 = 0.
    // The check avoids a modulo by zero.
    if (!boosters.empty()) index = (index + 1) % static_cast<int>(boosters.size());
}

}  // namespace Korvane
