// The small interface components as page data names them: values that read set the component,
// values that do not are logged and leave its default; and how a gradient's offset moves its blend.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "scene/HudBuilder.h"
#include "services/Gradient.h"
#include "services/UIMasks.h"

namespace Korvane {
namespace {

using nlohmann::json;

// GoogleTest builds a new fixture for each test, so each starts with its own world and no objects
// from the one before.
class UiComponentsData : public ::testing::Test {
  protected:
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    // A node with one named component and a child "Group", built as pages build theirs.
    engine::GameObject* Build(const json& component) {
        // The child is there to be referred to: a component's data can give the name "Group" and
        // have it resolved to this object, as the SocialButton case does.
        return scene::BuildHudNode(json{{"name", "Node"},
                                        {"size", {100, 100}},
                                        {"children", json::array({{{"name", "Group"}}})},
                                        {"components", json::array({component})}},
                                   nullptr, json::object());
    }
};

TEST_F(UiComponentsData, ValuesThatDoNotReadAreLoggedAndTheDefaultsKept) {
    struct Case {
        json component;
        const char* logged;  // empty: nothing wrong
        // Looks the component up itself and answers false when it is missing, so a type that was
        // not built fails the case instead of crashing it.
        std::function<bool(engine::GameObject*)> holds;
    };
    const Case cases[] = {
        {{{"type", "Gradient"}, {"GradientType", "Horizontal"}, {"Offset", 0.3}, {"StartColor", "#ff0000"}},
         "",
         [](engine::GameObject* go) {
             auto* g = go->GetComponent<Gradient>();
             // Exact comparison is sound here: the JSON number 0.3 is a double, and narrowing it
             // to float gives the same value as 0.3f.
             return g && g->GradientType == Gradient::Type::Horizontal && g->Offset == 0.3f &&
                    g->StartColor.r == 1.f && g->StartColor.g == 0.f;
         }},
        {{{"type", "Gradient"}, {"GradientType", "Diagonal"}, {"StartColor", "red"}},
         "Diagonal",
         [](engine::GameObject* go) {
             // Both values are unreadable. The type stays Vertical, and a green share of 1 shows
             // that "red" was not taken as a colour, since pure red would have made it 0.
             auto* g = go->GetComponent<Gradient>();
             return g && g->GradientType == Gradient::Type::Vertical && g->StartColor.g == 1.f;
         }},
        {{{"type", "HardMask"}, {"visibleMask", "Brutal"}},
         "Brutal",
         [](engine::GameObject* go) {
             auto* m = go->GetComponent<HardMask>();
             return m && m->visibleMask == Difficults::Normal;
         }},
        {{{"type", "ModeMask"}, {"visibleMask", {"Boss", "Nothing", 16}}},
         "Nothing",
         [](engine::GameObject* go) {
             // A list is read entry by entry: "Boss" becomes its enum number, the plain number 16
             // is kept as it is, and "Nothing" is left out without spoiling the other two.
             auto* m = go->GetComponent<ModeMask>();
             return m && m->visibleMask == std::vector<int>{static_cast<int>(FieldTarget::Boss), 16};
         }},
        {{{"type", "UIDisableAchievement"}, {"AchId", "sillypack"}},
         "sillypack",
         [](engine::GameObject* go) {
             // An unknown name leaves the field at starterpack, so the component still refers to a
             // valid achievement.
             auto* u = go->GetComponent<UIDisableAchievement>();
             return u && u->AchId == AchievementType::starterpack;
         }},
        {{{"type", "ScreenOrientationMask"}, {"screenOrientation", "Sideways"}},
         "Sideways",
         [](engine::GameObject* go) {
             auto* m = go->GetComponent<ScreenOrientationMask>();
             return m && m->screenOrientation == ScreenOrientationMask::Orientation::Portrait;
         }},
        {{{"type", "SocialButton"}, {"fbGroup", "Group"}, {"GuestGroup", "Elsewhere"}},
         "Elsewhere",
         [](engine::GameObject* go) {
             // References are looked up by object name one at a time: "Group" is found, while
             // "Elsewhere" matches nothing and stays null without disturbing the first.
             auto* s = go->GetComponent<SocialButton>();
             return s && s->fbGroup && !s->GuestGroup;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component.dump());
        // Must exist before Build, because unreadable values are logged while the node is being
        // made. A new one per case keeps earlier lines out of the check.
        engine::LogCapture log;
        engine::GameObject* go = Build(c.component);
        // An assertion, so that the test stops here and does not hand a null object to `holds`.
        ASSERT_NE(go, nullptr);
        EXPECT_TRUE(c.holds(go));
        // The first character is the terminator when the text is empty, which selects the stricter
        // branch: no line at all may be logged. There front() is evaluated only when the
        // expectation fails, that is when a line exists.
        if (*c.logged)
            EXPECT_TRUE(log.Contains(c.logged));
        else
            EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    }
}

TEST_F(UiComponentsData, AGradientsOffsetMovesWhereItsBlendStartsOrEnds) {
    struct Case {
        Gradient::Type type;
        float offset;
        engine::Vector2 at;
        float end;  // share of the end colour there
    };
    // Black to white, so the red channel of the result is directly the share of the end colour.
    Gradient g;
    g.StartColor = engine::Color(0.f, 0.f, 0.f, 1.f);
    g.EndColor = engine::Color(1.f, 1.f, 1.f, 1.f);
    // Vertical runs downwards from y 1, so y 0.25 gives 0.75; Horizontal runs from x 0 to the
    // right. A positive offset brings the end nearer: with 0.25 the blend is complete at x 0.75,
    // and 0.375 / 0.75 = 0.5. A negative one delays the start: with -0.25 it begins at x 0.25, and
    // (0.625 - 0.25) / 0.75 = 0.5. An offset far beyond the range, such as 5, gives the plain end
    // colour.
    for (const Case c : {Case{Gradient::Type::Vertical, 0.f, {0.5f, 1.f}, 0.f},
                         Case{Gradient::Type::Vertical, 0.f, {0.5f, 0.f}, 1.f},
                         Case{Gradient::Type::Vertical, 0.f, {0.f, 0.25f}, 0.75f},
                         Case{Gradient::Type::Horizontal, 0.f, {0.25f, 0.9f}, 0.25f},
                         Case{Gradient::Type::Horizontal, 0.25f, {0.75f, 0.f}, 1.f},
                         Case{Gradient::Type::Horizontal, 0.25f, {0.375f, 0.f}, 0.5f},
                         Case{Gradient::Type::Horizontal, -0.25f, {0.25f, 0.f}, 0.f},
                         Case{Gradient::Type::Horizontal, -0.25f, {0.625f, 0.f}, 0.5f},
                         Case{Gradient::Type::Horizontal, 5.f, {0.5f, 0.f}, 1.f}}) {
        SCOPED_TRACE(::testing::Message() << "offset " << c.offset << " at " << c.at.x << ", " << c.at.y);
        g.GradientType = c.type;
        g.Offset = c.offset;
        EXPECT_NEAR(g.Evaluate(c.at).r, c.end, 1e-4f);
    }
    // Multiplied into the picture's own colour.
    g.Offset = 0.f;
    // The type is still Horizontal from the last case, so x 1 yields the end colour. That is 1 in
    // every channel, and the product leaves the picture's 0.5 red and 0.5 alpha as they were.
    const engine::Color tinted = g.ModifyColor(engine::Color(0.5f, 1.f, 1.f, 0.5f), {1.f, 0.f});
    EXPECT_FLOAT_EQ(tinted.r, 0.5f);
    EXPECT_FLOAT_EQ(tinted.a, 0.5f);
}

}  // namespace
}  // namespace Korvane
