#pragma once
// Where sound requests go. The window build puts a mixer back end here; the default records
// every request so tests and the simulator can see what the game played.
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioRequest {
    enum class Kind { Play, PlayOneShot, Stop, Pause, UnPause };
    Kind kind = Kind::Play;
    std::string clip;    // clip name
    float volume = 1.f;  // what is heard: source volume x one-shot scale x listener volume, 0 when muted
    float pitch = 1.f;
    bool loop = false;
    double time = 0.0;   // unscaled seconds of the world clock
    int sourceId = 0;    // instance id of the source
    std::string source;  // its object's name
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void Submit(const AudioRequest& request) = 0;
    // Length of a clip by name in seconds; 0 or less when not known.
    virtual float ClipLength(const std::string& name) { return 0.f; }

    static AudioBackend& Current();
    // Null goes back to the built-in recorder.
    static void Use(std::shared_ptr<AudioBackend> backend);
};

class RecordingAudioBackend : public AudioBackend {
  public:
    // Oldest requests are dropped beyond this many, so long headless runs stay small.
    size_t maxRequests = 10000;

    void Submit(const AudioRequest& request) override;
    float ClipLength(const std::string& name) override;
    void SetClipLength(const std::string& name, float seconds) { lengths[name] = seconds; }

    const std::deque<AudioRequest>& Requests() const { return requests; }
    // Play and PlayOneShot requests only, in order.
    std::vector<AudioRequest> Plays() const;
    // Names of the played clips, in order.
    std::vector<std::string> PlayedNames() const;
    void Clear() { requests.clear(); }

    // The recorder that is in use when nothing else is.
    static RecordingAudioBackend& Default();

  private:
    std::deque<AudioRequest> requests;
    std::map<std::string, float> lengths;
};

}  // namespace engine
