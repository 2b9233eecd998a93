/*
 * Pays a weekly calendar of bundles from state kept in the user profile: a due time and a day
 * counter. The tab's claim credits the items, moves both on and saves, and then raises a static
 * event. The day cell whose sibling index matches answers with the stamp and the item flights,
 * which are display only. Cells read the counter when they are refreshed, while the tab polls the
 * clock to swap its two buttons.
 */
#include "profile/WeekBonus.h"

#include <cmath>

#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "pieces/BoosterBubble.h"
#include "pieces/CoinBubble.h"
#include "profile/ProfileAssistant.h"
#include "profile/ProjectParameters.h"
#include "profile/RewardClock.h"
#include "profile/UserProfile.h"
#include "services/NotificationAssistant.h"
#include "session/CPanel.h"

namespace Korvane {

engine::Event<const BundleReward&, int> WeekBonusTab::onClaim;

namespace {
// The event is static and so outlives the cells that subscribed to it; this hook empties it when
// run.
const engine::ResetHook clearClaim([] { WeekBonusTab::onClaim.RemoveAllListeners(); });

constexpr int kDays = 7;

// Gives null when there are no parameters or the day lies outside the list; callers treat that as
// an empty bundle. The result points into the parameters' own list, so Claim copies it before
// passing it on.
const BundleReward* Bundle(int day) {
    const ProjectParameters* p = ProjectParameters::main;
    if (!p || day < 0 || day >= static_cast<int>(p->weekRewards.size())) return nullptr;
    return &p->weekRewards[static_cast<size_t>(day)];
}

int Count() {
    const UserProfile* p = RewardClock::Profile();
    return p ? p->week_reward_count : 0;
}

// Maps 0..1 to 0..1, slow at both ends. The halves meet at t = 0.5, where 8 * 0.0625 and 1 - 1 / 2
// both give 0.5.
float EaseInOutQuart(float t) {
    return t < 0.5f ? 8.f * t * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 4.f) / 2.f;
}
}  // namespace

// --- one day ------------------------------------------------------------------------------------

int WeekBonus::Day() const {
    // The day is the cell's index under its parent, so reordering the cells in the scene changes
    // which bundle each one shows and answers for.
    const engine::Transform* parent = transform()->parent();
    if (!parent) return 0;
    const auto& siblings = parent->children();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == transform()) return static_cast<int>(i);
    return 0;
}

void WeekBonus::Awake() {
    engine::Ref<WeekBonus> self(this);
    // The reference is checked at each call, so a claim raised after the cell is gone does
    // nothing.
    listener = WeekBonusTab::onClaim.AddListener([self](const BundleReward& b, int day) {
        if (WeekBonus* w = self.get()) w->OnClaim(b, day);
    });
}

void WeekBonus::OnDestroy() { WeekBonusTab::onClaim.RemoveListener(listener); }

void WeekBonus::OnEnable() { Refresh(); }

void WeekBonus::Refresh() {
    const int day = Day();
    const BundleReward* bundle = Bundle(day);
    if (engine::GameObject* list = items.get()) {
        const auto& slots = list->transform->children();
        // Slots beyond the bundle are hidden, and items beyond the slots are paid but not shown.
        // With n at 0 each slot takes the continue below, so the divisions by n are not reached.
        const size_t n = bundle ? std::min(bundle->bundle.size(), slots.size()) : 0;
        for (size_t i = 0; i < slots.size(); ++i) {
            const bool shown = i < n;
            slots[i]->gameObject->SetActive(shown);
            if (!shown) continue;
            // The shown slots share the row equally.
            if (auto* rt = slots[i]->gameObject->GetComponent<engine::RectTransform>()) {
                // With three items shown, slot 1 spans from 1/3 to 2/3 of the row's width. The
                // vertical anchors stay as they were.
                rt->anchorMin = engine::Vector2(static_cast<float>(i) / n, rt->anchorMin.y);
                rt->anchorMax = engine::Vector2(static_cast<float>(i + 1) / n, rt->anchorMax.y);
            }
            const PieceReward& r = bundle->bundle[i];
            for (engine::Transform* c : slots[i]->children()) {
                // The count text must leave the loop here: the name test below would hide it,
                // since it keeps just the picture named after the piece id.
                if (c->gameObject->name == "txtCount") {
                    if (auto* t = c->gameObject->GetComponent<engine::Text>())
                        t->text = "x " + std::to_string(r.count);
                    continue;
                }
                c->gameObject->SetActive(c->gameObject->name == r.id);
            }
        }
    }
    const int today = Count();
    // With a counter of 3, days 0 to 2 carry the stamp and day 3 shines. After day 6 is claimed
    // the counter is 0 again, so the next refresh clears the stamps.
    if (engine::GameObject* s = stamp.get()) s->SetActive(day < today);
    for (engine::GameObject* s : {shine1.get(), shine2.get()})
        if (s) s->SetActive(day == today);
}

void WeekBonus::OnClaim(const BundleReward& bundle, int day) {
    // A hidden cell skips the show without loss, as the items are already paid and OnEnable
    // refreshes its stamp later.
    if (day != Day() || !gameObject->activeInHierarchy()) return;
    StartCoroutine(ClaimRoutine(bundle));
}

// The bundle is taken by value because the routine outlives the claim: a reference to Claim's
// local copy would dangle after the first wait.
engine::Routine WeekBonus::ClaimRoutine(BundleReward bundle) {
    active = true;
    for (engine::GameObject* s : {shine1.get(), shine2.get()})
        if (s) s->SetActive(false);
    if (engine::GameObject* s = stamp.get()) {
        s->SetActive(true);
        engine::Ref<engine::GameObject> st(s);
        // Takes about one second of unscaled time, so a paused time scale does not stall it. The
        // stamp shrinks from 3 to 1 while turning from 135 degrees to 0; halfway it stands at 2
        // and 67.5. It is looked up again each frame because it may be destroyed during a wait.
        for (float t = 0.f; t < 1.f; t += engine::Time::unscaledDeltaTime) {
            engine::GameObject* g = st.get();
            if (!g) break;
            const float k = EaseInOutQuart(t);
            g->transform->localScale = engine::Vector3(3.f + (1.f - 3.f) * k);
            g->transform->localEulerAngles = engine::Vector3(0.f, 135.f * (1.f - k), 0.f);
            co_await engine::NextFrame();
        }
        // The loop ends without drawing t = 1, so the resting pose is set exactly here.
        if (engine::GameObject* g = st.get()) {
            g->transform->localScale = engine::Vector3(1.f);
            g->transform->localEulerAngles = engine::Vector3(0.f);
        }
    }
    // The bundle is in the inventory already (the tab paid it); these are its flights.
    for (const PieceReward& r : bundle.bundle) {
        if (r.id == "coins") {
            CoinBubble::Bubbling(transform()->position(), r.count);
            continue;
        }
        // Boosters fly one after another, each waiting until the previous bubble is gone; coins
        // above are started without a wait.
        engine::Ref<engine::GameObject> bubble(BoosterBubble::Bubbling(transform()->position(), r.id));
        co_await engine::Until([bubble] { return !bubble.get(); });
    }
    active = false;
}

// --- the tab --------------------------------------------------------------------------------------

void WeekBonusTab::Awake() {
    if (engine::Button* b = bntClaim.get()) {
        engine::Ref<WeekBonusTab> self(this);
        b->onClick.AddListener([self] {
            if (WeekBonusTab* t = self.get()) t->Claim();
        });
    }
}

void WeekBonusTab::OnEnable() { Refresh(); }

void WeekBonusTab::Update() {
    if (active || engine::Time::unscaledTime < nextRefresh) return;
    Refresh();
}

void WeekBonusTab::Refresh() {
    nextRefresh = engine::Time::unscaledTime + 1.0;
    const UserProfile* p = RewardClock::Profile();
    const bool open = p && RewardClock::Passed(p->week_reward);
    if (engine::Button* b = bntClaim.get()) b->gameObject->SetActive(open);
    if (engine::GameObject* n = bntNextDaily.get()) n->SetActive(!open);
}

bool WeekBonusTab::Claim() {
    UserProfile* p = RewardClock::Profile();
    // The clock is checked again because the button may be up to a second out of date. A claim is
    // also refused while uiAnimation is above zero.
    if (!p || !RewardClock::Passed(p->week_reward) || CPanel::uiAnimation > 0) return false;
    // Keeps a stored counter outside 0..6 from selecting a day that does not exist.
    const int day = std::clamp(p->week_reward_count, 0, kDays - 1);
    const BundleReward* bundle = Bundle(day);
    // A day without a bundle pays nothing but still moves the calendar on, so it cannot block the
    // days after it.
    const BundleReward paid = bundle ? *bundle : BundleReward{};
    // Paid and saved at once: leaving the page while the items fly loses nothing.
    for (const PieceReward& r : paid.bundle)
        if (!r.id.empty()) (*p)[r.id] += r.count;
    p->week_reward = RewardClock::TomorrowNineAm();
    // Day 6 leads back to day 0.
    p->week_reward_count = (day + 1) % kDays;
    ProfileAssistant::RefreshItemCounters();
    RewardClock::Save();
    RewardClock::Notify(static_cast<int>(NotiType::noti_daily),
                        TickTime::SecondsBetween(TickTime::Now(), p->week_reward));
    // Raised after the counter has moved, hence the explicit day: listeners could no longer derive
    // it from the profile.
    onClaim.Invoke(paid, day);
    Refresh();
    return true;
}

}  // namespace Korvane
