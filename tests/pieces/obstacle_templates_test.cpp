// The obstacle templates: every picture they name exists, damaged looks fall back to plain
// obstacles that still work, and every demo level builds the obstacles it names.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "board/ContentAssistant.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "pieces/Block.h"
#include "pieces/Candle.h"
#include "pieces/Glass.h"
#include "pieces/Jam.h"
#include "pieces/KeyBox.h"
#include "pieces/Weed.h"
#include "pieces/obstacle_support.h"
#include "scene/ObstacleTemplates.h"
#include "support/TestJson.h"

namespace Korvane::obstacles {
namespace {

// Obstacle templates are checked from three sides: the pictures they name, the looks they are
// built from, and the demo levels that use them. Templates come out of the catalogue in
// `ContentAssistant::main`, and `StartBoard` or `StartLevel` then builds obstacles on a board. The
// damaged looks test changes that shared catalogue, so it has to add its templates and call
// `Initialize` before it starts a board. Where a message is expected or forbidden, the log capture
// is created before the call that could write it.
const char* const kTemplates[] = {"Block",  "Weed",     "Chocolate",     "Bag",   "KeyBox",
                                  "Candle", "Thorn",    "Biscuit",       "Glass", "Jam A",
                                  "Jam B",  "Lollipop", "fx_blocker_ice"};

class ObstacleTemplateTest : public ObstacleTest {};

TEST_F(ObstacleTemplateTest, EveryPictureTheObstaclesNameIsInTheAssets) {
    const std::filesystem::path sprites = std::filesystem::path(ZF_DEFAULT_ASSETS_DIR) / "sprites";
    for (const char* name : kTemplates) {
        engine::GameObject* go = ContentAssistant::main->GetItem(name);
        ASSERT_NE(go, nullptr) << name;
        std::vector<std::string> pictures;
        for (auto* r : go->GetComponentsInChildren<engine::SpriteRenderer>(true))
            pictures.push_back(r->sprite);
        // A crate's `sprs` holds the names of its level pictures, which its renderers need not be
        // showing now, so they are added to the list.
        if (Block* b = go->GetComponent<Block>())
            pictures.insert(pictures.end(), b->sprs.begin(), b->sprs.end());
        // The ice effect may come without pictures; those it does have are still looked up below.
        if (std::string(name) != "fx_blocker_ice") {
            EXPECT_FALSE(pictures.empty()) << name;
        }
        for (const std::string& p : pictures)
            EXPECT_TRUE(std::filesystem::exists(sprites / (p + ".svg"))) << name << ": " << p;
    }
    // The crate has one picture per level, the biscuit one per layer.
    EXPECT_EQ(ContentAssistant::main->GetItem<Block>("Block")->sprs.size(), 4u);
    // Four is also the highest level a biscuit is built with: one drawn at level 6 starts at 4.
    EXPECT_EQ(
        ContentAssistant::main->GetItem("Biscuit")->GetComponentsInChildren<engine::SpriteRenderer>().size(),
        4u);
}

TEST_F(ObstacleTemplateTest, DamagedLooksAreLoggedAndTheObstaclesStillWork) {
    engine::LogCapture log;
    scene::ObstacleLooks looks;
    // Each entry is broken in its own way: wrong types for single fields of the weed, a list where
    // the key box needs an object, and a plain string for the crate's levels. The good `produce`
    // clip beside the bad `death` clip shows that one bad field does not take its neighbours with
    // it.
    looks.LoadFromJson(Korvane::test::Json(R"({
        "Weed": { "sprite": 7, "scale": "big", "animations": { "death": "long", "produce": [0.4, "grow"] } },
        "KeyBox": [1, 2],
        "Block": { "levels": "block_0" }
    })"));
    EXPECT_TRUE(log.Contains("'sprite' of 'Weed'"));
    EXPECT_TRUE(log.Contains("'scale' of 'Weed'"));
    EXPECT_TRUE(log.Contains("clip 'death' of 'Weed'"));
    EXPECT_TRUE(log.Contains("entry 'KeyBox'"));
    EXPECT_TRUE(log.Contains("'levels' of 'Block'"));
    // An unreadable scale falls back to 1.
    EXPECT_EQ(looks.Get("Weed").scale, 1.f);
    EXPECT_EQ(looks.Get("Weed").animations.count("produce"), 1u);
    // An entry that is no object at all is dropped whole, while the weed keeps its entry and loses
    // only the bad fields.
    EXPECT_FALSE(looks.Has("KeyBox"));

    // Templates from these looks (in place of the game's) still make working obstacles.
    ContentAssistant* content = ContentAssistant::main;
    scene::AddObstacleTemplates(content->cItems, looks);
    // Has to follow the change to `cItems` and come before the lookups and the board below.
    content->Initialize();
    EXPECT_EQ(content->GetItem("Weed")->GetComponentInChildren<engine::SpriteRenderer>()->sprite, "");
    ASSERT_TRUE(StartBoard({"- @Weed @KeyBox @Block2"}));
    ASSERT_NE(BlockAt<Weed>(1, 0), nullptr);
    ASSERT_NE(BlockAt<KeyBox>(2, 0), nullptr);
    ASSERT_NE(BlockAt<Block>(3, 0), nullptr);
    ++session()->eventCount;
    // The key box is hit as well, but nothing is asked of it afterwards.
    for (int x = 1; x <= 3; ++x) FieldAssistant::main->BlockCrush({x, 0}, false, true);
    StepSeconds(1.f);
    EXPECT_EQ(BlockAt<Weed>(1, 0), nullptr);
    // One hit takes the crate from level 2 to 1, even though its level pictures could not be read.
    EXPECT_EQ(BlockAt<Block>(3, 0)->level, 1);
}

TEST_F(ObstacleTemplateTest, AMissingLooksFileIsLoggedAndChangesNothingElse) {
    engine::LogCapture log;
    scene::ObstacleLooks looks;
    EXPECT_FALSE(looks.LoadFromFile("/nonexistent/obstacles.json"));
    EXPECT_TRUE(log.Contains("cannot open /nonexistent/obstacles.json"));
    EXPECT_FALSE(looks.Has("Block"));
}

// Every demo level of an obstacle family builds its obstacles, and its goal counts them.
struct DemoCase {
    // Bare file name; the test puts `levels/` in front of it.
    const char* file;
    // A pointer to member, so that one test body can read a different session counter for each
    // level.
    int SessionAssistant::*counter;
};

class ObstacleDemoLevelTest : public ObstacleTest, public ::testing::WithParamInterface<DemoCase> {};

TEST_P(ObstacleDemoLevelTest, TheDemoLevelStartsWithItsGoalOpen) {
    engine::LogCapture log;
    ASSERT_TRUE(StartLevel(std::string("levels/") + GetParam().file));
    // The counters are read once the session has run for a moment, not straight after the start.
    StepSeconds(0.4f);
    EXPECT_GT(session()->*GetParam().counter, 0) << GetParam().file;
    // A positive counter alone could hide another obstacle on the board that was skipped for want
    // of a template.
    EXPECT_FALSE(log.Contains("no template")) << GetParam().file;
}

// Most rows use the counter of their own kind. The key box level is measured by its lollipops, and
// the jam level by the cells still to paint, so above zero means open there too.
INSTANTIATE_TEST_SUITE_P(
    Obstacle, ObstacleDemoLevelTest,
    ::testing::Values(DemoCase{"obstacle_crates.json", &SessionAssistant::blockCountTotal},
                      DemoCase{"obstacle_weeds.json", &SessionAssistant::weedCountTotal},
                      DemoCase{"obstacle_chocolate.json", &SessionAssistant::chocolateCountTotal},
                      DemoCase{"obstacle_bags.json", &SessionAssistant::bagCountTotal},
                      DemoCase{"obstacle_keyboxes.json", &SessionAssistant::lollipopCountTotal},
                      DemoCase{"obstacle_candles.json", &SessionAssistant::cakeCountTotal},
                      DemoCase{"obstacle_biscuits.json", &SessionAssistant::biscuitCountTotal},
                      DemoCase{"obstacle_glass.json", &SessionAssistant::glassCountTotal},
                      DemoCase{"obstacle_jam.json", &SessionAssistant::jamCountRemain}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so the ending with its dot has
        // to go. From `obstacle_crates.json`, 20 characters, the 9 of `obstacle_` and the 5 of
        // `.json` are cut, leaving the 6 of `crates`. A file added to the list must keep this
        // prefix and ending.
        std::string n = info.param.file;
        return n.substr(9, n.size() - 9 - 5);
    });

}  // namespace
}  // namespace Korvane::obstacles
