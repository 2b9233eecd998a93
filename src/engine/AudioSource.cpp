/*
 * Turns playback calls into requests for the current audio back end and works out position and
 * playing state from the unscaled clock, without asking the back end. Play stamps startedAt, Pause
 * stamps pausedAt, and time() and isPlaying() derive their answers from these.
 */
#include "engine/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/AudioBackend.h"
#include "engine/AudioListener.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {

namespace {
std::vector<AudioSource*>& Registry() {
    static std::vector<AudioSource*> all;
    return all;
}
}  // namespace

AudioSource::AudioSource() { Registry().push_back(this); }

AudioSource::~AudioSource() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<AudioSource*>& AudioSource::All() { return Registry(); }

float AudioSource::EffectiveVolume(float scale) const {
    if (mute) return 0.f;
    // The scale has no upper limit: volume 0.5, scale 2 and listener 0.5 give 0.5.
    return std::clamp(volume, 0.f, 1.f) * std::max(0.f, scale) * std::clamp(AudioListener::volume, 0.f, 1.f);
}

void AudioSource::Send(int kind, const AudioClip& c, float volumeScale) const {
    AudioRequest r;
    r.kind = static_cast<AudioRequest::Kind>(kind);
    r.clip = c.name;
    // Fixed at the moment of sending; a later volume change does not alter this request.
    r.volume = EffectiveVolume(volumeScale);
    r.pitch = pitch;
    r.loop = r.kind == AudioRequest::Kind::PlayOneShot ? false : loop;
    r.time = Time::unscaledTime;
    r.sourceId = GetInstanceID();
    r.source = gameObject ? gameObject->name : name;
    AudioBackend::Current().Submit(r);
}

void AudioSource::Play() {
    if (!clip) return;
    playing = true;
    paused = false;
    startedAt = Time::unscaledTime;
    Send(static_cast<int>(AudioRequest::Kind::Play), *clip, 1.f);
}

void AudioSource::Stop() {
    // The playing flag stays set after a clip runs out, so a Stop is still sent then.
    if (!playing && !paused) return;
    playing = paused = false;
    if (clip) Send(static_cast<int>(AudioRequest::Kind::Stop), *clip, 1.f);
}

void AudioSource::Pause() {
    if (!isPlaying()) return;
    paused = true;
    pausedAt = Time::unscaledTime;
    // The clip can be dereferenced because isPlaying() is false without one.
    Send(static_cast<int>(AudioRequest::Kind::Pause), *clip, 1.f);
}

void AudioSource::UnPause() {
    if (!paused) return;
    paused = false;
    // Moves the start forward by the length of the pause: started at 10, paused at 13 and resumed
    // at 20 gives 17, so time() continues from 3 at normal pitch.
    startedAt += Time::unscaledTime - pausedAt;
    if (clip) Send(static_cast<int>(AudioRequest::Kind::UnPause), *clip, 1.f);
}

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
    if (!c) return;
    // Leaves the playing state alone, so a one-shot never shows in isPlaying() or time().
    Send(static_cast<int>(AudioRequest::Kind::PlayOneShot), *c, volumeScale);
}

float AudioSource::time() const {
    if (!clip || (!playing && !paused)) return 0.f;
    const double now = paused ? pausedAt : Time::unscaledTime;
    double t = (now - startedAt) * std::abs(pitch);
    if (loop && clip->length > 0.f) t = std::fmod(t, static_cast<double>(clip->length));
    return static_cast<float>(t);
}

bool AudioSource::isPlaying() const {
    if (!playing || paused || !clip) return false;
    if (loop) return true;
    const double elapsed = (Time::unscaledTime - startedAt) * std::abs(pitch);
    // A clip of unknown length, 0 or less, counts as finished at once unless it loops.
    return elapsed < clip->length;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
