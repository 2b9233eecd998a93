/*
 * Builds small interface trees from JSON under a bare root object and checks the names, geometry,
 * components and log lines that result. Each test hands its JSON to one of the scene builders,
 * then reads the tree back through Find and GetComponent. The first test feeds well-formed input
 * with a prefab. The other two feed input that is wrong in part or as a whole, where the log has
 * to name the bad value and the call still has to return.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "scene/HudBuilder.h"
#include "session/TargetMission.h"
#include "support/TestJson.h"

using namespace Korvane;
using nlohmann::json;

namespace {

class HudBuilder : public ::testing::Test {
  protected:
    // Declared before root because members are constructed in order of declaration: the world
    // already stands when root's initialiser creates an object.
    engine::World world;
    engine::GameObject* root = engine::GameObject::Create("Root");
};

}  // namespace

TEST_F(HudBuilder, PrefabsTakeTheirParametersAsValuesAndKeepTheInstancesAdditions) {
    // The placeholders stand inside quotes, yet id and update have to arrive as the number 4 and
    // the boolean false, not as text.
    const json prefabs = Korvane::test::Json(R"({
      "Item": {"name": "Item", "size": [152, 152],
               "children": [{"name": "Icon", "image": {"sprite": "{icon}"}}],
               "components": [{"type": "TargetMission", "target": "{target}", "id": "{id}", "update": "{update}"}]}
    })");
    const json node = Korvane::test::Json(R"({"prefab": "Item", "name": "TargetBlue", "pos": [10, 20],
      "params": {"icon": "chip_blue", "target": "Color", "id": 4, "update": false},
      "children": [{"name": "Extra", "text": {"text": "x"}}]})");
    engine::GameObject* go = scene::BuildHudNode(node, root, prefabs);
    ASSERT_TRUE(go);
    EXPECT_EQ(go->name, "TargetBlue");
    EXPECT_EQ(engine::RectTransform::Of(go)->anchoredPosition(), engine::Vector2(10.f, 20.f));
    EXPECT_EQ(engine::RectTransform::Of(go)->sizeDelta, engine::Vector2(152.f, 152.f));
    // Icon comes from the prefab and Extra from the instance, so the instance's children add to
    // the prefab's list instead of replacing it.
    EXPECT_EQ(go->transform->Find("Icon")->gameObject->GetComponent<engine::Image>()->sprite, "chip_blue");
    EXPECT_TRUE(go->transform->Find("Extra"));
    auto* m = go->GetComponent<TargetMission>();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->target, FieldTarget::Color);
    EXPECT_EQ(m->id, 4);
    EXPECT_FALSE(m->update);
}

TEST_F(HudBuilder, DamagedEntriesAreLoggedAndSkippedAndTheRestIsBuilt) {
    // Has to exist before the build, since the checks below search it for what the builder
    // reports.
    engine::LogCapture log;
    const json node = Korvane::test::Json(R"({"name": "Panel", "anchor": [0, 1], "size": "big",
      "image": {"sprite": "panel", "type": "Wobbly", "color": "pink"},
      "button": "launch_rockets",
      "components": [{"type": "NoSuchThing"}, {"type": "TargetMission", "target": "Sprinkles", "id": "two"}],
      "children": [17, {"prefab": "Missing", "name": "Kid", "text": {"text": "hi", "align": "Sideways"}}]})");
    engine::GameObject* go = scene::BuildHudNode(node, root);
    ASSERT_TRUE(go);
    EXPECT_TRUE(log.Contains("anchor"));
    EXPECT_TRUE(log.Contains("size"));
    EXPECT_TRUE(log.Contains("Wobbly"));
    EXPECT_TRUE(log.Contains("pink"));
    EXPECT_TRUE(log.Contains("launch_rockets"));
    EXPECT_TRUE(log.Contains("NoSuchThing"));
    EXPECT_TRUE(log.Contains("Sprinkles"));
    EXPECT_TRUE(log.Contains("Missing"));
    EXPECT_TRUE(log.Contains("Sideways"));
    // Defaults in place of what did not read.
    EXPECT_EQ(go->GetComponent<engine::Image>()->type, engine::ImageType::Simple);
    // The unknown name in the button entry is reported, but the component is added all the same.
    EXPECT_TRUE(go->GetComponent<engine::Button>());
    auto* m = go->GetComponent<TargetMission>();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->target, FieldTarget::None);
    // The text "two" does not read as a number, so id ends as -1.
    EXPECT_EQ(m->id, -1);
    engine::Transform* kid = go->transform->Find("Kid");
    // A missing prefab does not cost the child its own entries: name and text still apply, and
    // only the alignment falls back.
    ASSERT_TRUE(kid);
    EXPECT_EQ(kid->gameObject->GetComponent<engine::Text>()->text, "hi");
    EXPECT_EQ(kid->gameObject->GetComponent<engine::Text>()->alignment, engine::TextAnchor::MiddleCenter);
}

TEST_F(HudBuilder, AnInterfaceThatIsNotAnObjectOrNamesNoPanelLeavesThePagesBare) {
    engine::LogCapture log;
    scene::BuildHud(json::array({1, 2}), root);
    EXPECT_TRUE(log.Contains("not an object"));
    // The root has no children here, so no panel name could match.
    scene::BuildHud(Korvane::test::Json(R"({"panels": {"Nowhere": [{"name": "X"}]}})"), root);
    EXPECT_TRUE(log.Contains("Nowhere"));
    EXPECT_FALSE(root->transform->Find("X"));
    scene::BuildHudFromFile("/no/such/hud.json", root);
    EXPECT_TRUE(log.Contains("/no/such/hud.json"));
}
