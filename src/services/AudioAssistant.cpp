/*
 * Plays one music track with fades and short effects through two audio sources on the same object.
 * Static calls reach the live instance through main, while page code picks the track by name. Both
 * switches are checked before anything sounds, and they are read and written through a pluggable
 * store or an in-memory map. Awake must run first, since it finds the sources and starts the
 * routine that reopens effects for repeating.
 */
#include "services/AudioAssistant.h"

#include <algorithm>
#include <map>

#include "board/Utils.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "profile/ProjectParameters.h"

namespace Korvane {

AudioAssistant* AudioAssistant::main = nullptr;
std::vector<std::string> AudioAssistant::mixBuffer;
std::function<bool(const std::string&, bool)> AudioAssistant::getBool;
std::function<void(const std::string&, bool)> AudioAssistant::setBool;

namespace {
std::vector<std::string> g_played;
std::map<std::string, bool> g_switches;

// These statics outlive an assistant, so a world reset empties them. main is left out because the
// destructor clears it.
engine::ResetHook g_reset([] {
    AudioAssistant::mixBuffer.clear();
    AudioAssistant::getBool = nullptr;
    AudioAssistant::setBool = nullptr;
    g_played.clear();
    g_switches.clear();
});

constexpr float kFadeTime = 0.3f;

bool GetBoolPref(const std::string& key, bool fallback) {
    if (AudioAssistant::getBool) return AudioAssistant::getBool(key, fallback);
    auto it = g_switches.find(key);
    return it == g_switches.end() ? fallback : it->second;
}
void SetBoolPref(const std::string& key, bool value) {
    if (AudioAssistant::setBool)
        AudioAssistant::setBool(key, value);
    else
        g_switches[key] = value;
}
}  // namespace

// The first instance keeps main; a later one leaves it alone, and its destructor then does not
// clear it either.
AudioAssistant::AudioAssistant() {
    if (!main) main = this;
}

AudioAssistant::~AudioAssistant() {
    if (main == this) main = nullptr;
}

float AudioAssistant::MusicVolume() const {
    return ProjectParameters::main ? ProjectParameters::main->music_volume_max : 0.7f;
}
float AudioAssistant::SfxVolume() const {
    return ProjectParameters::main ? ProjectParameters::main->sfx_volume_max : 0.4f;
}

void AudioAssistant::Awake() {
    const auto sources = gameObject->GetComponents<engine::AudioSource>();
    if (sources.size() >= 1) music = sources[0];
    if (sources.size() >= 2) sfx = sources[1];
    if (!music || !sfx)
        engine::Log::Error("audio: '{}' needs two audio sources (music, effects)", gameObject->name);
    if (music) {
        music->volume = MusicVolume();
        music->loop = true;
        music->playOnAwake = false;
    }
    if (sfx) {
        sfx->volume = SfxVolume();
        sfx->playOnAwake = false;
    }
    // Both switches start as true, so a stored true returns early and starts no music here. A
    // stored false goes through the full switch-off.
    SetMusicOn(GetBoolPref("set_Music", true));
    SetSfxOn(GetBoolPref("set_SFX", true));
    StartCoroutine(MixBufferRoutine());
}

// The window is a shared clock, not a timer per effect: a name played at 0.09 s may play again
// just after the clear at 0.1 s. Real seconds keep it running while game time is paused.
engine::Routine AudioAssistant::MixBufferRoutine() {
    while (true) {
        co_await engine::RealSeconds(mixBufferClearDelay);
        mixBuffer.clear();
    }
}

void AudioAssistant::SetMusicOn(bool on) {
    if (isMusicOn == on) return;
    // Set before PlayMusic, which returns at once while the flag is false.
    isMusicOn = on;
    if (on)
        PlayMusic();
    else
        Stop();
    SetBoolPref("set_Music", on);
}

void AudioAssistant::SetSfxOn(bool on) {
    if (isSfxOn == on) return;
    isSfxOn = on;
    SetBoolPref("set_SFX", on);
}

void AudioAssistant::Shot(std::string_view name) {
    if (main) main->PlayEffect(name);
}

void AudioAssistant::PlayEffect(std::string_view name) {
    if (!isSfxOn) return;
    auto it = std::find_if(sounds.begin(), sounds.end(), [name](const Sound& s) { return s.name == name; });
    // An unknown name or one without clips leaves before it enters mixBuffer, so only effects that
    // get past this point block a repeat.
    if (it == sounds.end() || it->clips.empty()) return;
    if (std::find(mixBuffer.begin(), mixBuffer.end(), name) != mixBuffer.end()) return;
    mixBuffer.emplace_back(name);
    const engine::AudioClipPtr clip = Utils::GetRandom(it->clips);
    if (sfx) sfx->PlayOneShot(clip, 1.f);
    g_played.emplace_back(name);
}

void AudioAssistant::PlayMusic(std::string_view trackName) {
    // The name is stored even while music is off, so switching it on later starts the track asked
    // for last. An empty name keeps the current one.
    if (!trackName.empty()) currentTrack = std::string(trackName);
    if (!isMusicOn || !music) return;
    engine::AudioClipPtr clip;
    // Searched from the back, so the last of several tracks with the same name wins. Without a
    // match the clip stays null and CrossFade ends in silence.
    for (auto it = tracks.rbegin(); it != tracks.rend(); ++it)
        if (it->name == currentTrack) {
            clip = Utils::GetRandom(it->clips);
            break;
        }
    // Two fades at once would both write the volume and the clip.
    if (fade.IsRunning()) StopCoroutine(fade);
    fade = StartCoroutine(CrossFade(clip));
}

// Unscaled, so the music still changes behind a paused page. The volume runs from full to
// silent and back over the fade time.
engine::Routine AudioAssistant::CrossFade(engine::AudioClipPtr clip) {
    const float max = MusicVolume();
    if (music && music->clip && music->isPlaying()) {
        // With a maximum of 0.7, c = 0.15 gives 0.15 / 0.3 * 0.7 = 0.35. The source is checked
        // again after every wait, as it may be destroyed between frames.
        for (float c = kFadeTime; c > 0.f; c -= engine::Time::unscaledDeltaTime) {
            if (!music) co_return;
            music->volume = c / kFadeTime * max;
            co_await engine::NextFrame();
        }
    }
    if (!music) co_return;
    music->clip = clip;
    if (!clip) {
        music->Stop();
        co_return;
    }
    if (!music->isPlaying()) music->Play();
    for (float c = 0.f; c < kFadeTime; c += engine::Time::unscaledDeltaTime) {
        if (!music) co_return;
        music->volume = c / kFadeTime * max;
        co_await engine::NextFrame();
    }
    // The loop ends before c / kFadeTime is set to 1, so the exact maximum is set here.
    music->volume = max;
}

void AudioAssistant::Stop() {
    // A fade left running could start the source again after the stop. currentTrack stays, which
    // lets SetMusicOn resume it.
    if (fade.IsRunning()) StopCoroutine(fade);
    if (music && music->clip) music->Stop();
}

const std::vector<std::string>& AudioAssistant::PlayedEffects() { return g_played; }
void AudioAssistant::ClearPlayedEffects() { g_played.clear(); }

}  // namespace Korvane
