#pragma once
// A sound by name with its length. The back end loads the samples by the same name.
#include <memory>
#include <string>

namespace engine {

class AudioClip {
  public:
    AudioClip(std::string clipName, float lengthSeconds);

    std::string name;
    float length = 0.f;  // seconds; 0 or less when not known

    static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds);
    // A clip whose length the current audio back end reports.
    static std::shared_ptr<AudioClip> Load(const std::string& name);
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
