/*
 * Runs three kinds of timed playback: clips that write keyed curves into a transform and an alpha
 * value, skeleton tracks that carry durations and events, and an animator that keeps parameters
 * and a state name. Each moves on in LateUpdate, and what was started in the same frame gets no
 * time step there, so it begins at time 0. Skeleton entries queue behind a track's current one
 * through next, and AdvanceEntry fires their callbacks and hands over. Those callbacks may change
 * the tracks or destroy the player, so the code checks again before it goes on.
 */
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

namespace {
// Frame times summed in floats land a hair short of an exact end; within this, the end is reached.
constexpr float kEps = 1e-5f;

float FrameDelta(bool unscaled) { return unscaled ? Time::unscaledDeltaTime : Time::deltaTime; }
}  // namespace

// --- curves and clips ---

float AnimationCurve::Evaluate(float t) const {
    // Held flat outside the keys and linear between them: keys (0, 0) and (2, 10) give 5 at t = 1.
    // The keys must be in time order, which SetCurve establishes.
    if (keys.empty()) return 0.f;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Keyframe& b = keys[i];
        // The first key at or after t ends the segment; with ordered keys the one before it is
        // strictly earlier than t, so the span is positive.
        if (t <= b.time) {
            const Keyframe& a = keys[i - 1];
            const float span = b.time - a.time;
            return span > 0.f ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
        }
    }
    return keys.back().value;
}

void AnimationClip::SetCurve(AnimatedProperty p, AnimationCurve c) {
    std::sort(c.keys.begin(), c.keys.end(),
              [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // A property that already has a curve gets the new one in its place, so two curves don't
    // compete for the same value.
    for (auto& [prop, curve] : curves)
        if (prop == p) {
            curve = std::move(c);
            return;
        }
    curves.emplace_back(p, std::move(c));
}

float AnimationState::length() const { return clipPtr ? clipPtr->length : 0.f; }

float AnimationState::normalizedTime() const {
    const float l = length();
    // A clip without length has no fraction to report, so it counts as at the start while enabled
    // and as finished otherwise.
    return l > 0.f ? time / l : (enabled ? 0.f : 1.f);
}

void AnimationState::SetNormalizedTime(float t) { time = t * length(); }

// --- clip player ---

Animation::Entry* Animation::Find(std::string_view n) {
    for (auto& e : clips)
        if (e.clip->name == n) return &e;
    return nullptr;
}

const Animation::Entry* Animation::Find(std::string_view n) const {
    for (const auto& e : clips)
        if (e.clip->name == n) return &e;
    return nullptr;
}

void Animation::AddClip(AnimationClip c) {
    // A known name has its clip overwritten in place: the state keeps its time and enabled flag
    // and its clipPtr stays valid, but its wrap mode is reset to the new clip's.
    if (Entry* e = Find(c.name)) {
        *e->clip = std::move(c);
        e->state->wrapMode = e->clip->wrapMode;
        return;
    }
    Entry e;
    // Clip and state are allocated separately, so clipPtr and the pointers given out by GetClip
    // and GetState survive growth of the clips list.
    e.clip = std::make_unique<AnimationClip>(std::move(c));
    e.state = std::make_unique<AnimationState>();
    e.state->name = e.clip->name;
    e.state->wrapMode = e.clip->wrapMode;
    e.state->clipPtr = e.clip.get();
    clips.push_back(std::move(e));
}

void Animation::AddClip(AnimationClip c, std::string newName) {
    c.name = std::move(newName);
    AddClip(std::move(c));
}

// Destroys the state along with the clip, so pointers obtained earlier from GetClip or GetState
// for this name must not be used afterwards.
void Animation::RemoveClip(std::string_view n) {
    std::erase_if(clips, [n](const Entry& e) { return e.clip->name == n; });
}

const AnimationClip* Animation::GetClip(std::string_view n) const {
    const Entry* e = Find(n);
    return e ? e->clip.get() : nullptr;
}

AnimationState* Animation::GetState(std::string_view n) {
    Entry* e = Find(n);
    return e ? e->state.get() : nullptr;
}

// Without a default name the first clip added is played; with no clips the lookup fails and the
// result is false.
bool Animation::Play() { return Play(clip.empty() && !clips.empty() ? clips.front().clip->name : clip); }

bool Animation::Play(std::string_view n) {
    Entry* e = Find(n);
    if (!e) return false;
    // One clip plays at a time. An unknown name has already returned above, so a failed call
    // leaves the current clip running.
    for (auto& other : clips) other.state->enabled = false;
    AnimationState& s = *e->state;
    s.enabled = true;
    s.time = 0.f;
    // LateUpdate compares this with the current frame and skips the time step, so the first pose
    // shown is the one at time 0.
    s.playFrame = Time::frameCount;
    return true;
}

// Nothing is sampled here, so the transform and alpha keep the last pose instead of jumping back
// to the start.
void Animation::Stop() {
    for (auto& e : clips) {
        e.state->enabled = false;
        e.state->time = 0.f;
    }
}

void Animation::Stop(std::string_view n) {
    if (Entry* e = Find(n)) {
        e->state->enabled = false;
        e->state->time = 0.f;
    }
}

void Animation::Rewind(std::string_view n) {
    if (Entry* e = Find(n)) e->state->time = 0.f;
}

bool Animation::IsPlaying(std::string_view n) const {
    const Entry* e = Find(n);
    return e && e->state->enabled;
}

bool Animation::isPlaying() const {
    return std::any_of(clips.begin(), clips.end(), [](const Entry& e) { return e.state->enabled; });
}

void Animation::SampleState(const AnimationState& s) {
    const AnimationClip* c = s.clipPtr;
    if (!c) return;
    const float len = c->length;
    WrapMode wrap = s.wrapMode == WrapMode::Default ? c->wrapMode : s.wrapMode;
    // The folding below works on a copy; the state's own time runs on past the length for looping
    // clips.
    float t = s.time;
    if (len > 0.f) {
        if (wrap == WrapMode::Loop) {
            // fmod keeps the sign of its input, so time running backwards needs one length added:
            // with length 2, -0.5 becomes -0.5 + 2 = 1.5.
            t = std::fmod(t, len);
            if (t < 0.f) t += len;
        } else if (wrap == WrapMode::PingPong) {
            // One round trip takes twice the length. With length 2, time 3 reads 4 - 3 = 1 on the
            // way back, and time 5 reads 1 on the way out again.
            t = std::fmod(t, 2.f * len);
            if (t < 0.f) t += 2.f * len;
            if (t > len) t = 2.f * len - t;
        } else {
            t = std::clamp(t, 0.f, len);
        }
    }
    Transform* tr = transform();
    for (const auto& [prop, curve] : c->curves) {
        const float v = curve.Evaluate(t);
        switch (prop) {
            case AnimatedProperty::PositionX:
                if (tr) tr->localPosition.x = v;
                break;
            case AnimatedProperty::PositionY:
                if (tr) tr->localPosition.y = v;
                break;
            case AnimatedProperty::PositionZ:
                if (tr) tr->localPosition.z = v;
                break;
            case AnimatedProperty::ScaleX:
                if (tr) tr->localScale.x = v;
                break;
            case AnimatedProperty::ScaleY:
                if (tr) tr->localScale.y = v;
                break;
            case AnimatedProperty::ScaleZ:
                if (tr) tr->localScale.z = v;
                break;
            case AnimatedProperty::Alpha:
                alpha = v;
                if (onAlpha) onAlpha(v);
                break;
        }
    }
}

void Animation::Sample() {
    for (auto& e : clips)
        if (e.state->enabled) SampleState(*e.state);
}

// Works on a disabled clip too, so a caller can set a state's time and apply that pose without
// playing it.
void Animation::Sample(std::string_view n) {
    if (Entry* e = Find(n)) SampleState(*e->state);
}

void Animation::Start() {
    // Unlike Play() without a name, this does not fall back to the first clip: a default name must
    // be set.
    if (playAutomatically && !clip.empty()) Play(clip);
}

void Animation::LateUpdate() {
    const long frame = Time::frameCount;
    // Walked by index because onAlpha, called while sampling, may add clips; s stays valid then,
    // as states do not move when the list grows.
    for (size_t i = 0; i < clips.size(); ++i) {
        AnimationState& s = *clips[i].state;
        if (!s.enabled) continue;
        const AnimationClip& c = *clips[i].clip;
        if (s.playFrame != frame) s.time += FrameDelta(c.unscaledTime) * s.speed;
        const WrapMode wrap = s.wrapMode == WrapMode::Default ? c.wrapMode : s.wrapMode;
        const bool once = wrap == WrapMode::Once || wrap == WrapMode::Default;
        // The final pose is taken at exactly the clip's length, even if the frame overshot: 1.98
        // plus 0.05 on a 2 second clip shows 2. Only Once and Default end this way; the other
        // modes stay enabled until stopped.
        if (once && s.time + kEps >= c.length) {
            s.time = c.length;
            SampleState(s);
            s.enabled = false;
            continue;
        }
        SampleState(s);
    }
}

// --- skeleton data ---

const SkeletonAnimationData* SkeletonData::FindAnimation(std::string_view n) const {
    for (const auto& a : animations)
        if (a.name == n) return &a;
    return nullptr;
}

bool SkeletonData::HasSkin(std::string_view n) const {
    // A skeleton that lists no skins accepts every name.
    return skins.empty() || std::find(skins.begin(), skins.end(), n) != skins.end();
}

void SkeletonData::AddAnimation(std::string n, float duration, std::vector<SkeletonEventData> events) {
    // AdvanceEntry walks the events in stored order, so sorting here is what makes them fire in
    // time order within a pass.
    std::sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    SkeletonAnimationData a{std::move(n), std::max(0.f, duration), std::move(events)};
    for (auto& old : animations)
        if (old.name == a.name) {
            old = std::move(a);
            return;
        }
    animations.push_back(std::move(a));
}

// Reads what it can and skips the rest with a warning, so the result is never null, though it may
// hold no animations. Skins and animations are both optional.
std::shared_ptr<SkeletonData> SkeletonData::FromJson(const nlohmann::json& j, std::string skeletonName) {
    auto d = std::make_shared<SkeletonData>();
    d->name = std::move(skeletonName);
    if (!j.is_object()) {
        Log::Warning("skeleton '{}': not an object; no animations", d->name);
        return d;
    }
    if (auto it = j.find("skins"); it != j.end()) {
        if (!it->is_array())
            Log::Warning("skeleton '{}': \"skins\" is not a list; ignored", d->name);
        else
            for (const auto& s : *it) {
                if (s.is_string())
                    d->skins.push_back(s.get<std::string>());
                else
                    Log::Warning("skeleton '{}': a skin name is not text; skipped", d->name);
            }
    }
    auto anims = j.find("animations");
    if (anims == j.end()) return d;
    if (!anims->is_object()) {
        Log::Warning("skeleton '{}': \"animations\" is not an object; no animations", d->name);
        return d;
    }
    for (const auto& [name, a] : anims->items()) {
        // Two forms are accepted: a bare number, as in "walk": 1.2, or an object with a duration
        // and, if wanted, a list of events.
        const nlohmann::json* dur =
            a.is_number() ? &a : (a.is_object() && a.contains("duration") ? &a["duration"] : nullptr);
        if (!dur || !dur->is_number() || !std::isfinite(dur->get<double>()) || dur->get<double>() < 0) {
            Log::Warning("skeleton '{}': animation '{}' has no readable duration; skipped", d->name, name);
            continue;
        }
        std::vector<SkeletonEventData> events;
        if (a.is_object() && a.contains("events")) {
            const auto& evs = a["events"];
            if (!evs.is_array()) {
                Log::Warning("skeleton '{}': events of '{}' are not a list; ignored", d->name, name);
            } else {
                for (const auto& e : evs) {
                    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() ||
                        !e.contains("time") || !e["time"].is_number()) {
                        Log::Warning("skeleton '{}': an event of '{}' lacks a name or a time; skipped",
                                     d->name, name);
                        continue;
                    }
                    SkeletonEventData ev;
                    ev.name = e["name"].get<std::string>();
                    ev.time = e["time"].get<float>();
                    // The payload fields are optional; one that is missing or of the wrong type
                    // leaves its default and the event is still kept.
                    if (auto v = e.find("int"); v != e.end() && v->is_number_integer())
                        ev.intValue = v->get<int>();
                    if (auto v = e.find("float"); v != e.end() && v->is_number())
                        ev.floatValue = v->get<float>();
                    if (auto v = e.find("string"); v != e.end() && v->is_string())
                        ev.stringValue = v->get<std::string>();
                    events.push_back(std::move(ev));
                }
            }
        }
        d->AddAnimation(name, dur->get<float>(), std::move(events));
    }
    return d;
}

// --- track entries ---

float TrackEntry::AnimationTime() const {
    const float d = anim ? anim->duration : 0.f;
    if (d <= 0.f) return 0.f;
    // A single run holds at its end, while a loop wraps: with duration 1, track time 2.5 reads 1
    // in the first case and 0.5 in the second. A loop standing exactly on its end reads 0.
    if (!loop) return std::min(trackTime, d);
    const float t = std::fmod(trackTime, d);
    return t;
}

// For a looping entry this turns true at the end of the first pass and stays so while its track
// time grows.
bool TrackEntry::IsComplete() const { return anim && trackTime + kEps >= anim->duration; }

// --- skeleton player ---

std::shared_ptr<TrackEntry> SkeletonAnimation::MakeEntry(int track, std::string_view n, bool loopIt) {
    if (track < 0) return nullptr;
    const SkeletonAnimationData* a = skeletonData ? skeletonData->FindAnimation(n) : nullptr;
    if (!a) return nullptr;
    auto e = std::make_shared<TrackEntry>();
    e->trackIndex = track;
    e->loop = loopIt;
    e->anim = a;
    // The track list grows only after the name was found, so a failed request changes nothing. The
    // entry's anim points into skeletonData, which must therefore outlive it.
    if (static_cast<size_t>(track) >= tracks.size()) tracks.resize(static_cast<size_t>(track) + 1);
    return e;
}

std::shared_ptr<TrackEntry> SkeletonAnimation::SetAnimation(int track, std::string_view n, bool loopIt) {
    auto e = MakeEntry(track, n, loopIt);
    if (!e) return nullptr;
    e->setFrame = Time::frameCount;
    // The new entry is in place before End fires, so a handler sees it as current and may even
    // replace it. Entries queued behind the old one are dropped with it, and an entry that never
    // started gets no End.
    auto old = std::exchange(tracks[static_cast<size_t>(track)], e);
    if (old && old->started) FireEnd(*old);
    return e;
}

std::shared_ptr<TrackEntry> SkeletonAnimation::AddAnimation(int track, std::string_view n, bool loopIt,
                                                            float delay) {
    auto e = MakeEntry(track, n, loopIt);
    if (!e) return nullptr;
    auto& cur = tracks[static_cast<size_t>(track)];
    if (!cur) {
        // With nothing to wait for, the delay counts from now, and a negative one means an
        // immediate start.
        e->delay = std::max(0.f, delay);
        e->setFrame = Time::frameCount;
        cur = e;
        return e;
    }
    TrackEntry* last = cur.get();
    while (last->next) last = last->next.get();
    // A positive delay counts from the start of the previous entry; zero or less counts from its
    // end. After a 2 second animation, -0.5 starts at 1.5 and 0 starts at 2.
    e->delay = delay > 0.f ? delay : std::max(0.f, last->duration() + delay);
    last->next = e;
    return e;
}

std::shared_ptr<TrackEntry> SkeletonAnimation::GetCurrent(int track) const {
    return track >= 0 && static_cast<size_t>(track) < tracks.size() ? tracks[static_cast<size_t>(track)]
                                                                    : nullptr;
}

void SkeletonAnimation::ClearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= tracks.size()) return;
    auto old = std::move(tracks[static_cast<size_t>(track)]);
    // The track is emptied before End fires, so a handler that sets a new animation here does not
    // have it wiped out afterwards.
    tracks[static_cast<size_t>(track)] = nullptr;
    if (old && old->started) FireEnd(*old);
}

void SkeletonAnimation::ClearTracks() {
    for (size_t i = 0; i < tracks.size(); ++i) ClearTrack(static_cast<int>(i));
}

bool SkeletonAnimation::HasAnimation(std::string_view n) const {
    return skeletonData && skeletonData->FindAnimation(n) != nullptr;
}

bool SkeletonAnimation::SetSkin(std::string_view n) {
    // Without skeleton data there is nothing to check against, so any name is taken. A refused
    // name leaves the current skin as it was.
    if (skeletonData && !skeletonData->HasSkin(n)) {
        Log::Warning("skeleton '{}' has no skin '{}'; skin stays '{}'", skeletonData->name, n, skin);
        return false;
    }
    skin = std::string(n);
    return true;
}

void SkeletonAnimation::FireStart(TrackEntry& e) {
    e.started = true;
    if (e.Start) e.Start(e);
    // Iterates over a copy, because a handler may add or remove listeners while the loop runs.
    for (auto& f : std::vector(onStart)) f(e);
}

void SkeletonAnimation::FireEnd(TrackEntry& e) {
    // The flag is set before the handlers run, so an entry gets End once even if a handler leads
    // back here.
    if (e.ended) return;
    e.ended = true;
    if (e.End) e.End(e);
    for (auto& f : std::vector(onEnd)) f(e);
}

// Moves one track on by step seconds of its time, firing what it passes in time order: the
// start, events, completions, and the hand-over to the entry queued next.
void SkeletonAnimation::AdvanceEntry(TrackEntry& entry, float step) {
    // Shares ownership, so the entry outlives a handler that replaces it or clears its track.
    std::shared_ptr<TrackEntry> e = tracks[static_cast<size_t>(entry.trackIndex)];
    const size_t ti = static_cast<size_t>(entry.trackIndex);
    // Asked after each round of handlers: they may have swapped the entry, cleared the track or
    // destroyed this component, and then the rest of the step must be dropped.
    auto stillCurrent = [&] { return ti < tracks.size() && tracks[ti] == e && IsAlive(); };
    // Each turn handles one entry. The bound stops a long chain of zero-length entries, or
    // handlers that keep queueing more, from holding up the frame forever.
    for (int guard = 0; e && guard < 64; ++guard) {
        float prev = e->trackTime;
        if (!e->started) {
            if (e->delay > 0.f) {
                e->delay -= step;
                if (e->delay > kEps) return;
                // Time beyond the delay goes to the animation: a delay of 0.1 and a step of 0.25
                // leave it 0.15.
                step = std::max(0.f, -e->delay);
                e->delay = 0.f;
            }
            FireStart(*e);
            if (!stillCurrent()) return;
            prev = -1.f;  // events at time 0 are passed now
        }
        e->trackTime += step;
        const float cur = e->trackTime;
        const float d = e->anim->duration;
        const bool looping = e->loop && d > 0.f;
        // The range of passes this step touches. With duration 1, going from 0.9 to 2.1 covers
        // passes 0 to 2, so the ends at 1 and 2 both count. The 1000 caps the work when a step is
        // huge beside the duration.
        const int kFirst = looping ? std::max(0, static_cast<int>(std::floor((prev + kEps) / d))) : 0;
        const int kLast =
            looping ? std::min(kFirst + 1000, static_cast<int>(std::floor((cur + kEps) / d))) : 0;
        for (int k = kFirst; k <= kLast; ++k) {
            const float base = static_cast<float>(k) * d;
            for (const auto& ev : e->anim->events) {
                const float at = base + ev.time;
                // The window leaves out prev and takes in cur, so an event exactly on a frame
                // boundary fires in one step, not in both. Events placed after the animation's end
                // do not fire.
                if (at > prev + kEps && at <= cur + kEps && ev.time <= d + kEps) {
                    if (e->Event) e->Event(*e, ev);
                    for (auto& f : std::vector(onEvent)) f(*e, ev);
                    if (!stillCurrent()) return;
                }
            }
            const float end = base + d;
            const bool passEnd = end <= cur + kEps && end > prev + kEps;
            // Events at the very end come before the completion. A single run completes once
            // however long it stays on the track, and a zero-length one completes on starting,
            // since its end at 0 lies after the prev of -1.
            if (passEnd && (looping || e->completions == 0)) {
                ++e->completions;
                if (e->Complete) e->Complete(*e);
                for (auto& f : std::vector(onComplete)) f(*e);
                if (!stillCurrent()) return;
            }
        }
        // Hand over to the next entry once its delay (from this entry's start) has passed.
        std::shared_ptr<TrackEntry> nx = e->next;
        if (!nx || e->trackTime + kEps < nx->delay) return;
        // Time past the hand-over point carries into the next entry: at track time 2.3 with a
        // delay of 2, it starts with a step of 0.3.
        const float leftover = std::max(0.f, e->trackTime - nx->delay);
        nx->delay = 0.f;
        tracks[ti] = nx;
        FireEnd(*e);
        // e must move on before the check, since stillCurrent compares the track with e and the
        // track already holds nx.
        e = nx;
        if (!stillCurrent()) return;
        step = leftover;
    }
}

// Takes no notice of setFrame, so even an entry set in this very frame moves on by dt.
void SkeletonAnimation::Advance(float dt) {
    for (size_t i = 0; i < tracks.size(); ++i)
        if (auto e = tracks[i]) AdvanceEntry(*e, dt * timeScale * e->timeScale);
}

// Taken over as given, without the check against the skeleton's list that SetSkin makes.
void SkeletonAnimation::Awake() { skin = initialSkinName; }

void SkeletonAnimation::Start() {
    if (!animationName.empty()) SetAnimation(0, animationName, loop);
}

void SkeletonAnimation::LateUpdate() {
    const long frame = Time::frameCount;
    const float dt = FrameDelta(unscaledTime);
    // An entry set in this frame is still advanced, by zero, so that its start and any events at
    // time 0 fire now unless it has a delay to wait out.
    for (size_t i = 0; i < tracks.size(); ++i)
        if (auto e = tracks[i]) AdvanceEntry(*e, e->setFrame == frame ? 0.f : dt * timeScale * e->timeScale);
}

// --- animator ---

const Animator::Value* Animator::Get(std::string_view n) const {
    auto it = params.find(n);
    return it == params.end() ? nullptr : &it->second;
}

// The setters replace value and type together: SetFloat on a bool parameter turns it into a float,
// and GetBool then answers false.
void Animator::SetBool(std::string_view n, bool v) { params.insert_or_assign(std::string(n), Value(v)); }
void Animator::SetInteger(std::string_view n, int v) { params.insert_or_assign(std::string(n), Value(v)); }
void Animator::SetFloat(std::string_view n, float v) { params.insert_or_assign(std::string(n), Value(v)); }
void Animator::SetTrigger(std::string_view n) {
    params.insert_or_assign(std::string(n), Value(Trigger{true}));
}
void Animator::ResetTrigger(std::string_view n) {
    params.insert_or_assign(std::string(n), Value(Trigger{false}));
}

// The getters do not convert: a missing parameter and one of another type both read as false or
// zero.
bool Animator::GetBool(std::string_view n) const {
    const Value* v = Get(n);
    return v && std::holds_alternative<bool>(*v) && std::get<bool>(*v);
}
int Animator::GetInteger(std::string_view n) const {
    const Value* v = Get(n);
    return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : 0;
}
float Animator::GetFloat(std::string_view n) const {
    const Value* v = Get(n);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : 0.f;
}
bool Animator::GetTrigger(std::string_view n) const {
    const Value* v = Get(n);
    return v && std::holds_alternative<Trigger>(*v) && std::get<Trigger>(*v).set;
}
// Reads and clears in one go, so one SetTrigger is acted on once; GetTrigger leaves it set.
bool Animator::ConsumeTrigger(std::string_view n) {
    auto it = params.find(n);
    if (it == params.end() || !std::holds_alternative<Trigger>(it->second)) return false;
    const bool was = std::get<Trigger>(it->second).set;
    std::get<Trigger>(it->second).set = false;
    return was;
}
bool Animator::HasParameter(std::string_view n) const { return Get(n) != nullptr; }

void Animator::Play(std::string_view s) { CrossFade(s, 0.f); }

// The state changes at once and duration is only stored in fade. Entering the state that is
// already current restarts its time and notifies the listeners again.
void Animator::CrossFade(std::string_view s, float duration) {
    fade = std::max(0.f, duration);
    state = std::string(s);
    timeInState = 0.f;
    stateFrame = Time::frameCount;
    for (auto& f : std::vector(onStateChanged)) f(state);
}

void Animator::LateUpdate() {
    // A state entered in this frame stays at time 0 until the next one, and without a state no
    // time is counted.
    if (!state.empty() && stateFrame != Time::frameCount) timeInState += Time::deltaTime * speed;
}

}  // namespace engine
