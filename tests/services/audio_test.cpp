/*
 * Plays effects and music through AudioAssistant and checks the requests that arrive at a
 * recording backend. Effects go through the static Shot, which holds a name back while it is in
 * mixBuffer; music goes through PlayMusic and a single source whose volume fades. Game time moves
 * when a test steps the world, so a test first steps, then looks at the backend, the source or the
 * list of played effects. The backend outlives the tests and is cleared before each one, so the
 * counts are totals since the start of the test. Later tests reach the same assistant through
 * pages and animation events.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Animation.h"
#include "engine/AudioBackend.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "scene/PagesBuilder.h"
#include "scene/SoundsBuilder.h"
#include "services/AudioAssistant.h"
#include "services/AudioEvent.h"
#include "services/SpineEvent.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"
#include "support/TestJson.h"
#include "support/FrameClock.h"

using namespace Korvane;
using nlohmann::json;

namespace {


// Game is listed twice so that a test can tell which entry wins, ChipCrush has two clips to choose
// from, and Silent is a known name with nothing to play.
const char* kSounds = R"({
  "tracks": [
    {"name": "Menu", "clips": ["music_menu"]},
    {"name": "Game", "clips": ["music_game_old"]},
    {"name": "Game", "clips": ["music_game"]}
  ],
  "sounds": [
    {"name": "ChipCrush", "clips": ["chip_crush_1", "chip_crush_2"]},
    {"name": "BombCrush", "clips": ["bomb_crush"]},
    {"name": "Silent", "clips": []}
  ]
})";

// The world is a member, so it exists before SetUp builds the audio object in it and lasts until
// the test is over. The two pointers are not owned here, and they go stale once a test destroys
// audioObject.
class Audio : public ::testing::Test {
  protected:
    void SetUp() override {
        rec().Clear();
        audioObject = scene::BuildAudio(Korvane::test::Json(kSounds));
        audio = AudioAssistant::main;
        ASSERT_NE(audio, nullptr);
    }
    static engine::RecordingAudioBackend& rec() { return engine::RecordingAudioBackend::Default(); }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
    // Steps until just after the effect window has been cleared.
    void ToWindowStart() {
        // The marker makes the clearing visible: the loop ends on the step that empties the
        // buffer, so the test begins with a whole window ahead. Without it, shots a few frames
        // apart could fall on both sides of a turn and play twice.
        AudioAssistant::mixBuffer.push_back("marker");
        while (!AudioAssistant::mixBuffer.empty()) world.Step(kDt);
    }
    int OneShots() const {
        int n = 0;
        // The comparison adds 1 for a one-shot and 0 for other kinds of request.
        for (const auto& r : rec().Requests()) n += r.kind == engine::AudioRequest::Kind::PlayOneShot;
        return n;
    }

    engine::World world;
    engine::GameObject* audioObject = nullptr;
    AudioAssistant* audio = nullptr;
};

}  // namespace

// The first of the five shots plays and the next four find their name still held, so the backend
// sees one request.
TEST_F(Audio, RepeatsWithinTheWindowPlayOnce) {
    ToWindowStart();
    for (int i = 0; i < 5; ++i) {
        AudioAssistant::Shot("ChipCrush");
        Step(1);
    }
    EXPECT_EQ(OneShots(), 1);
    // 0.15 s after the first request the window has turned: it plays again.
    Step(4);
    // Five steps in the loop and four more put this shot nine frames after the first one.
    AudioAssistant::Shot("ChipCrush");
    EXPECT_EQ(OneShots(), 2);
    // Another effect in the same window is not held back.
    AudioAssistant::Shot("BombCrush");
    EXPECT_EQ(OneShots(), 3);
    // Seven shots were asked for, six of them ChipCrush; the list names just the three that
    // played, in order.
    EXPECT_EQ(AudioAssistant::PlayedEffects(),
              (std::vector<std::string>{"ChipCrush", "ChipCrush", "BombCrush"}));

    const auto plays = rec().Plays();
    ASSERT_FALSE(plays.empty());
    // Either clip is right, since the test does not fix which one is chosen.
    EXPECT_TRUE(plays[0].clip == "chip_crush_1" || plays[0].clip == "chip_crush_2") << plays[0].clip;
    EXPECT_FLOAT_EQ(plays[0].volume, 0.4f);  // the effect source's volume at full scale
}

// With timeScale at 0 scaled time stands still, so the second shot can only play if the window is
// measured in unscaled time.
TEST_F(Audio, WindowTurnsInRealTimeWhileTheGameIsPaused) {
    ToWindowStart();
    engine::Time::timeScale = 0.f;
    AudioAssistant::Shot("ChipCrush");
    Step(7);
    AudioAssistant::Shot("ChipCrush");
    EXPECT_EQ(OneShots(), 2);
}

TEST_F(Audio, UnknownOrEmptyEffectsPlayNothingAndHoldNothing) {
    ToWindowStart();
    AudioAssistant::Shot("NoSuchSound");
    AudioAssistant::Shot("Silent");
    EXPECT_EQ(OneShots(), 0);
    // No frame has passed since the two shots, so an empty buffer means they never entered it, not
    // that a turn cleared them.
    EXPECT_TRUE(AudioAssistant::mixBuffer.empty());
    EXPECT_TRUE(AudioAssistant::PlayedEffects().empty());
}

TEST_F(Audio, EffectsOffStaysOffAfterARestart) {
    audio->SetSfxOn(false);
    AudioAssistant::Shot("ChipCrush");
    EXPECT_EQ(OneShots(), 0);

    // Destroying and rebuilding the object stands in for a restart. From here on the fixture's
    // audio pointer is stale, so the test goes through AudioAssistant::main.
    engine::DestroyImmediate(audioObject);
    ASSERT_EQ(AudioAssistant::main, nullptr);
    scene::BuildAudio(Korvane::test::Json(kSounds));
    ASSERT_NE(AudioAssistant::main, nullptr);
    EXPECT_FALSE(AudioAssistant::main->isSfxOn);
    EXPECT_TRUE(AudioAssistant::main->isMusicOn);
    AudioAssistant::Shot("ChipCrush");
    EXPECT_EQ(OneShots(), 0);
    // Switching back on works at once, without another rebuild: the shot that was dropped two
    // lines earlier now plays.
    AudioAssistant::main->SetSfxOn(true);
    AudioAssistant::Shot("ChipCrush");
    EXPECT_EQ(OneShots(), 1);
}

TEST_F(Audio, SwitchesGoThroughThePreferenceSeam) {
    std::vector<std::pair<std::string, bool>> stored;
    // Only the music switch is answered with a stored value; other keys get the caller's fallback,
    // as on a first start.
    AudioAssistant::getBool = [](const std::string& key, bool fallback) {
        return key == "set_Music" ? false : fallback;
    };
    // The list is captured by reference, so it has to outlive the calls made through setBool.
    AudioAssistant::setBool = [&stored](const std::string& key, bool v) { stored.emplace_back(key, v); };
    engine::DestroyImmediate(audioObject);
    auto* a = scene::BuildAudio(Korvane::test::Json(kSounds))->GetComponent<AudioAssistant>();
    EXPECT_FALSE(a->isMusicOn);
    a->SetSfxOn(false);
    a->SetSfxOn(false);  // no change: nothing stored
    using S = std::vector<std::pair<std::string, bool>>;
    // No SetMusicOn call is made here, yet set_Music is expected first: the value that was read is
    // also written back. The second SetSfxOn adds no entry.
    EXPECT_EQ(stored, (S{{"set_Music", false}, {"set_SFX", false}}));
}

TEST_F(Audio, MusicFadesToTheLastTrackOfTheName) {
    audio->PlayMusic("Game");
    Step(30);
    // The same source carries both tracks, so this pointer stays good while its clip changes.
    auto* music = audio->music.get();
    ASSERT_NE(music->clip, nullptr);
    EXPECT_EQ(music->clip->name, "music_game");
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume, 0.7f);
    EXPECT_EQ(audio->currentTrack, "Game");

    // Switching fades the old track out first, then the new one in.
    audio->PlayMusic("Menu");
    Step(9);
    EXPECT_EQ(music->clip->name, "music_game");
    // Full volume is 0.7, so after nine frames the old clip must be below 0.42 and still be the
    // one playing.
    EXPECT_LT(music->volume, 0.7f * 0.6f);
    Step(30);
    EXPECT_EQ(music->clip->name, "music_menu");
    EXPECT_FLOAT_EQ(music->volume, 0.7f);
}

// While music is off PlayMusic only notes the name; SetMusicOn(true) then starts that track
// without being told it again.
TEST_F(Audio, MusicOffRemembersTheTrackAndResumesIt) {
    audio->SetMusicOn(false);
    audio->PlayMusic("Menu");
    Step(30);
    EXPECT_EQ(audio->currentTrack, "Menu");
    EXPECT_FALSE(audio->music->isPlaying());
    audio->SetMusicOn(true);
    Step(30);
    ASSERT_NE(audio->music->clip, nullptr);
    EXPECT_EQ(audio->music->clip->name, "music_menu");
    EXPECT_TRUE(audio->music->isPlaying());
    audio->SetMusicOn(false);
    // No step comes before this check, so switching off stops the source at once and does not wait
    // for a fade.
    EXPECT_FALSE(audio->music->isPlaying());
}

TEST_F(Audio, PagesChangeTheMusicOnlyWhenTheyNameANewTrack) {
    scene::BuildPages(Korvane::test::Json(R"({
      "clips": {"In": 0.2},
      "panels": [{"name": "Loading"}, {"name": "LevelList", "show": "In"}, {"name": "Field"}, {"name": "Pause"}],
      "pages": [
        {"name": "Loading", "panels": ["Loading"]},
        {"name": "LevelList", "panels": ["LevelList"], "soundtrack": "Menu"},
        {"name": "Field", "panels": ["Field"], "soundtrack": "Game"},
        {"name": "Pause", "panels": ["Field", "Pause"], "timeScale": 0}
      ]})"));
    UIAssistant* ui = UIAssistant::main;
    Step(1);
    // The first step lets the page change begin before uiAnimation is looked at; the 40 frames
    // after it leave time for a music fade.
    auto settle = [&] {
        Step(1);
        while (CPanel::uiAnimation > 0) Step(1);
        Step(40);
    };
    ui->ShowPage("LevelList");
    settle();
    EXPECT_EQ(audio->music->clip->name, "music_menu");
    ui->ShowPage("Field");
    settle();
    EXPECT_EQ(audio->music->clip->name, "music_game");
    // The clip's name would look the same after a restart, so the number of requests is compared
    // too.
    const size_t requests = rec().Requests().size();
    ui->ShowPage("Pause");  // "-": the game music goes on, untouched
    settle();
    EXPECT_EQ(audio->music->clip->name, "music_game");
    EXPECT_EQ(rec().Requests().size(), requests);
    ui->ShowPage("Field");  // same track: not restarted
    settle();
    EXPECT_EQ(rec().Requests().size(), requests);
}

TEST_F(Audio, AnimationEventsPlayTheirEffect) {
    auto* go = engine::GameObject::Create("Piece");
    auto* ev = go->AddComponent<AudioEvent>();
    ev->SoundShot();  // no name: nothing
    EXPECT_EQ(OneShots(), 0);
    ev->clip = "BombCrush";
    ev->SoundShot();
    EXPECT_EQ(OneShots(), 1);

    auto data = std::make_shared<engine::SkeletonData>();
    // The animation carries two events, at 0.1 s and 0.2 s; ChipCrush is expected once after
    // BombCrush.
    data->AddAnimation("death", 0.5f, {{"hit", 0.1f}, {"sound", 0.2f}});
    auto* skel = go->AddComponent<engine::SkeletonAnimation>();
    skel->skeletonData = data;
    go->AddComponent<SpineEvent>()->sound = "ChipCrush";
    Step(1);
    skel->SetAnimation(0, "death", false);
    Step(40);
    EXPECT_EQ(AudioAssistant::PlayedEffects(), (std::vector<std::string>{"BombCrush", "ChipCrush"}));
}
