/*
 * Passes the engine's audio requests to the mixer and keeps a map from source id to player. A
 * player is created when a source first plays a clip, while one-shots need none. The per-frame
 * sync then pushes current volumes to those players and releases the ones whose source no longer
 * exists.
 */
#include "app/MixerAudioBackend.h"

#include <set>

#include "engine/AudioSource.h"

namespace app {

int MixerAudioBackend::PlayerFor(int sourceId) {
    if (auto it = players.find(sourceId); it != players.end()) return it->second;
    const int p = audio.CreatePlayer();
    players[sourceId] = p;
    return p;
}

void MixerAudioBackend::Submit(const engine::AudioRequest& r) {
    using Kind = engine::AudioRequest::Kind;
    switch (r.kind) {
        case Kind::PlayOneShot:
            audio.PlayOneShot(r.clip, r.volume);
            break;
        case Kind::Play:
            audio.Play(PlayerFor(r.sourceId), r.clip, r.loop, r.volume);
            break;
        case Kind::Stop:
            // A source that has not played has no player, so there is nothing to stop; looking it
            // up with PlayerFor would create one.
            if (auto it = players.find(r.sourceId); it != players.end()) audio.Stop(it->second);
            break;
        case Kind::Pause:
            if (auto it = players.find(r.sourceId); it != players.end()) audio.Pause(it->second);
            break;
        case Kind::UnPause:
            if (auto it = players.find(r.sourceId); it != players.end()) audio.Resume(it->second);
            break;
    }
}

float MixerAudioBackend::ClipLength(const std::string& name) { return audio.ClipLength(name); }

void MixerAudioBackend::Sync() {
    std::set<int> alive;
    for (const engine::AudioSource* s : engine::AudioSource::All()) {
        const int id = s->GetInstanceID();
        alive.insert(id);
        if (auto it = players.find(id); it != players.end())
            audio.SetVolume(it->second, s->EffectiveVolume());
    }
    // Erasing returns the next iterator, so the loop advances by hand only past players whose
    // source is alive.
    for (auto it = players.begin(); it != players.end();) {
        if (alive.count(it->first)) {
            ++it;
            continue;
        }
        audio.ReleasePlayer(it->second);
        it = players.erase(it);
    }
}

}  // namespace app
