#pragma once
// Plays clips. Play, Stop, Pause and one-shots become requests to the audio back end; volume,
// pitch, mute and loop are state the back end reads each frame (for fades), so a fade does not
// flood it with requests. Playback time runs on the world's unscaled clock, like real sound.
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Component.h"

namespace engine {

class AudioSource : public Component {
  public:
    AudioSource();
    ~AudioSource() override;

    AudioClipPtr clip;
    float volume = 1.f;  // 0..1
    float pitch = 1.f;
    bool loop = false;
    bool mute = false;
    // Plays the clip whenever the source becomes enabled.
    bool playOnAwake = true;

    // From the start of the clip; nothing without a clip.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip over whatever the source plays, once; does not change isPlaying.
    void PlayOneShot(const AudioClipPtr& c, float volumeScale = 1.f);

    // Until stopped, or until the clip's length has passed for a clip that does not loop.
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;
    // What is heard at a volume scale: 0 when muted.
    float EffectiveVolume(float scale = 1.f) const;

    void OnEnable() override;
    void OnDisable() override;

    static const std::vector<AudioSource*>& All();

  private:
    void Send(int kind, const AudioClip& c, float volumeScale) const;
    bool playing = false;
    bool paused = false;
    double startedAt = 0.0;
    double pausedAt = 0.0;
};

}  // namespace engine
