// Animation stand-ins: clip lengths, sampling and completion; skeletal tracks with events,
// completion timing, queues and skins; animator parameters and state.
#include <nlohmann/json.hpp>

#include "EngineTest.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "support/TestJson.h"

using namespace engine;
using namespace enginetest;

namespace {

// Records the frame in which a wait of the given length ends, as a yardstick for animations
// started beside it. The target must outlive the routine, which writes to it only after the wait.
Routine MarkAfter(double seconds, long* at) {
    co_await Seconds(seconds);
    *at = Time::frameCount;
}

// --- clip player ---

AnimationClip Clip(std::string name, float length, WrapMode wrap = WrapMode::Once, bool unscaled = false) {
    AnimationClip c;
    c.name = std::move(name);
    c.length = length;
    c.wrapMode = wrap;
    c.unscaledTime = unscaled;
    return c;
}

// The clip and the wait start in the same Update of frame 1. At 60 steps a second, 0.5 s is 30
// frames, so both are due in frame 31.
TEST_F(WorldTest, ClipPlaysForItsLengthAndStopsInTheFrameASecondsWaitOfThatLengthEnds) {
    Host* h = MakeHost();
    auto* anim = h->gameObject->AddComponent<Animation>();
    AnimationClip show = Clip("show", 0.5f);
    show.SetCurve(AnimatedProperty::PositionX, {{0.f, 0.f}, {0.5f, 10.f}});
    // Alpha reaches 1 halfway through the clip and has no later key, so it must hold that value
    // while the position goes on moving.
    show.SetCurve(AnimatedProperty::Alpha, {{0.f, 0.f}, {0.25f, 1.f}});
    anim->AddClip(std::move(show));
    anim->AddClip(Clip("idle", 1.f, WrapMode::Loop));
    // Starts at a value the curve never yields, so a callback that was not called cannot pass for
    // a sample.
    float lastAlpha = -1.f;
    anim->onAlpha = [&](float a) { lastAlpha = a; };
    long waitEnded = 0, stoppedAt = 0;
    h->onUpdate = [&](Host& self) {
        if (Frame() == 1) {
            ASSERT_TRUE(anim->Play("show"));
            self.StartCoroutine(MarkAfter(0.5, &waitEnded));
        } else if (!stoppedAt && !anim->IsPlaying("show")) {
            stoppedAt = Frame();
        }
    };
    Step();
    EXPECT_FLOAT_EQ(anim->GetClip("show")->length, 0.5f);
    EXPECT_TRUE(anim->IsPlaying("show"));
    EXPECT_FALSE(anim->IsPlaying("idle"));
    EXPECT_EQ(h->transform()->localPosition.x, 0.f);  // sampled at 0 in its first frame
    // 15 frames after the first are 0.25 s, half of the clip: x is 5 of 10, and alpha has just
    // reached its last key.
    Step(15);
    EXPECT_NEAR((*anim)["show"]->normalizedTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(h->transform()->localPosition.x, 5.f, 1e-3f);
    EXPECT_FLOAT_EQ(lastAlpha, 1.f);
    // Runs on to frame 36, past the end, to show that the object keeps the last sampled position.
    Step(20);
    EXPECT_EQ(waitEnded, 31);
    EXPECT_EQ(stoppedAt, 32);  // seen stopped by the first Update after it ended (LateUpdate of 31)
    EXPECT_EQ(h->transform()->localPosition.x, 10.f);
    EXPECT_FALSE(anim->isPlaying());
    // An unknown name is refused through the return value and starts nothing.
    EXPECT_FALSE(anim->Play("missing"));
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(WorldTest, ClipWrapModesAndClocks) {
    struct Case {
        const char* name;
        WrapMode wrap;
        bool unscaled;
        float scale;
        bool playingAfter;  // after 1.5 lengths of real time
        float sampled;      // x after 1.5 lengths (curve 0 → 1 over the length)
    };
    const Case cases[] = {
        {"once", WrapMode::Once, false, 1.f, false, 1.f},
        {"loop", WrapMode::Loop, false, 1.f, true, 0.5f},
        {"ping-pong", WrapMode::PingPong, false, 1.f, true, 0.5f},
        {"clamp forever", WrapMode::ClampForever, false, 1.f, true, 1.f},
        {"scaled at time scale 0", WrapMode::Once, false, 0.f, true, 0.f},
        {"unscaled at time scale 0", WrapMode::Once, true, 0.f, false, 1.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old world is destroyed before the new one is built. The assignment alone would
        // construct the new world first, leaving two alive for a moment.
        world.reset();
        world = std::make_unique<World>();
        auto* anim = world->CreateGameObject("a")->AddComponent<Animation>();
        AnimationClip clip = Clip("c", 0.2f, c.wrap, c.unscaled);
        clip.SetCurve(AnimatedProperty::PositionX, {{0.f, 0.f}, {0.2f, 1.f}});
        anim->AddClip(std::move(clip));
        anim->clip = "c";  // played by Start
        Time::timeScale = c.scale;
        // 18 frames are 0.3 s, or 1.5 lengths of 0.2 s. Loop is then halfway through its second
        // pass and PingPong halfway back, so both sample 0.5; Once and ClampForever stay at 1 and
        // differ only in whether they still count as playing.
        Step(1 + 18);  // the start frame, then 0.3 s
        EXPECT_EQ(anim->IsPlaying("c"), c.playingAfter);
        EXPECT_NEAR(anim->transform()->localPosition.x, c.sampled, 1e-3f);
        // The normalized time of a loop is not wrapped: it reads 1.5 while the curve is sampled at
        // 0.5.
        if (c.wrap == WrapMode::Loop) {
            EXPECT_NEAR(anim->GetState("c")->normalizedTime(), 1.5f, 1e-3f);
        }
    }
}

TEST_F(WorldTest, ClipDrivenByHandIsSampledWhereItIsPut) {
    auto* anim = MakeHost()->gameObject->AddComponent<Animation>();
    AnimationClip clip = Clip("hide", 0.4f);
    clip.SetCurve(AnimatedProperty::ScaleY, {{0.f, 1.f}, {0.4f, 0.f}});
    anim->AddClip(std::move(clip));
    anim->Play("hide");
    AnimationState* s = anim->GetState("hide");
    // With zero speed the frames no longer move the clip, yet it still counts as playing; only
    // writes to the state change its time.
    s->speed = 0.f;
    Step(10);
    EXPECT_TRUE(anim->IsPlaying("hide"));  // stands still
    s->time = 0.1f;
    // Applies the pose at once, without a step. 0.1 s is a quarter of 0.4 s, so the scale has
    // fallen from 1 to 0.75.
    anim->Sample();
    EXPECT_NEAR(anim->transform()->localScale.y, 0.75f, 1e-5f);
    // Putting the time at the end is enough to finish the clip: the next step samples the last key
    // and stops it, even at zero speed.
    s->SetNormalizedTime(1.f);
    Step();
    EXPECT_FALSE(anim->IsPlaying("hide"));
    EXPECT_EQ(anim->transform()->localScale.y, 0.f);
}

// --- skeleton ---

std::shared_ptr<SkeletonData> Skeleton() {
    auto d = std::make_shared<SkeletonData>();
    d->name = "chip";
    d->skins = {"default", "rock_red", "rock_basic"};
    // The events are listed out of order on purpose: the logs below expect them by time, with
    // begin first and last at the very end.
    d->AddAnimation("death", 0.5f, {{"hit", 0.2f}, {"begin", 0.f}, {"last", 0.5f}});
    d->AddAnimation("basic", 0.25f, {{"tick", 0.1f}});
    d->AddAnimation("hint", 0.3f);
    return d;
}

// Turns callbacks into lines such as "event hit@13", so a single comparison checks both order and
// frame. The callbacks hold this, so the recorder must stay in place while its skeleton is
// stepped.
struct Recorder {
    std::vector<std::string> log;
    void Attach(SkeletonAnimation* s) {
        s->onStart.push_back([this](TrackEntry& e) { Note("start " + e.animationName()); });
        s->onComplete.push_back([this](TrackEntry& e) { Note("complete " + e.animationName()); });
        s->onEnd.push_back([this](TrackEntry& e) { Note("end " + e.animationName()); });
        s->onEvent.push_back([this](TrackEntry&, const SkeletonEventData& ev) { Note("event " + ev.name); });
    }
    void Note(const std::string& s) { log.push_back(s + "@" + std::to_string(Time::frameCount)); }
};

TEST_F(WorldTest, SkeletonAnimationFiresEventsWhenTheirTimePassesAndCompletesOnTime) {
    Host* h = MakeHost();
    auto* skel = h->gameObject->AddComponent<SkeletonAnimation>();
    skel->skeletonData = Skeleton();
    Recorder rec;
    rec.Attach(skel);
    long waitEnded = 0;
    int ownCompletes = 0;
    std::shared_ptr<TrackEntry> entry;
    h->onUpdate = [&](Host& self) {
        entry = skel->SetAnimation(0, "death", false);
        // A callback on the entry itself works beside the skeleton's own lists: this one counts
        // the completion that the recorder logs too.
        entry->Complete = [&](TrackEntry&) { ++ownCompletes; };
        self.StartCoroutine(MarkAfter(0.5, &waitEnded));
        self.onUpdate = nullptr;
    };
    Step(40);
    // Set during the Update of frame 1, the animation is at time 0 there. The hit at 0.2 s comes
    // 12 frames later, in 13, and the end at 0.5 s comes 30 later, in 31, where the last event
    // fires before the completion.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"start death@1", "event begin@1", "event hit@13",
                                                 "event last@31", "complete death@31"}));
    EXPECT_EQ(waitEnded, 31);
    EXPECT_EQ(ownCompletes, 1);
    EXPECT_TRUE(entry->IsComplete());
    EXPECT_FLOAT_EQ(entry->AnimationTime(), 0.5f);  // holds its last pose
    // A finished animation that does not loop stays on its track, which is why the log holds no
    // "end" line.
    EXPECT_EQ(skel->GetCurrent(0), entry);
}

TEST_F(WorldTest, LoopingSkeletonAnimationCompletesEveryLoopAndRepeatsItsEvents) {
    auto* skel = MakeHost()->gameObject->AddComponent<SkeletonAnimation>();
    skel->skeletonData = Skeleton();
    int completes = 0, ticks = 0;
    auto e = skel->SetAnimation(0, "basic", true);
    e->Complete = [&](TrackEntry&) { ++completes; };
    e->Event = [&](TrackEntry&, const SkeletonEventData&) { ++ticks; };
    Step(61);  // 1 s after the first frame: four loops of 0.25 s
    EXPECT_EQ(completes, 4);
    // The ticks fall at 0.1, 0.35, 0.6 and 0.85 s; the fifth, at 1.1 s, is not yet due.
    EXPECT_EQ(ticks, 4);
    skel->timeScale = 2.f;
    Step(30);  // 0.5 s at double speed: four more
    EXPECT_EQ(completes, 8);
    EXPECT_EQ(ticks, 8);
}

TEST_F(WorldTest, QueuedSkeletonAnimationsHandOverAtTheirTime) {
    // A delay of 0 hands over at completion, a negative one counts back from the end and a
    // positive one forward from the start. For the 0.5 s "death", -0.3 gives 0.2 s, frame 12, and
    // 0.1 gives frame 6. "hint" then needs 18 frames for its 0.3 s. An entry cut short logs an end
    // but no completion.
    struct Case {
        const char* name;
        float delay;
        std::vector<std::string> expected;
    };
    // Set in frame 0's aftermath: "death" starts in frame 1 at time 1/60 (0.5 s = 30 frames).
    const Case cases[] = {
        {"after completion",
         0.f,
         {"start death@1", "event begin@1", "event hit@12", "event last@30", "complete death@30",
          "end death@30", "start hint@30", "complete hint@48"}},
        {"before completion",
         -0.3f,
         {"start death@1", "event begin@1", "event hit@12", "end death@12", "start hint@12",
          "complete hint@30"}},
        {"after its start",
         0.1f,
         {"start death@1", "event begin@1", "end death@6", "start hint@6", "complete hint@24"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<World>();
        auto* skel = world->CreateGameObject("s")->AddComponent<SkeletonAnimation>();
        skel->skeletonData = Skeleton();
        Recorder rec;
        rec.Attach(skel);
        // Set before the first step, so frame 1 already advances it; the hit lands in frame 12,
        // not 13 as when set inside an Update.
        skel->SetAnimation(0, "death", false);
        ASSERT_NE(skel->AddAnimation(0, "hint", false, c.delay), nullptr);
        Step(60);
        EXPECT_EQ(rec.log, c.expected);
        EXPECT_EQ(skel->GetCurrent(0)->animationName(), "hint");
    }
}

// A replacement logs the end of the old entry at the call, in frame 2, while the new entry logs
// its start on the next step, in frame 3. Its 18 frames then run from 3 to 20.
TEST_F(WorldTest, SkeletonTrackReplacementUnknownNamesAndEmptyTracks) {
    auto* skel = MakeHost()->gameObject->AddComponent<SkeletonAnimation>();
    skel->skeletonData = Skeleton();
    Recorder rec;
    rec.Attach(skel);
    auto first = skel->SetAnimation(0, "basic", true);
    skel->AddAnimation(0, "death", false, 0.f);  // dropped by the replacement below
    Step(2);
    // An unknown name yields null and leaves the running entry alone, so a wrong name cannot empty
    // the track.
    EXPECT_EQ(skel->SetAnimation(0, "no-such", false), nullptr);  // ignored
    EXPECT_EQ(skel->GetCurrent(0), first);
    auto second = skel->SetAnimation(0, "hint", false);
    Step(30);
    EXPECT_EQ(rec.log,
              (std::vector<std::string>{"start basic@1", "end basic@2", "start hint@3", "complete hint@20"}));
    // An entry added to an empty track waits its delay, then plays.
    auto later = skel->AddAnimation(1, "hint", false, 0.25f);
    // 14 frames are about 0.233 s, just short of the delay; the fifteenth reaches 0.25 s and
    // starts the entry.
    Step(14);
    EXPECT_FALSE(later->HasStarted());
    Step(1);
    EXPECT_TRUE(later->HasStarted());
    skel->ClearTracks();
    EXPECT_EQ(skel->GetCurrent(0), nullptr);
    EXPECT_EQ(skel->GetCurrent(1), nullptr);
}

TEST_F(WorldTest, SkinsSwitchOnlyToOnesTheSkeletonHas) {
    LogCapture log;
    auto* skel = MakeHost()->gameObject->AddComponent<SkeletonAnimation>();
    EXPECT_EQ(skel->skinName(), "default");
    skel->skeletonData = Skeleton();
    EXPECT_TRUE(skel->SetSkin("rock_red"));
    EXPECT_EQ(skel->skinName(), "rock_red");
    // A refused skin keeps the previous one and names the missing one in the log.
    EXPECT_FALSE(skel->SetSkin("rock_purple"));
    EXPECT_EQ(skel->skinName(), "rock_red");
    EXPECT_TRUE(log.Contains("rock_purple"));

    GameObject* go = world->CreateGameObject("with initial skin");
    // Inactive while the component is added, so that Awake waits until the initial skin name has
    // been set.
    go->SetActive(false);
    auto* other = go->AddComponent<SkeletonAnimation>();
    other->initialSkinName = "rock_basic";
    go->SetActive(true);  // Awake applies it
    EXPECT_EQ(other->skinName(), "rock_basic");
}

TEST(SkeletonData, ReadsItsCatalogueAndSkipsWhatDoesNotRead) {
    LogCapture log;
    // Covers both spellings of an animation, an object or a bare duration. A bad duration drops
    // the whole animation, while an event without a name or a skin that is not a string drops only
    // itself.
    const auto j = Korvane::test::Json(R"({
        "skins": ["default", 3, "rock_red"],
        "animations": {
            "death": {"duration": 0.5, "events": [{"name": "hit", "time": 0.2, "int": 4}, {"time": 0.1}]},
            "basic": 0.25,
            "broken": {"duration": "long"},
            "negative": {"duration": -1}
        }})");
    auto d = SkeletonData::FromJson(j, "chip");
    // ASSERT rather than EXPECT, because the pointer is dereferenced in the lines that follow.
    ASSERT_NE(d->FindAnimation("death"), nullptr);
    EXPECT_FLOAT_EQ(d->FindAnimation("death")->duration, 0.5f);
    ASSERT_EQ(d->FindAnimation("death")->events.size(), 1u);
    EXPECT_EQ(d->FindAnimation("death")->events[0].intValue, 4);
    EXPECT_FLOAT_EQ(d->FindAnimation("basic")->duration, 0.25f);
    EXPECT_EQ(d->FindAnimation("broken"), nullptr);
    EXPECT_EQ(d->FindAnimation("negative"), nullptr);
    EXPECT_EQ(d->skins, (std::vector<std::string>{"default", "rock_red"}));
    EXPECT_TRUE(log.Contains("'broken'"));
    EXPECT_TRUE(log.Contains("'negative'"));
    EXPECT_TRUE(log.Contains("skin name"));
    EXPECT_TRUE(log.Contains("event"));
    // Not an object at all: an empty catalogue and a log line.
    log.Clear();
    EXPECT_TRUE(SkeletonData::FromJson(nlohmann::json::array(), "x")->animations.empty());
    EXPECT_TRUE(log.Contains("not an object"));
}

// --- animator ---

TEST_F(WorldTest, AnimatorKeepsParametersByNameAndTheStateAsked) {
    auto* a = MakeHost()->gameObject->AddComponent<Animator>();
    EXPECT_FALSE(a->GetBool("open"));  // never set: the default
    // Asked after the read above, which shows that reading a parameter does not create it.
    EXPECT_FALSE(a->HasParameter("open"));
    a->SetBool("open", true);
    a->SetInteger("level", 3);
    a->SetFloat("speed", 0.5f);
    EXPECT_TRUE(a->GetBool("open"));
    EXPECT_EQ(a->GetInteger("level"), 3);
    EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0.5f);
    EXPECT_EQ(a->GetInteger("open"), 0);  // another type reads as the default
    a->SetBool("open", false);
    EXPECT_FALSE(a->GetBool("open"));

    a->SetTrigger("hit");
    EXPECT_TRUE(a->GetTrigger("hit"));
    // Consuming reports the trigger once and clears it, whereas GetTrigger only looks, so the
    // trigger was still set here.
    EXPECT_TRUE(a->ConsumeTrigger("hit"));
    EXPECT_FALSE(a->ConsumeTrigger("hit"));
    a->SetTrigger("hit");
    a->ResetTrigger("hit");
    EXPECT_FALSE(a->GetTrigger("hit"));

    std::vector<std::string> changes;
    a->onStateChanged.push_back([&](const std::string& s) { changes.push_back(s); });
    // The new state is current at once; the fade length is only kept for reading and does not
    // delay the change.
    a->CrossFade("idle", 0.1f);
    EXPECT_TRUE(a->IsInState("idle"));
    EXPECT_FLOAT_EQ(a->crossFadeDuration(), 0.1f);
    Step(30);
    EXPECT_NEAR(a->stateTime(), 0.5f, 1e-4f);
    // Entering another state sets its time back to 0 from the 0.5 s that 30 frames had built up.
    a->Play("basic");
    EXPECT_EQ(a->currentState(), "basic");
    EXPECT_EQ(a->stateTime(), 0.f);
    EXPECT_EQ(changes, (std::vector<std::string>{"idle", "basic"}));
}

}  // namespace
