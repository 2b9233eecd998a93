// The small visibility components: level mode, platform, window shape, and the frame counter and
// swaying decoration.
#include <gtest/gtest.h>

#include "board/LevelProfile.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "services/FPSCounter.h"
#include "services/LinearAnimatior.h"
#include "services/UIMasks.h"
#include "session/UIAssistant.h"

namespace Korvane {
namespace {

TEST(UiMasks, ModeMaskShowsWhenOneValueSharesABitWithTheLevelsTarget) {
    engine::World world;
    LevelProfile level;
    // A level can have several goals at once, held as bits of one value; the casts through int
    // join Color and Jam.
    level.target = static_cast<FieldTarget>(static_cast<int>(FieldTarget::Color) | static_cast<int>(FieldTarget::Jam));
    struct Case {
        std::vector<int> mask;
        bool withLevel, shows;
    };
    // One match is enough: Score is not a goal of this level but Color is, so the second mask
    // shows. Stone shares no bit and stays hidden. With no level loaded, even a mask that would
    // match shows nothing.
    for (const Case& c : {Case{{static_cast<int>(FieldTarget::Jam)}, true, true},
                          Case{{static_cast<int>(FieldTarget::Score), static_cast<int>(FieldTarget::Color)}, true, true},
                          Case{{static_cast<int>(FieldTarget::Stone)}, true, false},
                          Case{{static_cast<int>(FieldTarget::Jam)}, false, false}})
        EXPECT_EQ(ModeMask::Shows(c.mask, c.withLevel ? &level : nullptr), c.shows);
}

// The second argument of Shows says whether the device is a phone. Web needs false, Mobile needs
// true, and MobileNWeb accepts both, so the rule can be checked for phones while running on a
// desktop.
TEST(UiMasks, PlatformMasksTreatTheDesktopAsNoPhone) {
    EXPECT_FALSE(IsPlatform::IsMobile());
    EXPECT_FALSE(IsPlatform::Shows(IsPlatform::Platform::Web, true));
    EXPECT_TRUE(IsPlatform::Shows(IsPlatform::Platform::Web, false));
    EXPECT_FALSE(IsPlatform::Shows(IsPlatform::Platform::Mobile, false));
    EXPECT_TRUE(IsPlatform::Shows(IsPlatform::Platform::MobileNWeb, true));
    EXPECT_TRUE(IsPlatform::Shows(IsPlatform::Platform::MobileNWeb, false));
}

TEST(UiMasks, TheOrientationMaskFollowsEveryResize) {
    engine::World world;
    auto* go = engine::GameObject::Create("Landscape");
    // Switched off while the mask is added and set up, so that it first acts on SetActive(true),
    // when both its orientation and the window size are in place.
    go->SetActive(false);
    auto* child = engine::GameObject::Create("Wide", go->transform);
    go->AddComponent<ScreenOrientationMask>()->screenOrientation = ScreenOrientationMask::Orientation::Landscape;
    engine::Screen::SetResolution(540, 960);
    go->SetActive(true);
    // 540 is less than 960, so this is portrait. The mask hides the children and not its own
    // object, which has to stay active to answer later resizes.
    EXPECT_FALSE(child->activeSelf());
    engine::Screen::SetResolution(1280, 720);
    // The mask looks at the screen size again when this event is raised.
    UIAssistant::onScreenResize.Invoke();
    EXPECT_TRUE(child->activeSelf());
    engine::Screen::SetResolution(800, 800);
    UIAssistant::onScreenResize.Invoke();
    EXPECT_FALSE(child->activeSelf()) << "a square window is portrait";
    // Landscape needs a width greater than the height; equal sides fall to portrait, so exactly
    // one of the two orientations shows at any size.
    EXPECT_TRUE(ScreenOrientationMask::Shows(ScreenOrientationMask::Orientation::Portrait, 800, 800));
}

TEST(UiMasks, TheFrameCounterAveragesOverItsIntervalAndTheDecorationSways) {
    engine::World world;
    auto* go = engine::GameObject::Create("FPS");
    auto* text = go->AddComponent<engine::Text>();
    go->AddComponent<FPSCounter>()->UpdateInterval = 0.5f;
    // Forty steps of 1/40 s make one second, or two full intervals; 20 frames in 0.5 s give 40,
    // written with two decimals.
    for (int i = 0; i < 40; ++i) world.Step(1.f / 40.f);
    EXPECT_EQ(text->text, "FPS: 40.00");

    auto* deco = engine::GameObject::Create("Deco");
    deco->transform->localScale = engine::Vector3(2.f);
    auto* sway = deco->AddComponent<LinearAnimatior>();
    sway->sizeX = sway->rotZ = true;
    sway->sizeXfreq = 3.14159265f;
    sway->sizeXampl = 0.5f;
    sway->rotZvelocity = 10.f;
    // The time is passed in directly, so the result does not depend on the world's clock.
    sway->Apply(0.5f);
    // The sway is added to the starting scale: 2 + 0.5 x sin(3.14159 x 0.5) = 2.5. Multiplying
    // instead would give 3.
    EXPECT_NEAR(deco->transform->localScale.x, 2.5f, 1e-4f);
    EXPECT_FLOAT_EQ(deco->transform->localScale.y, 2.f) << "channels left off stay";
    // Rotation grows steadily with time: 10 degrees a second x 0.5 s = 5.
    EXPECT_NEAR(deco->transform->localEulerAngles.z, 5.f, 1e-4f);
}

}  // namespace
}  // namespace Korvane
