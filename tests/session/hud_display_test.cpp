#include <gtest/gtest.h>

#include "board/Chip.h"
#include "engine/Image.h"
#include "engine/Slider.h"
#include "hud_support.h"
#include "session/ScoreBar.h"
#include "session/SessionAssistant.h"
#include "session/TargetMission.h"

using namespace Korvane;

namespace {

constexpr char kLimit[] = "Field/TopBar/Content/Limit/";
constexpr char kGoals[] = "Field/TopBar/Content/Goals/Row/";
constexpr char kScore[] = "Field/TopBar/Content/Score/";

class HudDisplay : public HudTest {
  protected:
    void Play(const std::shared_ptr<LevelProfile>& level) {
        ASSERT_TRUE(StartLevel(level));
        ASSERT_TRUE(RunToPage("Field"));
        Step(30);  // the counters' first refresh
    }
    static engine::Image* LitStar(int n) {
        engine::GameObject* go = Ui(std::string(kScore) + "Bar/Star" + std::to_string(n) + "/Lit");
        return go ? go->GetComponent<engine::Image>() : nullptr;
    }
};

}  // namespace

TEST_F(HudDisplay, MovesScoreAndStarsFollowTheSessionTheBarEarningTheStarsAsItFills) {
    // A colour goal far from done, so no score ends the level.
    auto level = QuietLevel(FieldTarget::Color, Limitation::Moves, 20);
    *level->countOfEachTargetCount = {40, 0, 0, 0, 0, 0};
    Play(level);
    SessionAssistant* s = SessionAssistant::main;
    EXPECT_TRUE(Shown(std::string(kLimit) + "Moves/Value"));
    EXPECT_FALSE(Shown(std::string(kLimit) + "Time/Value"));
    EXPECT_EQ(TextAt(std::string(kLimit) + "Moves/Value"), "20");
    s->movesCount = 7;
    Step(10);
    EXPECT_EQ(TextAt(std::string(kLimit) + "Moves/Value"), "7");

    EXPECT_EQ(TextAt(std::string(kScore) + "Value"), "0");
    ASSERT_TRUE(LitStar(1));
    EXPECT_FALSE(LitStar(1)->enabled());

    // 1500 points: the label counts up rather than jumping, and so does the bar.
    s->score = 1500;
    Step();
    const std::string early = TextAt(std::string(kScore) + "Value");
    EXPECT_NE(early, "1500");
    EXPECT_NE(early, "0");
    // The first star waits for the bar, not the score: still dark a few frames in.
    EXPECT_FALSE(LitStar(1)->enabled());
    EXPECT_EQ(s->stars, 0);
    ASSERT_TRUE(StepUntil([&] { return s->stars == 1; }, 3.f));
    EXPECT_TRUE(LitStar(1)->enabled());
    EXPECT_FALSE(LitStar(2)->enabled());
    Step(120);
    EXPECT_EQ(TextAt(std::string(kScore) + "Value"), "1500");
    auto* bar = Ui(std::string(kScore) + "Bar")->GetComponent<engine::Slider>();
    EXPECT_NEAR(bar->value(), 0.5f, 1e-3f);
    // The marks sit at their thresholds' share of the bar.
    auto mark = [](int n) {
        return engine::RectTransform::Of(Ui(std::string(kScore) + "Bar/Star" + std::to_string(n)));
    };
    EXPECT_NEAR(mark(1)->anchorMin.x, 1.f / 3.f, 1e-4f);
    EXPECT_NEAR(mark(2)->anchorMin.x, 2.f / 3.f, 1e-4f);
    EXPECT_NEAR(mark(3)->anchorMin.x, 1.f, 1e-4f);
}

TEST_F(HudDisplay, TimeLevelsShowTheClockAndABarThatSlidesAfterIt) {
    Play(QuietLevel(FieldTarget::Score, Limitation::Time, 60));
    EXPECT_FALSE(Shown(std::string(kLimit) + "Moves/Value"));
    ASSERT_TRUE(Shown(std::string(kLimit) + "Time/Value"));
    auto* bar = Ui(std::string(kLimit) + "Time/Bar")->GetComponent<engine::Slider>();
    const float before = bar->value();
    EXPECT_GT(before, 0.9f);
    SessionAssistant::main->timeLeft = 30.f;
    Step(12);
    EXPECT_EQ(TextAt(std::string(kLimit) + "Time/Value"), "30");
    // At 30 % of the limit a second, half the bar takes well over a second to drain.
    EXPECT_LT(bar->value(), before);
    EXPECT_GT(bar->value(), 0.6f);
    Step(120);
    // Caught up with the clock, which goes on running.
    EXPECT_NEAR(bar->value(), SessionAssistant::main->timeLeft / 60.f, 0.02f);
    EXPECT_LT(SessionAssistant::main->timeLeft, 30.f);
}

TEST_F(HudDisplay, GoalCountersShowOnlyTheLevelsGoalsAndTickWhenDone) {
    auto level = QuietLevel(FieldTarget::Color | FieldTarget::Score, Limitation::Moves, 20);
    *level->countOfEachTargetCount = {5, 0, 3, 0, 0, 0};
    Play(level);
    const std::string red = std::string(kGoals) + "TargetRed/";
    EXPECT_TRUE(Shown(red + "Count"));
    EXPECT_EQ(TextAt(red + "Count"), "5");
    EXPECT_FALSE(Shown(red + "check"));
    EXPECT_EQ(TextAt(std::string(kGoals) + "TargetYellow/Count"), "3");
    // A colour with nothing to collect has no counter; nor has a goal the level does not have.
    EXPECT_FALSE(Shown(std::string(kGoals) + "TargetOrange"));
    EXPECT_FALSE(Shown(std::string(kGoals) + "TargetBlock"));
    EXPECT_TRUE(Shown(std::string(kGoals) + "TargetScore"));
    EXPECT_EQ(TextAt(std::string(kGoals) + "TargetScore/Count"), "0/1000");

    // Collected pieces fly to their colour's counter; none has a place without one.
    EXPECT_EQ(Chip::getTargetItem("Red"), Ui(std::string(kGoals) + "TargetRed"));
    EXPECT_EQ(Chip::getTargetItem("Orange"), nullptr);
    // The goal card's counters are not places to fly to.
    EXPECT_NE(TargetMission::GetTargetItem("Yellow"), nullptr);
    EXPECT_EQ(TargetMission::GetTargetItem("Yellow")->transform->parent()->parent()->gameObject->name,
              "Goals");

    SessionAssistant::main->countOfEachTargetCount[0] = 0;
    Step(25);  // the counter looks every 0.3 s
    EXPECT_FALSE(Shown(red + "Count"));
    EXPECT_TRUE(Shown(red + "check"));
    SessionAssistant::main->countOfEachTargetCount[2] = -2;  // never shown below 0
    Step(25);
    EXPECT_TRUE(Shown(std::string(kGoals) + "TargetYellow/check"));
}

TEST_F(HudDisplay, TheSugarCounterReachingZeroStopsTheGeneratorsMakingSugar) {
    auto level = QuietLevel(FieldTarget::SugarDrop, Limitation::Moves, 20);
    level->targetSugarDropsCount = 3;
    Play(level);
    const std::string sugar = std::string(kGoals) + "TargetSugar/";
    EXPECT_EQ(TextAt(sugar + "Count"), "3");
    SessionAssistant* s = SessionAssistant::main;
    s->targetSugarDropsCount = 2;
    Step(25);
    EXPECT_EQ(TextAt(sugar + "Count"), "1");
    EXPECT_GT(s->creatingSugarDropsCount, 0);
    s->targetSugarDropsCount = 3;
    Step(25);
    EXPECT_TRUE(Shown(sugar + "check"));
    EXPECT_EQ(s->creatingSugarDropsCount, 0);
}
