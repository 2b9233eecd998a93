#include <gtest/gtest.h>

#include <string>

#include "board/ContentAssistant.h"
#include "board/Slot.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"
#include "pieces/CrackingFruit.h"
#include "pieces/CrashBubble.h"
#include "pieces/ParticleEffect.h"
#include "pieces/special_support.h"
#include "profile/ProjectParameters.h"

using namespace Korvane;
using namespace Korvane::testing;

namespace {

class CrackTest : public SpecialTest {
  protected:
    void SetUp() override {
        SpecialTest::SetUp();
        ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
        ProjectParameters::main->fruit_crash_scale = 0.6f;
        ProjectParameters::main->fx_ice_crash_scale = 0.5f;
        ProjectParameters::main->fx_rock_crash_scale = 0.3f;
    }

    // Frames until the object is gone, or -1.
    int FramesUntilGone(engine::Ref<engine::GameObject> go, int max = 600) {
        for (int i = 1; i <= max; ++i) {
            Step();
            if (!go) return i;
        }
        return -1;
    }
};

}  // namespace

// The fruit crack takes its template from the colour name; orange and yellow have their own.
TEST_F(CrackTest, FruitCrackTemplateFollowsTheColour) {
    const struct {
        const char* color;
        const char* expected;
    } cases[] = {{"orange", "CrackingOY"},   {"yellow", "CrackingOY"}, {"red", "CrackingRGBV"},
                 {"green", "CrackingRGBV"},  {"blue", "CrackingRGBV"}, {"purple", "CrackingRGBV"},
                 {"Orange", "CrackingRGBV"}, {"", "CrackingRGBV"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color);
        CrackingFruit* fx = CrackingFruit::Bubbling(c.color, std::string("rock_") + c.color, {1.f, 2.f, 0.f});
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->gameObject->name, c.expected);
        EXPECT_EQ(fx->skin, std::string("rock_") + c.color);
        EXPECT_EQ(fx->transform()->position(), engine::Vector3(1.f, 2.f, 0.f));
    }
}

// On its first frame it moves under the board folder, scales, takes its skin from the set-up pose
// and plays "death" once; it is gone when the animation has finished, not before.
TEST_F(CrackTest, FruitCrackPlaysDeathOnceAndRemovesItself) {
    CrackingFruit* fx = CrackingFruit::Bubbling("green", "rock_green", {2.f, 3.f, 0.f});
    ASSERT_NE(fx, nullptr);
    engine::Ref<engine::GameObject> go = fx->gameObject;
    engine::Ref<engine::SkeletonAnimation> anim = fx->anim;
    ASSERT_TRUE(anim);
    const float death = anim->skeletonData->FindAnimation("death")->duration;
    ASSERT_GT(death, 0.f);
    Step();
    ASSERT_TRUE(go);
    EXPECT_EQ(go->transform->parent(), Slot::folder->transform);
    EXPECT_EQ(go->transform->position(), engine::Vector3(2.f, 3.f, 0.f));
    EXPECT_FLOAT_EQ(go->transform->localScale.x, 0.6f);
    EXPECT_EQ(anim->skinName(), "rock_green");
    EXPECT_EQ(anim->setupPoseResets, 1);
    ASSERT_TRUE(anim->GetCurrent(0));
    EXPECT_EQ(anim->GetCurrent(0)->animationName(), "death");
    EXPECT_FALSE(anim->GetCurrent(0)->loop);
    const int frames = FramesUntilGone(go);
    const int expected = static_cast<int>(std::ceil(death / kDt));
    EXPECT_GE(frames, expected - 1);
    EXPECT_LE(frames, expected + 2);
}

// A crack whose skin names ice is scaled with the ice factor; any other skin with the rock factor.
TEST_F(CrackTest, CrashBubbleScaleFollowsTheSkin) {
    const struct {
        const char* skin;
        float scale;
    } cases[] = {{"ice_blue", 0.5f}, {"glass_ice_1", 0.5f}, {"rock_basic", 0.3f},
                 {"ice", 0.3f},      {"rock_red", 0.3f},    {"", 0.3f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skin);
        CrashBubble* fx = CrashBubble::Bubbling(c.skin, {0.f, 0.f, 0.f});
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->gameObject->name, "Cracking");
        engine::Ref<engine::GameObject> go = fx->gameObject;
        Step();
        ASSERT_TRUE(go);
        EXPECT_FLOAT_EQ(go->transform->localScale.x, c.scale);
        EXPECT_EQ(go->transform->parent(), Slot::folder->transform);
        EXPECT_GT(FramesUntilGone(go), 0);
    }
}

// Without the templates nothing is made and nothing breaks.
TEST_F(CrackTest, MissingTemplatesMakeNothing) {
    for (const char* n : {"CrackingOY", "CrackingRGBV", "Cracking"}) game.content->content.erase(n);
    EXPECT_EQ(CrackingFruit::Bubbling("red", "rock_red", {}), nullptr);
    EXPECT_EQ(CrackingFruit::Bubbling("yellow", "rock_yellow", {}), nullptr);
    EXPECT_EQ(CrashBubble::Bubbling("rock_basic", {}), nullptr);
    Step(3);
}

// A self-removing particle effect goes once its system's duration and its longest particle life
// are over, not sooner; one that is told to stay, stays. Unparented ones land on the board folder.
TEST_F(CrackTest, ParticleEffectGoesAfterItsLifetime) {
    auto make = [](bool kill, engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::Create("fx", parent);
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        ps->loop = false;
        ps->duration = 0.5f;
        ps->startLifetime = engine::MinMaxCurve(0.2f, 0.8f);
        auto* fx = go->AddComponent<ParticleEffect>();
        fx->sortingLayer = "Foreground";
        fx->sortingOrder = 7;
        fx->killAfterLifetime = kill;
        return go;
    };
    engine::GameObject* holder = engine::GameObject::Create("holder");
    engine::Ref<engine::GameObject> killed = make(true, nullptr);
    engine::Ref<engine::GameObject> kept = make(false, holder->transform);
    Step();
    ASSERT_TRUE(killed && kept);
    EXPECT_EQ(killed->transform->parent(), Slot::folder->transform);
    EXPECT_EQ(kept->transform->parent(), holder->transform);
    const auto* ps = killed->GetComponent<engine::ParticleSystem>();
    EXPECT_EQ(ps->sortingLayerName, "Foreground");
    EXPECT_EQ(ps->sortingOrder, 7);
    EXPECT_FLOAT_EQ(killed->GetComponent<ParticleEffect>()->Lifetime(), 1.3f);

    // 1.3 s after the first frame.
    const int frames = FramesUntilGone(killed);
    EXPECT_GE(frames, static_cast<int>(1.3f / kDt) - 1);
    EXPECT_LE(frames, static_cast<int>(1.3f / kDt) + 2);
    Step(120);
    EXPECT_TRUE(kept);
}

// The board's own one-shot effects are particle effects that remove themselves.
TEST_F(CrackTest, BoardFlashTemplatesRemoveThemselves) {
    for (const char* n : {"fx_flash_04_gold", "PuzzleEffect"}) {
        SCOPED_TRACE(n);
        engine::GameObject* go = game.content->GetItem(n, {1.f, 1.f, 0.f});
        ASSERT_NE(go, nullptr);
        ParticleEffect* fx = go->GetComponent<ParticleEffect>();
        ASSERT_NE(fx, nullptr);
        engine::Ref<engine::GameObject> ref = go;
        Step();
        ASSERT_TRUE(fx->ps);
        const float life = fx->Lifetime();
        EXPECT_GT(life, 0.f);
        const int frames = FramesUntilGone(ref);
        EXPECT_GT(frames, 0);
        EXPECT_LE(frames, static_cast<int>(life / kDt) + 2);
    }
}

// A burst piece leaves the crack of its colour where it stood.
TEST_F(CrackTest, BurstPieceLeavesTheCrackOfItsColour) {
    for (int id = 0; id < 6; ++id) {
        SCOPED_TRACE(Chip::chipTypes[id]);
        Chip* c = At(id, 0);
        ASSERT_NE(c, nullptr);
        c->id = id;
        const engine::Vector3 where = c->transform()->position();
        c->DestroyChip();
        Step();
        std::vector<CrackingFruit*> cracks = Slot::folder->GetComponentsInChildren<CrackingFruit>(true);
        ASSERT_EQ(cracks.size(), 1u);
        std::string lower = Chip::chipTypes[id];
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(cracks[0]->skin, "rock_" + lower);
        EXPECT_EQ(cracks[0]->gameObject->name, (id == 1 || id == 2) ? "CrackingOY" : "CrackingRGBV");
        EXPECT_EQ(cracks[0]->transform()->position(), where);
        Step(60);
        EXPECT_TRUE(Slot::folder->GetComponentsInChildren<CrackingFruit>(true).empty());
    }
}
