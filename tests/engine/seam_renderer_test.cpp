// What a back end draws and in which order: sorting layers by name, sorting order, depth and
// creation; only enabled renderers on active objects; lines in local or world space.
#include "SeamTest.h"
#include "engine/LineRenderer.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/SortingLayer.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "engine/TrailRenderer.h"

using namespace engine;
using seamtest::SeamTest;

namespace {

// Gives each test five named layers and a way to make sprites in them. The draw order expected in
// the tests rests on the order of this list.
class RendererTest : public SeamTest {
  protected:
    // The layers are listed from back to front, so "Default" is drawn first and "UI" last.
    void SetUp() override { SortingLayer::SetLayers({"Default", "Slot", "Chips", "Foreground", "UI"}); }
    // A larger z is further away and is drawn earlier among sprites of the same layer and order.
    SpriteRenderer* Sprite(const std::string& name, const std::string& layer, int order, float z = 0.f) {
        auto* go = Make(name);
        go->transform->localPosition.z = z;
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sortingLayerName = layer;
        sr->sortingOrder = order;
        return sr;
    }
};

using seam_renderer = RendererTest;

// The keys are compared in turn, and a later one counts only when the earlier ones are equal. The
// layer outweighs the order: `slot` with 100 comes first and `ui` with -5 last. Within "Chips",
// `chipFar` is made last but goes first among those of order 0 for its depth, and `chipA` precedes
// `chipB` only because it was made earlier.
TEST_F(seam_renderer, DrawListOrdersByLayerOrderDepthThenCreation) {
    SpriteRenderer* ui = Sprite("ui", "UI", -5);
    SpriteRenderer* chipHigh = Sprite("chipHigh", "Chips", 20);
    SpriteRenderer* chipA = Sprite("chipA", "Chips", 0);
    SpriteRenderer* chipB = Sprite("chipB", "Chips", 0);
    SpriteRenderer* chipFar = Sprite("chipFar", "Chips", 0, 1.f);
    SpriteRenderer* slot = Sprite("slot", "Slot", 100);
    auto* line = Make("line")->AddComponent<LineRenderer>();
    line->sortingLayerName = "Foreground";
    SpriteRenderer* hidden = Sprite("hidden", "Default", 0);
    hidden->SetEnabled(false);
    SpriteRenderer* inactive = Sprite("inactive", "Default", 0);
    inactive->gameObject->SetActive(false);

    const std::vector<Renderer*> expected{slot, chipFar, chipA, chipB, chipHigh, line, ui};
    EXPECT_EQ(Renderer::DrawList(), expected);
    // All() also counts the disabled renderer and the one on an inactive object, so it gives nine
    // where the draw list has seven.
    EXPECT_EQ(Renderer::All().size(), 9u);

    // Moving a piece to another layer re-sorts it.
    chipA->sortingLayerName = "UI";
    // In "UI" its order of 10 beats the -5 of `ui`, so it must now be drawn last.
    chipA->sortingOrder = 10;
    EXPECT_EQ(Renderer::DrawList().back(), chipA);
}

// `odd` has order 0 and `def` order 1, so treating the unknown name as "Default" puts `odd` first
// and both before the "Slot" sprite.
TEST_F(seam_renderer, UnknownLayerDrawsAsDefaultAndIsLoggedOnce) {
    LogCapture log;
    SpriteRenderer* odd = Sprite("odd", "Nowhere", 0);
    SpriteRenderer* slot = Sprite("slot", "Slot", 0);
    SpriteRenderer* def = Sprite("def", "Default", 1);
    EXPECT_EQ(Renderer::DrawList(), (std::vector<Renderer*>{odd, def, slot}));
    // Asks for the list again with the name still unknown; this must not log it a second time.
    Renderer::DrawList();
    int lines = 0;
    // Adds one for each logged line that contains the name.
    for (const auto& l : log.Lines()) lines += l.find("Nowhere") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// An ID stays with its name when the table is replaced, while the layer value is the place in the
// current table. "Default" has ID 0.
TEST_F(seam_renderer, SortingLayerTableKeepsIdsAndDefault) {
    const int chips = SortingLayer::NameToID("Chips");
    EXPECT_NE(chips, 0);
    EXPECT_EQ(SortingLayer::NameToID("Default"), 0);
    EXPECT_EQ(SortingLayer::GetLayerValueFromName("Chips"), 2);
    SortingLayer::SetLayers({"UI", "Chips", "Chips"});  // no Default, one name twice
    // "Default" is put in front and the second "Chips" is dropped, leaving Default, UI, Chips.
    // "Chips" is at place 2 both before and after, though different layers surround it.
    ASSERT_EQ(SortingLayer::layers().size(), 3u);
    EXPECT_EQ(SortingLayer::layers()[0].name, "Default");
    EXPECT_EQ(SortingLayer::NameToID("Chips"), chips);
    EXPECT_EQ(SortingLayer::GetLayerValueFromName("Chips"), 2);
    EXPECT_EQ(SortingLayer::IDToName(chips), "Chips");
    // "Slot" is gone from the table. Either answer passes: the name gives ID 0, or it gives an ID
    // that is no longer valid.
    EXPECT_FALSE(SortingLayer::IsValid(SortingLayer::NameToID("Slot")) &&
                 SortingLayer::NameToID("Slot") != 0);
    auto* sr = Make("s")->AddComponent<SpriteRenderer>();
    // Setting the layer by ID must show in the name, which is the field the other tests write
    // directly.
    sr->SetSortingLayerID(chips);
    EXPECT_EQ(sr->sortingLayerName, "Chips");
    world.reset();  // a new world starts with Default only
    EXPECT_EQ(SortingLayer::layers().size(), 1u);
    // Gives the fixture a world again after the reset above.
    world = std::make_unique<World>();
}

// Three points have the indices 0 to 2, so writing index 3 must neither grow the line nor fail.
TEST_F(seam_renderer, LinePointsWidthsAndColours) {
    auto* go = Make("lightning");
    go->transform->localPosition = Vector3(1, 2, 0);
    auto* line = go->AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    line->SetPosition(1, {1, 1, 0});
    line->SetPosition(2, {2, 0, 0});
    line->SetPosition(3, {9, 9, 9});  // out of range: ignored
    EXPECT_EQ(line->positionCount(), 3);
    // In world space the points are taken as they are, and the object's own position (1, 2, 0)
    // does not count.
    EXPECT_EQ(line->WorldPosition(1), Vector3(1, 1, 0));
    line->useWorldSpace = false;
    // In local space the object's position is added: (1, 1, 0) + (1, 2, 0).
    EXPECT_EQ(line->WorldPosition(1), Vector3(2, 3, 0));
    line->startWidth = 0.2f;
    line->endWidth = 0.f;
    line->widthMultiplier = 2.f;
    // A quarter of the way from 0.2 to 0 is 0.15, and the multiplier doubles it.
    EXPECT_FLOAT_EQ(line->WidthAt(0.25f), 0.3f);
    line->startColor = Color::white();
    line->endColor = Color::clear();
    EXPECT_FLOAT_EQ(line->ColorAt(0.5f).a, 0.5f);
    // A place beyond the end is held at the end colour; carrying the blend on to 2 would give an
    // alpha of -1.
    EXPECT_FLOAT_EQ(line->ColorAt(2.f).a, 0.f);
}

// Only known tags are removed, with or without their closing half. A lone "<" and an unknown tag
// such as "<c>" are ordinary text and stay.
TEST(seam_text, RichTextTagsAreStrippedForPlainText) {
    EXPECT_EQ(Text::StripRichText("<b>Level</b> <color=#ff0000>12</color> <size=40>!</size>"), "Level 12 !");
    EXPECT_EQ(Text::StripRichText("a < b and <c> stays"), "a < b and <c> stays");
    EXPECT_EQ(Text::StripRichText("<i>open"), "open");
    // The middle pair, 80 in hexadecimal, is 128 of 255. Five digits or letters outside the
    // hexadecimal range give no colour.
    EXPECT_EQ(Color::FromHex("#FF8000")->g, 128.f / 255.f);
    EXPECT_FALSE(Color::FromHex("#12345"));
    EXPECT_FALSE(Color::FromHex("zz0000"));
}

}  // namespace

namespace {

// The distance is measured from the last point dropped, not from the last frame. At 0.3 the object
// has moved only 0.2 since the step before, yet it is 0.3 from the point at the origin and so past
// the minimum of 0.25.
TEST_F(seam_renderer, TrailDropsPointsAsItMovesAndForgetsThemAfterItsTime) {
    auto* go = Make("bubble");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.25f;
    trail->autodestruct = true;
    // Lets the test see that the object is gone; `go` and `trail` must not be used after that.
    const Ref<GameObject> obj(go);
    Step();
    ASSERT_EQ(trail->positionCount(), 1);
    go->transform->localPosition.x = 0.1f;  // too close for a new point
    Step();
    EXPECT_EQ(trail->positionCount(), 1);
    go->transform->localPosition.x = 0.3f;
    Step();
    ASSERT_EQ(trail->positionCount(), 2);
    EXPECT_EQ(trail->points().back().position, Vector3(0.3f, 0, 0));
    // With no new points coming in, the trail can run empty, and autodestruct then removes the
    // whole object.
    trail->emitting = false;
    Step(31);  // both points older than half a second
    EXPECT_FALSE(obj);
}

// The mesh is made before `chip` but drawn after it: one list orders all kinds of renderer by the
// same keys.
TEST_F(seam_renderer, MeshRenderersSortWithTheRest) {
    SpriteRenderer* slot = Sprite("slot", "Slot", 0);
    auto* mesh = Make("ladybird")->AddComponent<MeshRenderer>();
    mesh->sortingLayerName = "Foreground";
    SpriteRenderer* chip = Sprite("chip", "Chips", 0);
    EXPECT_EQ(Renderer::DrawList(), (std::vector<Renderer*>{slot, chip, mesh}));
}

}  // namespace
