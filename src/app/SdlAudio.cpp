/*
 * Plays named clips on SDL_mixer channels. Find synthesizes a clip the first time its name is
 * played, turns it into a mixer chunk and keeps it in chunks, so later plays skip the synthesis.
 * CreatePlayer hands out the lowest channels and ReleasePlayer takes them back, while PlayOneShot
 * uses whichever unreserved channel is free. Open has to succeed before anything sounds; until
 * then the open flag, or an empty channelTaken, keeps the other calls from the mixer.
 */
#include "app/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "app/SoundSynth.h"
#include "engine/Log.h"

namespace app {

namespace {
constexpr int kPlayerChannels = 8;  // reserved: one per audio source that holds a clip
constexpr int kChannels = 40;

Mix_Chunk* ChunkOf(const SynthSound& s) {
    // wav has to outlive the load, since SDL reads the memory in place; passing 1 makes the mixer
    // close rw itself.
    const std::vector<uint8_t> wav = SoundSynth::ToWav(s);
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    // The mixer copies and converts the samples to the device format; the buffer can go.
    return rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
}

// Clamps first, then rounds to the mixer's scale: 0.5 gives 64 of 128, and 1.7 counts as 1.
int Volume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

bool IsTrack(std::string_view name) {
    const auto& t = SoundSynth::TrackNames();
    return std::find(t.begin(), t.end(), name) != t.end();
}
}  // namespace

SdlAudio::~SdlAudio() {
    if (!open) return;
    // Channels stop before their chunks are freed, and the chunks go before the mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [_, c] : chunks)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open() {
    if (open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Warning("audio: no audio system ({}); playing silent", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(SoundSynth::SampleRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::Log::Warning("audio: no audio device ({}); playing silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    open = true;
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kPlayerChannels);
    channelTaken.assign(kPlayerChannels, false);
    // Effects are synthesized when first played: making all of them here held up the start.
    const char* driver = SDL_GetCurrentAudioDriver();
    engine::Log::Info("audio: {} effect recipes, driver {}", SoundSynth::EffectNames().size(),
                      driver ? driver : "?");
    return true;
}

const SdlAudio::Clip* SdlAudio::Find(std::string_view name, bool loop) {
    // A clip that failed is kept too, with a null chunk, so it is neither synthesized nor logged
    // again.
    if (auto it = chunks.find(name); it != chunks.end()) return it->second.chunk ? &it->second : nullptr;
    // Without an effect recipe, a known track or a looping request means music.
    const bool music = !SoundSynth::HasEffectRecipe(name) && (loop || IsTrack(name));
    const SynthSound sound = music ? SoundSynth::Music(name) : SoundSynth::Effect(name);
    Clip c{ChunkOf(sound), sound.Seconds()};
    if (!c.chunk)
        engine::Log::Warning("audio: clip \"{}\" could not be made: {}", name, Mix_GetError());
    else if (!music && !SoundSynth::HasEffectRecipe(name))
        engine::Log::Debug("audio: no recipe for \"{}\"; a plain blip stands in", name);
    // Map nodes do not move, so the returned pointer survives later insertions.
    auto [it, _] = chunks.emplace(std::string(name), c);
    return it->second.chunk ? &it->second : nullptr;
}

float SdlAudio::ClipLength(std::string_view name) {
    if (!SoundSynth::HasEffectRecipe(name) && !IsTrack(name)) return 0.f;
    // A track's length comes from its score: it is synthesized when it first plays.
    // An effect's likewise from its recipe: the scene asks every clip's length while it is built.
    const bool music = !SoundSynth::HasEffectRecipe(name);
    if (!open || chunks.find(name) == chunks.end())
        return music ? SoundSynth::MusicSeconds(name) : SoundSynth::EffectSeconds(name);
    // Reached just for a clip already in chunks, so this looks the length up and synthesizes
    // nothing.
    const Clip* c = Find(name, false);
    return c ? c->seconds : 0.f;
}

void SdlAudio::PlayOneShot(std::string_view clip, float volume) {
    if (!open) return;
    const Clip* c = Find(clip, false);
    if (!c) return;
    const int ch = Mix_PlayChannel(-1, c->chunk, 0);
    if (ch >= 0) Mix_Volume(ch, Volume(volume));
}

int SdlAudio::CreatePlayer() {
    // channelTaken is empty until Open succeeds, so the loop then falls through to -1.
    for (int i = 0; i < static_cast<int>(channelTaken.size()); ++i)
        if (!channelTaken[i]) {
            channelTaken[i] = true;
            return i;
        }
    return -1;
}

void SdlAudio::ReleasePlayer(int player) {
    if (player < 0 || player >= static_cast<int>(channelTaken.size())) return;
    Mix_HaltChannel(player);
    channelTaken[player] = false;
}

void SdlAudio::Play(int player, std::string_view clip, bool loop, float volume) {
    if (!open) return;
    const Clip* c = Find(clip, loop);
    if (!c) return;
    // A player of -1 lets the mixer choose a free unreserved channel; the volume must go to the
    // channel number it returns.
    const int ch = Mix_PlayChannel(player, c->chunk, loop ? -1 : 0);
    if (ch >= 0) Mix_Volume(ch, Volume(volume));
}

void SdlAudio::Stop(int player) {
    // The mixer reads -1 as every channel, so without the check a player that got none would stop
    // all sound.
    if (open && player >= 0) Mix_HaltChannel(player);
}

void SdlAudio::Pause(int player) {
    if (open && player >= 0) Mix_Pause(player);
}

void SdlAudio::Resume(int player) {
    if (open && player >= 0) Mix_Resume(player);
}

void SdlAudio::SetVolume(int player, float volume) {
    if (open && player >= 0) Mix_Volume(player, Volume(volume));
}

// Mix_Playing counts a paused channel as playing.
bool SdlAudio::IsPlaying(int player) const { return open && player >= 0 && Mix_Playing(player); }

}  // namespace app
