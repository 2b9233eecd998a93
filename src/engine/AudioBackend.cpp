/*
 * Routes audio requests to the installed back end, or to a shared recorder when none is installed.
 * The recorder keeps requests in order, and its query methods filter that record into copies.
 */
#include "engine/AudioBackend.h"

#include "engine/World.h"

namespace engine {

namespace {
std::shared_ptr<AudioBackend>& Installed() {
    static std::shared_ptr<AudioBackend> b;
    return b;
}

// A new world starts with an empty record.
ResetHook g_reset([] { RecordingAudioBackend::Default().Clear(); });
}  // namespace

RecordingAudioBackend& RecordingAudioBackend::Default() {
    static RecordingAudioBackend r;
    return r;
}

AudioBackend& AudioBackend::Current() {
    auto& b = Installed();
    return b ? *b : RecordingAudioBackend::Default();
}

// Drops this slot's share of the previous back end, so a reference obtained from Current() should
// not be kept across the call.
void AudioBackend::Use(std::shared_ptr<AudioBackend> backend) { Installed() = std::move(backend); }

void RecordingAudioBackend::Submit(const AudioRequest& request) {
    requests.push_back(request);
    while (requests.size() > maxRequests) requests.pop_front();
}

float RecordingAudioBackend::ClipLength(const std::string& name) {
    // Looks up with find rather than operator[], which would add an entry for every unknown name.
    auto it = lengths.find(name);
    return it == lengths.end() ? 0.f : it->second;
}

std::vector<AudioRequest> RecordingAudioBackend::Plays() const {
    std::vector<AudioRequest> out;
    for (const auto& r : requests)
        if (r.kind == AudioRequest::Kind::Play || r.kind == AudioRequest::Kind::PlayOneShot) out.push_back(r);
    return out;
}

std::vector<std::string> RecordingAudioBackend::PlayedNames() const {
    std::vector<std::string> out;
    for (const auto& r : Plays()) out.push_back(r.clip);
    return out;
}

}  // namespace engine
