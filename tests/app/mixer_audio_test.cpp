// The engine's audio requests through the mixer, on SDL's silent "dummy" device.
#include <gtest/gtest.h>

#if ZF_HAVE_SDL
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <memory>

#include "app/MixerAudioBackend.h"
#include "app/SdlAudio.h"
#include "engine/AudioBackend.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace {

// Plays clips through engine audio sources and asks SDL_mixer what is really sounding. The fixture
// opens the device, builds a backend on it, makes that the engine's backend and only then creates
// the world whose sources use it; teardown undoes this in reverse, so nothing outlives what it was
// built on. There is no frame loop here, so the tests call Sync by hand where a frame would carry
// volumes and vanished sources to the mixer.
class MixerAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before Open, because SDL picks its audio driver when audio is initialised; the
        // 1 replaces a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = std::make_unique<app::SdlAudio>();
        // TearDown still runs after a skip, with backend and world null, which its resets accept.
        if (!audio->Open()) GTEST_SKIP() << "no audio at all, not even SDL's dummy device";
        backend = std::make_shared<app::MixerAudioBackend>(*audio);
        engine::AudioBackend::Use(backend);
        world = std::make_unique<engine::World>();
    }
    void TearDown() override {
        world.reset();
        engine::AudioBackend::Use(nullptr);
        backend.reset();
        audio.reset();
    }
    engine::AudioSource* Source(const char* clip, bool loop) {
        auto* go = world->CreateGameObject("Music");
        auto* s = go->AddComponent<engine::AudioSource>();
        // Sound starts only when the test itself calls Play or PlayOneShot, so the channel counts
        // stay predictable.
        s->playOnAwake = false;
        s->clip = engine::AudioClip::Load(clip);
        s->loop = loop;
        return s;
    }
    // Channels of the mixer that play at all.
    static int Playing() { return Mix_Playing(-1); }

    std::unique_ptr<app::SdlAudio> audio;
    std::shared_ptr<app::MixerAudioBackend> backend;
    std::unique_ptr<engine::World> world;
};

TEST_F(MixerAudioTest, ClipLengthsComeFromTheSynthesizedSounds) {
    EXPECT_GT(engine::AudioClip::Load("ChipCrush")->length, 0.03f);
    EXPECT_LT(engine::AudioClip::Load("ChipCrush")->length, 1.f);
    EXPECT_GT(engine::AudioClip::Load("Field")->length, 8.f);
    EXPECT_EQ(engine::AudioClip::Load("NoSuchClipAtAll")->length, 0.f) << "unknown names have no length";
}

TEST_F(MixerAudioTest, OneShotsPlayOnFreeChannels) {
    ASSERT_EQ(Playing(), 0);
    auto* s = Source("ChipCrush", false);
    s->PlayOneShot(s->clip, 1.f);
    // A second one-shot from the same source must not cut off the first, hence two channels.
    s->PlayOneShot(engine::AudioClip::Load("BombCrush"), 0.5f);
    EXPECT_EQ(Playing(), 2);
}

TEST_F(MixerAudioTest, SourcePlaysLoopsFollowsItsVolumeAndStops) {
    auto* music = Source("Field", true);
    music->volume = 0.7f;
    music->Play();
    ASSERT_EQ(Playing(), 1);
    // The source's channel carries its volume, read again every frame (for fades).
    int channel = -1;
    for (int c = 0; c < 8; ++c)
        if (Mix_Playing(c)) channel = c;
    ASSERT_GE(channel, 0) << "a source plays on a channel of its own";
    // Passing -1 reads the volume without setting it. MIX_MAX_VOLUME is 128, so 0.7 means 89.6,
    // and the tolerance of 1 allows for the mixer's whole numbers.
    EXPECT_NEAR(Mix_Volume(channel, -1), 0.7 * MIX_MAX_VOLUME, 1.0);
    music->volume = 0.2f;
    backend->Sync();
    EXPECT_NEAR(Mix_Volume(channel, -1), 0.2 * MIX_MAX_VOLUME, 1.0);
    music->mute = true;
    backend->Sync();
    EXPECT_EQ(Mix_Volume(channel, -1), 0);
    music->Stop();
    EXPECT_EQ(Playing(), 0);
}

TEST_F(MixerAudioTest, ASourceThatIsGoneStopsAndFreesItsChannel) {
    for (int round = 0; round < 12; ++round) {  // more sources over time than there are channels
        auto* s = Source("Map", true);
        s->Play();
        EXPECT_EQ(Playing(), 1) << "round " << round;
        world->DestroyImmediate(s->gameObject);
        // The source was destroyed while looping, without a Stop. Sync has to notice and halt its
        // channel, or the next round would count two.
        backend->Sync();
        EXPECT_EQ(Playing(), 0) << "round " << round;
    }
}

}  // namespace
#endif
