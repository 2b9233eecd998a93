#pragma once
// Animation players, as the game drives them: a clip player (named clips with lengths and
// optional sampled curves), a skeletal-animation stand-in (tracks, queued animations,
// completion, events, skins; no bones) and an animator holding parameters and a state name.
//
// All three advance in LateUpdate, after the frame's routines, on the world's clock. Whatever
// is played in frame N starts at time 0 in frame N and has advanced by each later frame's time,
// so an animation of length L played in frame N ends in the frame a Seconds(L) begun in N ends.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Component.h"

namespace engine {

// --- clip player ---

enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

struct Keyframe {
    float time = 0.f;
    float value = 0.f;
};

// Piecewise linear through its keys; constant before the first and after the last.
class AnimationCurve {
  public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> k) : keys(k) {}
    std::vector<Keyframe> keys;
    float Evaluate(float t) const;
};

enum class AnimatedProperty { PositionX, PositionY, PositionZ, ScaleX, ScaleY, ScaleZ, Alpha };

struct AnimationClip {
    std::string name;
    float length = 0.f;
    WrapMode wrapMode = WrapMode::Once;
    bool unscaledTime = false;  // plays on while timeScale is 0
    std::vector<std::pair<AnimatedProperty, AnimationCurve>> curves;
    void SetCurve(AnimatedProperty p, AnimationCurve c);
};

class AnimationState {
  public:
    std::string name;
    float time = 0.f;   // not wrapped: a looping clip's time keeps growing
    float speed = 1.f;  // 0: the game drives time itself (and calls Sample)
    WrapMode wrapMode = WrapMode::Once;
    bool enabled = false;  // playing
    float length() const;
    float normalizedTime() const;  // time / length
    void SetNormalizedTime(float t);
    const AnimationClip* clip() const { return clipPtr; }

  private:
    friend class Animation;
    const AnimationClip* clipPtr = nullptr;
    long playFrame = -1;
};

class Animation : public Component {
  public:
    std::string clip;  // the default clip: Play() plays it, and Start does when playAutomatically
    bool playAutomatically = true;
    float alpha = 1.f;                   // last sampled alpha
    std::function<void(float)> onAlpha;  // where a sampled alpha goes (a renderer's colour)

    // Replaces a clip of the same name.
    void AddClip(AnimationClip c);
    void AddClip(AnimationClip c, std::string newName);
    void RemoveClip(std::string_view name);
    const AnimationClip* GetClip(std::string_view name) const;
    int GetClipCount() const { return static_cast<int>(clips.size()); }
    AnimationState* operator[](std::string_view name) { return GetState(name); }
    AnimationState* GetState(std::string_view name);

    // Plays from the start, stopping the others; false (and nothing changes) for an unknown clip.
    bool Play();
    bool Play(std::string_view name);
    void Stop();
    void Stop(std::string_view name);
    void Rewind(std::string_view name);
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;
    // Applies the playing clips' curves at their current times (and a stopped clip's, by name).
    void Sample();
    void Sample(std::string_view name);

    void Start() override;
    void LateUpdate() override;

  private:
    struct Entry {
        std::unique_ptr<AnimationClip> clip;
        std::unique_ptr<AnimationState> state;
    };
    Entry* Find(std::string_view name);
    const Entry* Find(std::string_view name) const;
    void SampleState(const AnimationState& s);
    std::vector<Entry> clips;
};

// --- skeletal-animation stand-in ---

struct SkeletonEventData {
    std::string name;
    float time = 0.f;
    int intValue = 0;
    float floatValue = 0.f;
    std::string stringValue;
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0.f;
    std::vector<SkeletonEventData> events;  // by time
};

// What a skeleton offers: its animations by name and its skins.
class SkeletonData {
  public:
    std::string name;
    std::vector<SkeletonAnimationData> animations;
    std::vector<std::string> skins;  // empty: any skin name is taken

    const SkeletonAnimationData* FindAnimation(std::string_view n) const;
    bool HasSkin(std::string_view n) const;
    void AddAnimation(std::string n, float duration, std::vector<SkeletonEventData> events = {});

    // {"skins": ["default", ...], "animations": {"death": {"duration": 0.5,
    //   "events": [{"name": "hit", "time": 0.2, "int": 0, "float": 0, "string": ""}]}}}
    // Entries that do not read are skipped, each with a log line; the rest is kept.
    static std::shared_ptr<SkeletonData> FromJson(const nlohmann::json& j, std::string name);
};

class TrackEntry {
  public:
    int trackIndex = 0;
    bool loop = false;
    float delay = 0.f;      // before it starts, once it is at the head of its track
    float trackTime = 0.f;  // since it started
    float timeScale = 1.f;

    const SkeletonAnimationData& animation() const { return *anim; }
    const std::string& animationName() const { return anim->name; }
    float duration() const { return anim->duration; }
    // Time within the animation: wraps when looping, stays at the end when not.
    float AnimationTime() const;
    // At least one pass through the animation is done.
    bool IsComplete() const;
    bool HasStarted() const { return started; }

    std::function<void(TrackEntry&)> Start, Complete, End;
    std::function<void(TrackEntry&, const SkeletonEventData&)> Event;

  private:
    friend class SkeletonAnimation;
    const SkeletonAnimationData* anim = nullptr;
    std::shared_ptr<TrackEntry> next;
    long setFrame = -1;
    bool started = false;
    bool ended = false;
    int completions = 0;
};

class SkeletonAnimation : public Component {
  public:
    std::shared_ptr<const SkeletonData> skeletonData;
    float timeScale = 1.f;
    bool unscaledTime = false;
    // Played on track 0 at Start when not empty.
    std::string animationName;
    bool loop = false;
    std::string initialSkinName = "default";

    // Every track's notifications, after the entry's own.
    std::vector<std::function<void(TrackEntry&)>> onStart, onComplete, onEnd;
    std::vector<std::function<void(TrackEntry&, const SkeletonEventData&)>> onEvent;

    // Replaces what the track plays (and what was queued on it). An unknown name is ignored
    // (nullptr), as is a missing skeleton.
    std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);
    // Queues after the track's last entry. delay > 0: seconds after that entry starts;
    // delay <= 0: that entry's duration plus delay (0: when it completes). On an empty track it
    // starts after delay.
    std::shared_ptr<TrackEntry> AddAnimation(int track, std::string_view name, bool loop, float delay);
    std::shared_ptr<TrackEntry> GetCurrent(int track) const;
    void ClearTrack(int track);
    void ClearTracks();
    bool HasAnimation(std::string_view name) const;

    // False (skin unchanged, logged) when the skeleton lists skins and not this one.
    bool SetSkin(std::string_view name);
    const std::string& skinName() const { return skin; }
    void SetSlotsToSetupPose() { ++setupPoseResets; }
    int setupPoseResets = 0;

    // Advances every track by dt seconds of animation time (before timeScale).
    void Advance(float dt);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

  private:
    std::shared_ptr<TrackEntry> MakeEntry(int track, std::string_view name, bool loop);
    void AdvanceEntry(TrackEntry& e, float dt);
    void FireStart(TrackEntry& e);
    void FireEnd(TrackEntry& e);
    std::vector<std::shared_ptr<TrackEntry>> tracks;
    std::string skin = "default";
};

// --- animator ---

// Parameters by name and the name of the state the game asked for; no state machine.
class Animator : public Component {
  public:
    float speed = 1.f;

    void SetBool(std::string_view name, bool v);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int v);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name) const;
    // A trigger stays set until a script consumes or resets it.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;
    bool ConsumeTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    void Play(std::string_view state);
    void CrossFade(std::string_view state, float duration);
    const std::string& currentState() const { return state; }
    bool IsInState(std::string_view s) const { return state == s; }
    float stateTime() const { return timeInState; }
    float crossFadeDuration() const { return fade; }
    std::vector<std::function<void(const std::string&)>> onStateChanged;

    void LateUpdate() override;

  private:
    struct Trigger {
        bool set = false;
    };
    using Value = std::variant<bool, int, float, Trigger>;
    const Value* Get(std::string_view name) const;
    std::map<std::string, Value, std::less<>> params;
    std::string state;
    float timeInState = 0.f;
    float fade = 0.f;
    long stateFrame = -1;
};

}  // namespace engine
