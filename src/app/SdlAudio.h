#pragma once
// Sound through SDL2_mixer. Every clip is synthesized by SoundSynth: the effects at start-up, a
// music loop the first time it is asked for. A clip is known by its name.
#include <SDL_mixer.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class SdlAudio {
  public:
    SdlAudio() = default;
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the audio device and synthesizes the effects. False (logged) when there is no device;
    // every call below is then a no-op, so the game runs silent.
    bool Open();
    bool IsOpen() const { return open; }

    // A one-shot effect on a free channel. volume in [0, 1].
    void PlayOneShot(std::string_view clip, float volume);

    // A player holds one clip at a time (an audio source) on a channel of its own; -1 when all
    // such channels are taken (its clips then play on any free channel, without volume control).
    int CreatePlayer();
    void ReleasePlayer(int player);
    void Play(int player, std::string_view clip, bool loop, float volume);
    void Stop(int player);
    void Pause(int player);
    void Resume(int player);
    void SetVolume(int player, float volume);
    bool IsPlaying(int player) const;

    // Seconds; 0 when the name is neither an effect nor a known music track.
    float ClipLength(std::string_view name);
    size_t ClipCount() const { return chunks.size(); }

  private:
    struct Clip {
        Mix_Chunk* chunk = nullptr;
        float seconds = 0.f;
    };
    const Clip* Find(std::string_view name, bool loop);

    bool open = false;
    std::map<std::string, Clip, std::less<>> chunks;
    std::vector<bool> channelTaken;  // reserved player channels
};

}  // namespace app
