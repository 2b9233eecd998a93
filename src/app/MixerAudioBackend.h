#pragma once
// The engine's audio requests played through SDL2_mixer. Each audio source that plays a clip gets
// its own channel; its volume and mute are followed every frame, so fades are heard.
#include <map>
#include <memory>

#include "app/SdlAudio.h"
#include "engine/AudioBackend.h"

namespace app {

class MixerAudioBackend : public engine::AudioBackend {
  public:
    explicit MixerAudioBackend(SdlAudio& audio) : audio(audio) {}

    void Submit(const engine::AudioRequest& request) override;
    float ClipLength(const std::string& name) override;

    // Follows the sources' volumes and forgets sources that are gone. Once per frame.
    void Sync();

  private:
    int PlayerFor(int sourceId);
    SdlAudio& audio;
    std::map<int, int> players;  // source instance id -> player
};

}  // namespace app
