/*
 * Drives whole pages of the running game through clicks, keys, pointer input and session values,
 * then checks which page opens and what it shows. Tests start a level with Play, which returns
 * once the Field page is reached, and from there step frames until the expected page or state
 * appears. Most use a level whose goal is out of reach, so that it ends only when the test makes
 * it end. Session, board, interface and clock are shared static objects, so the tests read and
 * change them directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "board/ControlAssistant.h"
#include "board/FieldAssistant.h"
#include "board/Level.h"
#include "board/Slot.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/TextMesh.h"
#include "hud_support.h"
#include "services/AudioAssistant.h"
#include "session/ScoreBubble.h"
#include "session/SessionAssistant.h"

using namespace Korvane;

namespace {

class HudPages : public HudTest {
  protected:
    void Play(const std::shared_ptr<LevelProfile>& level) {
        ASSERT_TRUE(StartLevel(level));
        ASSERT_TRUE(RunToPage("Field"));
    }
    // A colour goal far from done: the level goes on whatever the score.
    static std::shared_ptr<LevelProfile> OpenLevel(int moves = 20, int number = 1) {
        auto level = QuietLevel(FieldTarget::Color, Limitation::Moves, moves);
        level->level = number;
        *level->countOfEachTargetCount = {40, 0, 0, 0, 0, 0};
        return level;
    }
    // Takes the cell's world position through the main camera and drops the depth. The board has
    // to be standing, as the slot is used without a null check.
    static engine::Vector2 CellOnScreen(int x, int y) {
        const engine::Vector3 s =
            engine::Camera::main()->WorldToScreenPoint(Slot::GetSlot(x, y)->transform()->position());
        return {s.x, s.y};
    }
};

}  // namespace

TEST_F(HudPages, TheSettingsButtonPausesBehindAPopupThatResumeOrTheBackKeyCloses) {
    Play(OpenLevel());
    int swaps = 0;
    // The present listeners go first, so a swipe is only counted and none of them acts on it.
    ControlAssistant::swap.RemoveAllListeners();
    ControlAssistant::swap.AddListener([&](Chip*, Side) { ++swaps; });

    Click("Field/BottomBar/Settings");
    ASSERT_TRUE(RunToPage("Settings"));
    EXPECT_EQ(engine::Time::timeScale, 0.f);
    // The popup covers the board: a swipe under it does nothing.
    const engine::Vector2 p = CellOnScreen(2, 3);
    // Press, drag 200 to the right and release, with a frame after each so that the input is seen
    // as three separate states.
    engine::Input::FeedPointer(p, true);
    Step();
    engine::Input::FeedPointer(p + engine::Vector2(200.f, 0.f), true);
    Step();
    engine::Input::FeedPointer(p + engine::Vector2(200.f, 0.f), false);
    Step();
    EXPECT_EQ(swaps, 0);

    PressKey(engine::KeyCode::Escape);
    ASSERT_TRUE(RunToPage("Field"));
    // Closing the popup has to restore the time scale as well as the page, or the board would stay
    // frozen.
    EXPECT_EQ(engine::Time::timeScale, 1.f);

    Click("Field/BottomBar/Settings");
    ASSERT_TRUE(RunToPage("Settings"));
    Click("Settings/Window/Resume");
    EXPECT_TRUE(RunToPage("Field"));
    // And the board answers again.
    engine::Input::FeedPointer(p, true);
    Step();
    engine::Input::FeedPointer(p + engine::Vector2(200.f, 0.f), true);
    Step();
    engine::Input::FeedPointer(p + engine::Vector2(200.f, 0.f), false);
    Step();
    // The very gesture that gave nothing under the popup now gives exactly one swap, which shows
    // that the earlier zero came from the popup and not from a poor swipe.
    EXPECT_EQ(swaps, 1);
}

TEST_F(HudPages, TheSoundSwitchesOnTheSettingsPageTurnMusicAndEffectsOffAndOn) {
    Play(OpenLevel());
    ASSERT_TRUE(AudioAssistant::main);
    Click("Field/BottomBar/Settings");
    ASSERT_TRUE(RunToPage("Settings"));
    ASSERT_TRUE(AudioAssistant::main->IsMusicOn());
    Click("Settings/Window/Music/Switch");
    EXPECT_FALSE(AudioAssistant::main->IsMusicOn());
    auto* check = Ui("Settings/Window/Music/Switch/Check")->GetComponent<engine::Image>();
    EXPECT_FALSE(check->enabled());
    // The two switches are independent: turning music off leaves the effects on.
    EXPECT_TRUE(AudioAssistant::main->IsSfxOn());
    Click("Settings/Window/Sound/Switch");
    EXPECT_FALSE(AudioAssistant::main->IsSfxOn());
    Click("Settings/Window/Music/Switch");
    EXPECT_TRUE(AudioAssistant::main->IsMusicOn());
    EXPECT_TRUE(check->enabled());
}

TEST_F(HudPages, PausingShowsThePausePageWhichTheBackKeyResumes) {
    Play(OpenLevel());
    SessionAssistant::main->OnApplicationPause(true);
    ASSERT_TRUE(RunToPage("Pause"));
    EXPECT_EQ(engine::Time::timeScale, 0.f);
    PressKey(engine::KeyCode::Escape);
    EXPECT_TRUE(RunToPage("Field"));
}

TEST_F(HudPages, OutOfMovesGivingUpLosesAndRetryStartsTheLevelAgain) {
    Play(OpenLevel(1));
    SessionAssistant::main->movesCount = 0;
    // Waits for the session to hold and for the panel animations to end, so the click below meets
    // a page at rest.
    ASSERT_TRUE(StepUntil([] { return SessionAssistant::main->wait && CPanel::uiAnimation == 0; }, 10.f));
    ASSERT_EQ(Page(), "NoMoreMoves");
    // What is still to do is on the page.
    EXPECT_EQ(TextAt("NoMoreMoves/Window/Row/TargetRed/Count"), "40");
    Click("NoMoreMoves/Window/GiveUp");
    ASSERT_TRUE(RunToPage("YouLose", 1200));
    EXPECT_FALSE(SessionAssistant::main->isPlaying);

    // Kept only for comparison: a different field object is the sign that retry has built a new
    // board.
    const Field* lost = FieldAssistant::main->field.get();
    Click("YouLose/Window/Retry");
    ASSERT_TRUE(StepUntil(
        [&] { return FieldAssistant::main->field.get() != lost && SessionAssistant::main->isPlaying; },
        10.f));
    // The count was forced to 0 above, so a 1 shows that it was set afresh from the level's limit.
    EXPECT_EQ(SessionAssistant::main->movesCount, 1);
    EXPECT_TRUE(RunToPage("Field"));
}

TEST_F(HudPages, WinPageStarsFillHalfASecondApartEachOnlyIfItsScoreIsReached) {
    // The star marks lie at 1000, 2000 and 3000, so 2100 passes two of them and 900 passes none.
    const struct {
        int score;
        int filled;
    } cases[] = {{3200, 3}, {2100, 2}, {900, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score);
        Play(OpenLevel(20, 1 + c.filled));
        SessionAssistant::main->score = c.score;
        // The page is opened directly, without winning, so the score set above is what decides the
        // stars.
        UIAssistant::main->ShowPage("YouWin");
        // Unscaled time keeps the measurement independent of the game's time scale.
        const double opened = engine::Time::unscaledTime;
        // A value of -1 means not lit yet; the first frame that finds the star lit overwrites it,
        // and later frames leave it alone.
        double at[3] = {-1, -1, -1};
        for (int i = 0; i < 150; ++i) {
            for (int n = 0; n < 3; ++n) {
                auto* img =
                    Ui("YouWin/Window/Slot" + std::to_string(n + 1) + "/Lit")->GetComponent<engine::Image>();
                if (at[n] < 0 && img->enabled()) at[n] = engine::Time::unscaledTime - opened;
            }
            Step();
        }
        for (int n = 0; n < 3; ++n) {
            if (n < c.filled) {
                // Stars are due at 0, 0.5 and 1 second after opening, with two and a half
                // sixtieths of a second allowed for frame steps.
                EXPECT_NEAR(at[n], 0.5 * n, 2.5 / 60) << "star " << n + 1;
            } else
                EXPECT_LT(at[n], 0) << "star " << n + 1;
        }
        EXPECT_EQ(TextAt("YouWin/Window/Value"), std::to_string(c.score));
        // Each lit star has its sparkle.
        if (c.filled > 0) {
            EXPECT_TRUE(Shown("YouWin/Window/Slot1/Lit/Sparkle"));
        }
        UIAssistant::main->ShowPage("Field");
        ASSERT_TRUE(RunToPage("Field"));
    }
}

TEST_F(HudPages, TheSkipButtonEndsTheBonusShowOnceAndNextPlaysTheFollowingLevel) {
    auto level = QuietLevel(FieldTarget::Score, Limitation::Moves, 6);
    // Level 2 has to be registered before Next is clicked, as that is the level the button must
    // start.
    Level::all[2] = OpenLevel(20, 2);
    Play(level);
    SessionAssistant::main->score = 1200;  // the goal: the win path starts
    ASSERT_TRUE(RunToPage("BurnLastMoves", 1200));
    Click("BurnLastMoves/Skip");
    ASSERT_TRUE(RunToPage("YouWin", 1200));
    // The bonus for the moves not burnt, 1100 a move, on top of what the burst had scored.
    EXPECT_GE(SessionAssistant::main->score, 1200 + 1100 * SessionAssistant::main->remainMoves);

    Click("YouWin/Window/Next");
    ASSERT_TRUE(StepUntil(
        [] {
            // The profile is tested for null first, since this runs on frames in which the level
            // is changing.
            return LevelProfile::main && LevelProfile::main->level == 2 && SessionAssistant::main->isPlaying;
        },
        10.f));
    EXPECT_TRUE(RunToPage("Field"));
}

TEST_F(HudPages, ScoreBubblesShowThePointsInThePiecesColourAndLeaveAfterTheirMotion) {
    Play(OpenLevel());
    // The last argument picks the entry of ScoreBubble::colors; the second bubble leaves it out
    // and has to stay white.
    ScoreBubble* tinted = ScoreBubble::Bubbling(300, ChipAt(1, 1)->gameObject, 2);
    ScoreBubble* plain = ScoreBubble::Bubbling(30, ChipAt(2, 2)->gameObject);
    ASSERT_TRUE(tinted && plain);
    // These references turn false once their object is destroyed, so they can still be tested at
    // the end, when the raw pointers may no longer be used.
    engine::Ref<engine::GameObject> a = tinted->gameObject, b = plain->gameObject;
    Step();
    auto* ta = a->transform->Find("Body")->gameObject->GetComponent<engine::TextMesh>();
    auto* tb = b->transform->Find("Body")->gameObject->GetComponent<engine::TextMesh>();
    EXPECT_EQ(ta->text, "300");
    EXPECT_EQ(ta->color.r, ScoreBubble::colors[2].r);
    EXPECT_EQ(ta->color.b, ScoreBubble::colors[2].b);
    EXPECT_EQ(tb->text, "30");
    EXPECT_EQ(tb->color.r, 1.f);
    EXPECT_EQ(tb->color.b, 1.f);  // a piece without a colour: not tinted
    EXPECT_EQ(a->transform->parent(), Slot::folder->transform);
    // Height is compared after 30 frames, while the bubble still lives; ta is not touched after
    // the next 60, by which time both bubbles must be gone.
    const float y0 = ta->transform()->position().y;
    Step(30);
    EXPECT_GT(ta->transform()->position().y, y0);  // it rises
    Step(60);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}
