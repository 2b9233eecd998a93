/*
 * Runs one spin each time the component is enabled and the profile's daily_raward time has passed.
 * SpinRoutine speeds the wheel up and holds it until Stop sets stopPressed, then takes the target
 * from the profile and hands over to SettleRoutine, which ends in Result. Result stores the next
 * due time and opens the reward page. The phase moves forward only, and OnEnable sets it back to
 * Waiting.
 */
#include "profile/SpinWheel.h"

#include <cmath>

#include "engine/Random.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "profile/BonusTab.h"
#include "profile/ProjectParameters.h"
#include "profile/RewardClock.h"
#include "profile/UserProfile.h"
#include "services/AudioAssistant.h"
#include "services/NotificationAssistant.h"
#include "session/UIAssistant.h"

namespace Korvane {

namespace {
// Returns the goal itself once it is within one step, so SettleRoutine can test for arrival with
// ==.
float MoveTowards(float from, float to, float step) {
    if (std::fabs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

const std::vector<PieceReward>& Table() {
    static const std::vector<PieceReward> none;
    return ProjectParameters::main ? ProjectParameters::main->dailyRewards : none;
}
}  // namespace

void SpinWheel::Awake() {
    if (engine::Button* b = stopButton.get()) {
        engine::Ref<SpinWheel> self(this);
        b->onClick.AddListener([self] {
            if (SpinWheel* w = self.get()) w->Stop();
        });
    }
}

void SpinWheel::OnEnable() {
    StopAllCoroutines();
    current_angle = segmentAngle * static_cast<float>(engine::Random::Range(0, 8));
    speed = 0.f;
    intrigue = 0.f;
    turnBack = 0.f;
    stopPressed = false;
    state = Phase::Waiting;
    Apply();
    if (engine::Button* b = stopButton.get()) {
        b->gameObject->SetActive(false);
        b->transform()->localScale = engine::Vector3(1.f);
    }
    FillSegments();
    TryToSpin();
}

// The next due time is written only in Result, so a spin cut off here starts over when the
// component is enabled again.
void SpinWheel::OnDisable() { StopAllCoroutines(); }

float SpinWheel::WheelAngle() const {
    const engine::GameObject* w = wheel.get();
    return w ? w->transform->localEulerAngles.z : current_angle;
}

void SpinWheel::Apply() {
    if (engine::GameObject* w = wheel.get()) w->transform->localEulerAngles.z = current_angle;
}

// Pairs the wheel's children with the reward table by order. In a segment, the child named after
// the reward's id is shown and other icons are hidden; the child named "count" appears only for
// more than one piece. Segments beyond the table show nothing.
void SpinWheel::FillSegments() {
    rewardIcons.clear();
    engine::GameObject* w = wheel.get();
    if (!w) return;
    const auto& table = Table();
    const auto& segments = w->transform->children();
    for (size_t i = 0; i < segments.size(); ++i) {
        const PieceReward* r = i < table.size() ? &table[i] : nullptr;
        for (engine::Transform* c : segments[i]->children()) {
            engine::GameObject* go = c->gameObject;
            if (go->name == "count") {
                const bool many = r && r->count > 1;
                go->SetActive(many);
                if (auto* t = go->GetComponent<engine::Text>(); t && many) t->text = "x" + std::to_string(r->count);
                continue;
            }
            const bool shown = r && go->name == r->id;
            go->SetActive(shown);
            if (shown) rewardIcons.push_back(go->name);
        }
    }
}

void SpinWheel::TryToSpin() {
    UserProfile* p = RewardClock::Profile();
    engine::GameObject* wait = nextSpinDaily.get();
    if (p && RewardClock::Passed(p->daily_raward)) {
        // Update retries only while this object is shown, so hiding it also prevents a second spin
        // from starting.
        if (wait) wait->SetActive(false);
        FillSegments();
        StartCoroutine(SpinRoutine());
    } else if (wait) {
        wait->SetActive(true);
    }
}

void SpinWheel::Update() {
    // The pointer ticks once per segment.
    if (engine::Animation* a = cursor.get())
        if (engine::AnimationState* s = a->GetState(cursorClipName)) {
            // The second fmod brings negative angles into 0 to 45: -10 becomes 35, and the clip is
            // sampled at 1 - 35/45, about 0.22. The clip runs forwards as the angle falls, the way
            // the wheel turns.
            const float z = std::fmod(std::fmod(WheelAngle(), segmentAngle) + segmentAngle, segmentAngle);
            s->SetNormalizedTime(z / -segmentAngle + 1.f);
            a->Sample(cursorClipName);
        }
    // The spin starts by itself once its time comes.
    if (state == Phase::Waiting && nextSpinDaily && nextSpinDaily->activeSelf()) TryToSpin();
}

void SpinWheel::PlayButton(const char* clip) {
    engine::Button* b = stopButton.get();
    if (!b) return;
    if (auto* a = b->gameObject->GetComponent<engine::Animation>()) a->Play(clip);
}

void SpinWheel::Stop() {
    if (state != Phase::FullSpeed || stopPressed) return;
    stopPressed = true;
}

engine::Routine SpinWheel::SpinRoutine() {
    state = Phase::Accelerating;
    co_await engine::Seconds(1.f);
    bool shown = false;
    while (!stopPressed) {
        const float dt = engine::Time::deltaTime;
        speed = MoveTowards(speed, maxspeed, segmentAngle * accelate * dt);
        // Adding 360 before the remainder keeps the angle from going negative, which the target
        // angle below relies on.
        current_angle = std::fmod(current_angle - speed * dt + 360.f, 360.f);
        Apply();
        if (!shown && speed >= maxspeed) {
            shown = true;
            state = Phase::FullSpeed;
            if (engine::Button* b = stopButton.get()) b->gameObject->SetActive(true);
            PlayButton("SWButtonShow");
        }
        co_await engine::NextFrame();
    }
    PlayButton("SWButtonHide");
    UserProfile* p = RewardClock::Profile();
    target = p ? p->GetRewardTarget("daily") : 0;
    // Four whole turns back leave the segment's orientation unchanged: target 3 gives 135 - 1440 =
    // -1305. As current_angle is at least 0, the wheel keeps its direction and makes over three
    // turns for targets 0 to 7. Then intrigue first stops it short, at -1292.5, or past, at
    // -1337.5.
    target_angle = static_cast<float>(target) * segmentAngle - 360.f - 1080.f;
    intrigue = engine::Random::value() < 0.5f ? 12.5f : -32.5f;
    state = Phase::Settling;
    co_await SettleRoutine();
}

engine::Routine SpinWheel::SettleRoutine() {
    while (true) {
        const float dt = engine::Time::deltaTime;
        const float goal = target_angle + intrigue;
        // The speed limit shrinks with the distance left, 12 degrees per second at 10 degrees
        // away. The extra 2 keeps the wheel moving to the end, so it does arrive.
        speed = MoveTowards(speed, std::min(maxspeed, std::fabs(current_angle - goal) + 2.f),
                            2.f * dt * (std::fabs(speed) + 5.f));
        current_angle = MoveTowards(current_angle, goal, speed * dt);
        Apply();
        if (current_angle == goal) {
            // The first arrival is at the offset goal. Clearing intrigue makes the target itself
            // the next goal, and arriving there ends the loop.
            if (intrigue == 0.f) break;
            turnBack = intrigue;
            intrigue = 0.f;
        }
        co_await engine::NextFrame();
    }
    Result();
}

void SpinWheel::Result() {
    state = Phase::Done;
    if (engine::Button* b = stopButton.get()) b->gameObject->SetActive(false);
    const auto& table = Table();
    if (target >= 0 && target < static_cast<int>(table.size()))
        BonusTab::SetReward(table[target].id, table[target].count, RewardType::Daily, 0);
    const int hours = ProjectParameters::main ? ProjectParameters::main->dailyreward_hour : 12;
    // The wait counts from the end of the spin, and the time must be set before Save below to be
    // stored with it. The phase stays Done, so showing the wait object does not make Update start
    // another spin.
    if (UserProfile* p = RewardClock::Profile()) p->daily_raward = TickTime::Now().AddHours(hours);
    RewardClock::Notify(static_cast<int>(NotiType::noti_hourly), hours * 3600.0);
    RewardClock::Save();
    if (engine::GameObject* wait = nextSpinDaily.get()) wait->SetActive(true);
    AudioAssistant::Shot("DailySpinBonus");
    if (UIAssistant::main) UIAssistant::main->ShowPage("Reward");
}

}  // namespace Korvane
