/*
 * Checks how a panel plays its show and hide clips and switches its game object on and off. A test
 * builds a panel in a bare engine world, asks for a change with SetVisible, Play or PlayClip, and
 * steps the world to let the clip run. CPanel::uiAnimation is shared by all panels and counts
 * those that are animating. Most expectations rest on it, since a panel that failed to give its
 * share back would leave the count above zero for good.
 */
#include <gtest/gtest.h>

#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "session/CPanel.h"
#include "support/FrameClock.h"

using namespace Korvane;

namespace {


void AddClip(engine::Animation* anim, const char* name, float length) {
    engine::AnimationClip c;
    c.name = name;
    c.length = length;
    anim->AddClip(std::move(c));
}

// The clip must have been added to the panel before, as its state is read without a null check.
float ClipTime(CPanel* p, const char* clip) { return p->anim->GetState(clip)->time; }

class PanelTest : public ::testing::Test {
  protected:
    // The object starts switched off unless asked otherwise, so that a first SetVisible(true) has
    // something to change. Automatic play is off so that clips start only when a test asks for
    // them.
    CPanel* MakePanel(const char* name, float showLen, float hideLen, bool active = false) {
        auto* go = engine::GameObject::Create(name);
        go->SetActive(active);
        auto* anim = go->AddComponent<engine::Animation>();
        anim->playAutomatically = false;
        AddClip(anim, "show", showLen);
        AddClip(anim, "hide", hideLen);
        auto* p = go->AddComponent<CPanel>();
        p->show = "show";
        p->hide = "hide";
        return p;
    }
    // Returns the frames stepped, 0 if nothing was animating. The limit of 600 keeps a count that
    // never drops from hanging the run.
    int StepUntilRest() {
        int frames = 0;
        while (CPanel::uiAnimation > 0 && frames < 600) {
            world.Step(kDt);
            ++frames;
        }
        return frames;
    }
    engine::World world;
};

}  // namespace

// The count follows panels, not calls: two starts of A add 1, B makes it 2, and two stops of A
// take away only 1.
TEST_F(PanelTest, PlayingFlagMovesTheCountOnlyOnChange) {
    CPanel* a = MakePanel("A", 0.3f, 0.2f, true);
    CPanel* b = MakePanel("B", 0.3f, 0.2f, true);
    a->isPlaying(true);
    a->isPlaying(true);
    EXPECT_EQ(CPanel::uiAnimation, 1);
    b->isPlaying(true);
    EXPECT_EQ(CPanel::uiAnimation, 2);
    a->isPlaying(false);
    a->isPlaying(false);
    EXPECT_EQ(CPanel::uiAnimation, 1);
    b->isPlaying(false);
    EXPECT_EQ(CPanel::uiAnimation, 0);
}

TEST_F(PanelTest, ShowClipRunsInRealTimeAtTimeScaleZero) {
    CPanel* p = MakePanel("A", 0.4f, 0.2f);
    engine::Time::timeScale = 0.f;
    p->SetVisible(true, false);
    EXPECT_TRUE(p->GetVisible());
    EXPECT_TRUE(p->isPlaying());
    EXPECT_EQ(p->currentClip, "show");
    // 0.4 s at 60 frames a second is 24 frames, although scaled time stands still.
    EXPECT_NEAR(StepUntilRest(), 24, 1);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_NEAR(ClipTime(p, "show"), 0.4f, kDt + 1e-4f);
}

TEST_F(PanelTest, LongFramesAdvanceTheClipByAtMostTheMaximumFrameTime) {
    CPanel* p = MakePanel("A", 0.9f, 0.2f);
    p->SetVisible(true, false);
    // A 2-second hitch counts as one maximum frame (1/3 s), so the clip still shows its middle.
    world.Step(2.f);
    EXPECT_TRUE(p->isPlaying());
    world.Step(2.f);
    // Three capped frames add up to 1.0 s, more than the clip's 0.9 s, yet the panel still reports
    // playing. Its end shows on the fourth step.
    world.Step(2.f);
    EXPECT_TRUE(p->isPlaying());
    world.Step(2.f);
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(PanelTest, HideClipSwitchesTheObjectOffAtItsEnd) {
    CPanel* p = MakePanel("A", 0.3f, 0.2f, true);
    p->SetVisible(false, false);
    // The object has to stay on while the hide clip plays, or nothing of it would be seen.
    EXPECT_TRUE(p->GetVisible());
    EXPECT_EQ(CPanel::uiAnimation, 1);
    StepUntilRest();
    EXPECT_FALSE(p->GetVisible());
    // Already hidden: nothing to do.
    p->SetVisible(false, false);
    EXPECT_EQ(CPanel::uiAnimation, 0);
}

TEST_F(PanelTest, PanelWithoutClipsSwitchesAtOnce) {
    auto* go = engine::GameObject::Create("Plain");
    go->SetActive(false);
    auto* p = go->AddComponent<CPanel>();
    // With no Animation to wait for, the switch happens inside the call even though it is not
    // marked immediate.
    p->SetVisible(true, false);
    EXPECT_TRUE(p->GetVisible());
    EXPECT_EQ(CPanel::uiAnimation, 0);
    p->SetVisible(false, false);
    EXPECT_FALSE(p->GetVisible());
    EXPECT_EQ(CPanel::uiAnimation, 0);
}

TEST_F(PanelTest, HideDuringShowKeepsTheCountUntilTheHideEnds) {
    CPanel* p = MakePanel("A", 0.3f, 0.3f);
    p->SetVisible(true, false);
    for (int i = 0; i < 6; ++i) world.Step(kDt);
    p->SetVisible(false, false);
    EXPECT_EQ(p->currentClip, "hide");
    EXPECT_EQ(CPanel::uiAnimation, 1);
    // The show clip would have ended after 18 frames; the count must stay up for the hide.
    for (int i = 0; i < 14; ++i) world.Step(kDt);
    // 20 frames have passed since the show began, beyond its end at 18 but before the hide's end
    // at 6 + 18 = 24.
    EXPECT_EQ(CPanel::uiAnimation, 1);
    StepUntilRest();
    EXPECT_FALSE(p->GetVisible());
}

TEST_F(PanelTest, ShowDuringHideIsNotLost) {
    CPanel* p = MakePanel("A", 0.3f, 0.3f, true);
    p->SetVisible(false, false);
    for (int i = 0; i < 6; ++i) world.Step(kDt);
    // The hide is replaced after 6 of its 18 frames. If its end still took effect, it would switch
    // off a panel that was meant to be shown.
    p->SetVisible(true, false);
    EXPECT_EQ(p->currentClip, "show");
    StepUntilRest();
    EXPECT_TRUE(p->GetVisible());
}

TEST_F(PanelTest, SwitchedOffMidClipReleasesTheCount) {
    CPanel* p = MakePanel("A", 0.3f, 0.3f);
    p->SetVisible(true, false);
    EXPECT_EQ(CPanel::uiAnimation, 1);
    p->gameObject->SetActive(false);
    // The share is given back within SetActive itself, with no frame stepped. For the destroyed
    // panel the count is read after one step.
    EXPECT_EQ(CPanel::uiAnimation, 0);
    CPanel* q = MakePanel("B", 0.3f, 0.3f);
    q->SetVisible(true, false);
    engine::Destroy(q->gameObject);
    world.Step(kDt);
    EXPECT_EQ(CPanel::uiAnimation, 0);
}

TEST_F(PanelTest, ImmediateJumpsToTheEndOfARunningClip) {
    CPanel* p = MakePanel("A", 0.3f, 0.3f);
    p->SetVisible(true, false);
    world.Step(kDt);
    p->SetVisible(false, true);
    EXPECT_FALSE(p->GetVisible());
    EXPECT_EQ(CPanel::uiAnimation, 0);
    p->SetVisible(true, true);
    EXPECT_TRUE(p->GetVisible());
    EXPECT_EQ(CPanel::uiAnimation, 0);
    // An immediate show leaves the clip at its last moment, not at its start, so the panel stands
    // as it would after playing.
    EXPECT_FLOAT_EQ(ClipTime(p, "show"), 0.3f);
}

TEST_F(PanelTest, PlayClipDoesNotInterruptButPlayDoes) {
    CPanel* p = MakePanel("A", 0.3f, 0.2f, true);
    auto* anim = p->anim.get();
    AddClip(anim, "pulse", 0.5f);
    p->PlayClip("pulse");
    for (int i = 0; i < 6; ++i) world.Step(kDt);
    p->PlayClip("show");  // ignored: a clip is running
    // Six frames are 0.1 s; the bound of 0.09 leaves room for rounding.
    EXPECT_GT(ClipTime(p, "pulse"), 0.09f);
    EXPECT_EQ(ClipTime(p, "show"), 0.f);
    p->Play("show");  // replaces it
    // Still 1, because the same panel goes from one clip to the other.
    EXPECT_EQ(CPanel::uiAnimation, 1);
    EXPECT_NEAR(StepUntilRest(), 17, 1);
    EXPECT_TRUE(p->GetVisible());
}

TEST_F(PanelTest, ActivationClearsTheFreeze) {
    CPanel* p = MakePanel("A", 0.3f, 0.2f, true);
    p->freez = true;
    p->gameObject->SetActive(false);
    // Switching off leaves the flag alone; it is cleared when the object comes on again.
    EXPECT_TRUE(p->freez);
    p->gameObject->SetActive(true);
    EXPECT_FALSE(p->freez);
}
