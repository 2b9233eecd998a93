/*
 * Builds shared clips from a name and a length; Load asks the current back end once, so installing
 * another later leaves existing clips unchanged.
 */
#include "engine/AudioClip.h"

#include "engine/AudioBackend.h"

namespace engine {

AudioClip::AudioClip(std::string clipName, float lengthSeconds)
    : name(std::move(clipName)), length(lengthSeconds) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float lengthSeconds) {
    return std::make_shared<AudioClip>(std::move(name), lengthSeconds);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& name) {
    return Create(name, AudioBackend::Current().ClipLength(name));
}

}  // namespace engine
