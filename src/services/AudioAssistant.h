#pragma once
// Music per page and one-shot effects by name. Music and effects switch off separately (the
// switches persist), and an effect asked for again within a short window plays only once, so
// chain reactions on the board do not stack the same sound.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace Korvane {

class AudioAssistant : public engine::Component {
  public:
    struct Sound {
        std::string name;
        // One is picked at random each time.
        std::vector<engine::AudioClipPtr> clips;
    };

    static AudioAssistant* main;
    // Effect names played in the current window.
    static std::vector<std::string> mixBuffer;
    static constexpr float mixBufferClearDelay = 0.1f;

    // Where the two switches persist ("set_Music", "set_SFX"). The profile's preference store
    // plugs in here; while nothing does, they are kept in memory for the world's lifetime.
    static std::function<bool(const std::string& key, bool fallback)> getBool;
    static std::function<void(const std::string& key, bool value)> setBool;

    AudioAssistant();
    ~AudioAssistant() override;

    engine::Ref<engine::AudioSource> music;
    engine::Ref<engine::AudioSource> sfx;
    bool isMusicOn = true;
    bool isSfxOn = true;
    std::vector<Sound> tracks;
    std::vector<Sound> sounds;
    std::string currentTrack;

    void Awake() override;

    static void Shot(std::string_view name);
    void PlayMusic(std::string_view trackName);
    void PlayMusic() { PlayMusic(""); }
    void Stop();
    void SetMusicOn(bool on);
    void SetSfxOn(bool on);
    bool IsMusicOn() const { return isMusicOn; }
    bool IsSfxOn() const { return isSfxOn; }

    // Effect names actually played since the world started (after the filtering above), in
    // order; the simulator reports them.
    static const std::vector<std::string>& PlayedEffects();
    static void ClearPlayedEffects();

  private:
    void PlayEffect(std::string_view name);
    engine::Routine MixBufferRoutine();
    engine::Routine CrossFade(engine::AudioClipPtr clip);
    float MusicVolume() const;
    float SfxVolume() const;

    engine::Coroutine fade;
};

}  // namespace Korvane
