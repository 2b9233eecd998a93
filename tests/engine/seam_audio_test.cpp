// Audio sources against the recording back end: every request in order with what is heard,
// playback that ends with the clip on the unscaled clock, and sources that stop with their object.
#include "SeamTest.h"
#include "engine/AudioListener.h"
#include "engine/AudioSource.h"
#include "engine/Time.h"

using namespace engine;
using seamtest::SeamTest;

namespace {

// Each test gets its own recording back end, installed before any source is made, so what a source
// asks for can be read back as a list of requests without real sound. Tests build sources on
// objects of the fixture's world, change settings, advance frames with Step, and then check the
// list or the source's own state. The listener volume is static and would carry over into the next
// test, so it is put back to 1 after each one.
class AudioTest : public SeamTest {
  protected:
    std::shared_ptr<RecordingAudioBackend> rec = std::make_shared<RecordingAudioBackend>();
    void SetUp() override { AudioBackend::Use(rec); }
    void TearDown() override { AudioListener::volume = 1.f; }
    AudioSource* MakeSource(const std::string& name) {
        auto* s = Make(name)->AddComponent<AudioSource>();
        // Off, so that a clip assigned later sounds only when the test asks for it.
        s->playOnAwake = false;
        return s;
    }
};

using seam_audio = AudioTest;
using Kind = AudioRequest::Kind;

TEST_F(seam_audio, RecordsEveryRequestInOrderWithWhatIsHeard) {
    AudioSource* music = MakeSource("music");
    AudioSource* sfx = MakeSource("sfx");
    music->clip = AudioClip::Create("Theme", 30.f);
    music->loop = true;
    music->volume = 0.7f;
    sfx->volume = 0.4f;
    music->Play();
    Step(30);
    sfx->PlayOneShot(AudioClip::Create("ChipCrush", 0.3f));
    AudioListener::volume = 0.5f;
    sfx->PlayOneShot(AudioClip::Create("ChipDrop", 0.2f), 0.5f);
    sfx->mute = true;
    sfx->PlayOneShot(AudioClip::Create("Buy", 0.2f));
    music->Stop();

    const auto& r = rec->Requests();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].kind, Kind::Play);
    EXPECT_EQ(r[0].clip, "Theme");
    EXPECT_TRUE(r[0].loop);
    EXPECT_FLOAT_EQ(r[0].volume, 0.7f);
    EXPECT_DOUBLE_EQ(r[0].time, 0.0);
    EXPECT_EQ(r[0].source, "music");
    EXPECT_EQ(r[1].kind, Kind::PlayOneShot);
    EXPECT_EQ(r[1].clip, "ChipCrush");
    EXPECT_FALSE(r[1].loop);
    EXPECT_FLOAT_EQ(r[1].volume, 0.4f);
    // 30 frames of 1/60 s have passed since the music started.
    EXPECT_NEAR(r[1].time, 0.5, 1e-6);
    // Source volume, listener volume and the one-shot's own scale multiply: 0.4 * 0.5 * 0.5 = 0.1.
    // The request before it keeps 0.4, because the listener was turned down only afterwards.
    EXPECT_FLOAT_EQ(r[2].volume, 0.4f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(r[3].volume, 0.f);  // muted: requested, but silent
    EXPECT_EQ(r[4].kind, Kind::Stop);
    // The Stop request is in the full list but adds no name here.
    EXPECT_EQ(rec->PlayedNames(), (std::vector<std::string>{"Theme", "ChipCrush", "ChipDrop", "Buy"}));
    rec->Clear();
    EXPECT_TRUE(rec->Requests().empty());
}

TEST_F(seam_audio, PlaybackEndsWithTheClipOnTheUnscaledClock) {
    AudioSource* s = MakeSource("s");
    s->clip = AudioClip::Create("YouWin", 0.5f);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    Time::timeScale = 0.f;  // a pause page: sound still runs
    // 29 frames are 0.483 s, just short of the 0.5 s clip; two more make 0.517 s. Both checks stay
    // clear of the exact end, where rounding would decide.
    Step(29);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 29.f / 60.f, 1e-4f);
    Step(2);
    EXPECT_FALSE(s->isPlaying());

    s->pitch = 2.f;
    s->Play();
    Step(16);
    EXPECT_FALSE(s->isPlaying());  // twice as fast: done after a quarter second

    s->pitch = 1.f;
    s->loop = true;
    s->Play();
    // 100 frames are about 1.67 s, more than three passes of the clip, so only looping keeps it
    // playing.
    Step(100);
    EXPECT_TRUE(s->isPlaying());
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(seam_audio, SourcesStopWithTheirObjectAndPlayOnEnableWhenAsked) {
    auto* go = Make("jukebox");
    // Inactive before the source is added, so the clip and loop flag can be set before playOnAwake
    // takes effect.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = AudioClip::Create("Map", 60.f);
    s->loop = true;
    EXPECT_TRUE(rec->Requests().empty());
    go->SetActive(true);  // playOnAwake
    EXPECT_TRUE(s->isPlaying());
    go->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    // One Play from enabling and one Stop from disabling.
    ASSERT_EQ(rec->Requests().size(), 2u);
    EXPECT_EQ(rec->Requests()[1].kind, Kind::Stop);
    // Nothing to stop: no request.
    s->Stop();
    EXPECT_EQ(rec->Requests().size(), 2u);
    // No clip: nothing plays.
    AudioSource* empty = MakeSource("empty");
    empty->Play();
    EXPECT_FALSE(empty->isPlaying());
    EXPECT_EQ(rec->Requests().size(), 2u);
}

TEST_F(seam_audio, RecorderKeepsTheNewestRequestsAndKnowsClipLengths) {
    // Five requests against a limit of three: "a" and "b", the oldest, are dropped.
    rec->maxRequests = 3;
    AudioSource* s = MakeSource("s");
    for (const char* n : {"a", "b", "c", "d", "e"}) s->PlayOneShot(AudioClip::Create(n, 1.f));
    EXPECT_EQ(rec->PlayedNames(), (std::vector<std::string>{"c", "d", "e"}));
    rec->SetClipLength("Theme", 12.5f);
    EXPECT_FLOAT_EQ(AudioClip::Load("Theme")->length, 12.5f);
    EXPECT_FLOAT_EQ(AudioClip::Load("Unknown")->length, 0.f);
}

TEST_F(seam_audio, DefaultRecorderIsUsedWhenNothingElseIsAndStartsEmptyInANewWorld) {
    AudioBackend::Use(nullptr);
    EXPECT_EQ(&AudioBackend::Current(), &RecordingAudioBackend::Default());
    MakeSource("s")->PlayOneShot(AudioClip::Create("Stamp", 1.f));
    EXPECT_EQ(RecordingAudioBackend::Default().PlayedNames(), (std::vector<std::string>{"Stamp"}));
    EXPECT_TRUE(rec->Requests().empty());
    // Ending the world is enough to empty the default recorder; the new world below only gives the
    // fixture a live one again.
    world.reset();
    EXPECT_TRUE(RecordingAudioBackend::Default().Requests().empty());
    world = std::make_unique<World>();
}

}  // namespace
