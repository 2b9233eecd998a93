/*
 * Checks the templates a built game scene offers: fetching one by name yields a finished piece or
 * object, and an unknown name yields null. The fixture builds a whole game into a fresh world, so
 * those tests reach the session and the content store through their static main pointers. The last
 * two tests need no world; they feed a look table and a template list directly, to pin down how
 * damaged data and repeated names are handled.
 */
#include "scene/Templates.h"
#include "support/TestJson.h"

#include <gtest/gtest.h>

#include <fstream>

#include "board/Chip.h"
#include "board/ContentAssistant.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "scene/BuildGame.h"
#include "scene/TemplateLooks.h"
#include "session/SessionAssistant.h"
#include "support/ScopedDataDir.h"

using namespace Korvane;

namespace {

class SceneTemplates : public ::testing::Test {
  protected:
    ScopedDataDir data;  // before the world, so the world goes first
    engine::World world;
    scene::Game game;
    void SetUp() override {
        game = scene::BuildGame(world);
    }
};

}  // namespace

TEST_F(SceneTemplates, EveryCatalogueEntryMakesItsPieceKind) {
    ASSERT_NE(ContentAssistant::main, nullptr);
    const auto& infos = SessionAssistant::main->chipInfos;
    for (const char* name : {"SimpleChip", "SimpleBomb", "HLineBomb", "VLineBomb", "CrossBomb", "ColorBomb",
                             "UltraColorBomb", "Ladybird", "Sugar", "Stone", "BunnyChip"}) {
        const ChipInfo* info = SessionAssistant::main->FindChipInfo(name);
        ASSERT_NE(info, nullptr) << name;
        std::vector<std::string> templates;
        // A coloured entry has one template per colour, named by content name plus colour; the
        // others have a single template under the plain content name.
        if (info->color) {
            for (const auto& colour : Chip::chipTypes) templates.push_back(info->contentName + colour);
        } else {
            templates.push_back(info->contentName);
        }
        for (size_t i = 0; i < templates.size(); ++i) {
            Chip* chip = ContentAssistant::main->GetItem<Chip>(templates[i]);
            ASSERT_NE(chip, nullptr) << templates[i];
            EXPECT_EQ(chip->chipType, name) << templates[i];
            EXPECT_NE(chip->GetLogic(), nullptr);
            EXPECT_EQ(chip->gameObject->name, templates[i]);
            if (info->color) {
                // The names were pushed in the order of Chip::chipTypes, so the position in the
                // list is also the colour id the piece must carry.
                EXPECT_EQ(chip->id, static_cast<int>(i)) << templates[i];
            }
        }
    }
    // Eleven is the number of names in the loop above, so the catalogue may grow but not shrink
    // below them.
    EXPECT_GE(infos.size(), 11u);
    EXPECT_TRUE(ContentAssistant::main->GetItem<Chip>("UltraColorBomb")->IsUniversalColor());
    EXPECT_TRUE(ContentAssistant::main->GetItem<Chip>("Stone")->IsUncolored());
}

TEST_F(SceneTemplates, TheStoreAnswersByNameAndNothingForUnknownNames) {
    ContentAssistant& c = *ContentAssistant::main;
    EXPECT_EQ(c.GetItem("NoSuchTemplate"), nullptr);
    EXPECT_EQ(c.GetItem<Chip>("NoSuchTemplate"), nullptr);
    EXPECT_EQ(c.GetItem<Chip>("Wall"), nullptr);  // no piece on a wall
    EXPECT_EQ(c.GetPrefab("NoSuchTemplate"), nullptr);
    ASSERT_NE(c.GetPrefab("SlotEmpty0"), nullptr);
    // Made items hang under this stack object, which must itself be a child of the store.
    ASSERT_TRUE(c.stack);
    EXPECT_EQ(c.stack->transform->parent(), c.transform());

    engine::GameObject* w = c.GetItem("Warp", {1.f, 2.f, 0.f}, {0.f, 0.f, 90.f});
    ASSERT_NE(w, nullptr);
    // zObj refers to the item made last. It is compared before the next request, which makes
    // another object.
    EXPECT_EQ(c.zObj.get(), w);
    EXPECT_EQ(w->transform->position(), engine::Vector3(1.f, 2.f, 0.f));
    EXPECT_FLOAT_EQ(w->transform->eulerAngles().z, 90.f);
    EXPECT_EQ(w->GetComponent<engine::SpriteRenderer>()->sprite, "warp");
    // Each request is a new copy.
    EXPECT_NE(c.GetItem("Warp"), w);
}

TEST(SceneTemplateLooks, DamagedLooksAreLoggedAndLookPlain) {
    scene::TemplateLooks looks;
    engine::LogCapture log;
    EXPECT_FALSE(looks.LoadFromFile("/no/such/templates.json"));
    EXPECT_TRUE(log.Contains("templates"));
    // Two kinds of damage: A is a number where an object belongs and is dropped whole, while B
    // only loses the clip whose length is text.
    looks.LoadFromJson(Korvane::test::Json(R"({
        "A": 3,
        "B": { "sprite": "b_{color}", "colored": true, "clips": { "death": 0.4, "bad": "long" } }
    })"));
    EXPECT_FALSE(looks.Has("A"));
    EXPECT_TRUE(log.Contains("'A'"));
    EXPECT_TRUE(log.Contains("bad"));
    const auto& b = looks.Get("B");
    ASSERT_EQ(b.clips.size(), 1u);
    EXPECT_EQ(b.clips[0].name, "death");
    // The {color} mark in the sprite name is filled in from the colour id, so b_{color} with id 4
    // becomes b_blue.
    EXPECT_EQ(scene::TemplateLooks::SpriteFor(b, 4), "b_blue");
    // An unknown name still gives a usable plain look, with an empty sprite and scale 1, so
    // callers need no null check.
    EXPECT_EQ(looks.Get("Missing").sprite, "");
    EXPECT_FLOAT_EQ(looks.Get("Missing").scale, 1.f);
}

TEST(SceneTemplateList, ALaterTemplateOfTheSameNameReplacesTheEarlier) {
    scene::TemplateList list;
    int which = 0;
    // The builders return null because only the side effect counts: which tells whose builder ran,
    // and stays 0 until build is called.
    scene::AddTemplate(list, "X", [&] {
        which = 1;
        return static_cast<engine::GameObject*>(nullptr);
    });
    scene::AddTemplate(list, "X", [&] {
        which = 2;
        return static_cast<engine::GameObject*>(nullptr);
    });
    ASSERT_EQ(list.size(), 1u);
    list[0].item.build();
    EXPECT_EQ(which, 2);
}
