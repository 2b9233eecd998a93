// 2D point and ray queries: layer masks, disabled and inactive colliders, which collider answers
// first, and shapes that follow their object's position, rotation and scale.
#include "SeamTest.h"
#include "engine/BoxCollider2D.h"
#include "engine/CircleCollider2D.h"
#include "engine/LayerMask.h"
#include "engine/Physics2D.h"

using namespace engine;
using seamtest::SeamTest;

namespace {

// Checks point and ray queries against small sets of colliders built in the fixture's world. Box
// places a collider on a chosen layer, the static Physics2D calls or the collider itself are asked
// about a point or ray, and the answer is compared by pointer, which also pins the order of
// results. Queries see changes to transforms, layers and enabled flags at once, with no Step in
// between; only destruction waits for the end of the frame. Layer names belong to the world, so
// they are registered again for each test.
class Physics2DTest : public SeamTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(LayerMask::SetLayerName(8, "Slot"));
        ASSERT_TRUE(LayerMask::SetLayerName(9, "Tutorial"));
    }
    // The size is the full width and height, so the default box reaches 0.5 to each side of pos
    // while it has no parent or offset.
    BoxCollider2D* Box(const std::string& name, Vector3 pos, int layer, Vector2 size = {1, 1}) {
        auto* go = Make(name);
        go->transform->localPosition = pos;
        go->layer = layer;
        auto* c = go->AddComponent<BoxCollider2D>();
        c->size = size;
        return c;
    }
};

// Suites are named after their file, so `ctest -R seam` selects them.
using seam_physics2d = Physics2DTest;

TEST_F(seam_physics2d, LayerNamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Slot"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::LayerToName(9), "Tutorial");
    // Each name sets the bit of its layer: 256 + 512 = 768.
    EXPECT_EQ(LayerMask::GetMask("Slot", "Tutorial"), (1 << 8) | (1 << 9));
    // An unknown name adds no bit, rather than shifting by the -1 that NameToLayer returns.
    EXPECT_EQ(LayerMask::GetMask("Slot", "Nope"), 1 << 8);
    // Built-in names and taken names stay.
    EXPECT_FALSE(LayerMask::SetLayerName(5, "Board"));
    EXPECT_FALSE(LayerMask::SetLayerName(10, "Slot"));
    // Layers index the bits of a 32-bit mask, so 31 is the last one.
    EXPECT_FALSE(LayerMask::SetLayerName(32, "Far"));
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");
}

TEST_F(seam_physics2d, LayerNamesAreForgottenWithTheWorld) {
    world.reset();
    EXPECT_EQ(LayerMask::NameToLayer("Slot"), -1);
    // Built-in names do not depend on a world.
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    world = std::make_unique<World>();
}

TEST_F(seam_physics2d, OverlapPointHonoursMasksEnabledAndActive) {
    BoxCollider2D* slot = Box("slot", {0, 0, 0}, 8);
    BoxCollider2D* tutorial = Box("tutorial", {0, 0, 0}, 9);
    BoxCollider2D* plain = Box("plain", {0, 0, 0}, 0);
    BoxCollider2D* ignored = Box("ignored", {0, 0, 0}, 2);
    // Inside all four unit boxes, so only the mask and the collider's state decide who answers.
    const Vector2 p(0.2f, -0.3f);

    EXPECT_EQ(Physics2D::OverlapPoint(p, LayerMask::GetMask("Slot")), slot);
    EXPECT_EQ(Physics2D::OverlapPoint(p, LayerMask::GetMask("Tutorial")), tutorial);
    EXPECT_EQ(Physics2D::OverlapPoint(p, LayerMask::GetMask("UI")), nullptr);
    // The default mask leaves out "Ignore Raycast"; all layers does not.
    EXPECT_EQ(Physics2D::OverlapPointAll(p).size(), 3u);
    EXPECT_EQ(Physics2D::OverlapPointAll(p, Physics2D::AllLayers).size(), 4u);

    slot->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint(p, LayerMask::GetMask("Slot")), nullptr);
    slot->SetEnabled(true);
    slot->gameObject->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint(p, LayerMask::GetMask("Slot")), nullptr);
    slot->gameObject->SetActive(true);
    EXPECT_EQ(Physics2D::OverlapPoint(p, LayerMask::GetMask("Slot")), slot);

    // A collider destroyed this frame still answers until the frame ends, as objects do.
    Destroy(plain->gameObject);
    // Mask 1 is the bit of layer 0, where only this box lies.
    EXPECT_EQ(Physics2D::OverlapPoint(p, 1), plain);
    Step();
    // All have the same z, so creation order decides. Switching slot off and on again has not
    // moved it to the back.
    EXPECT_EQ(Physics2D::OverlapPointAll(p, Physics2D::AllLayers),
              (std::vector<Collider2D*>{slot, tutorial, ignored}));
}

TEST_F(seam_physics2d, LowestZAnswersFirstThenCreationOrder) {
    BoxCollider2D* back = Box("back", {0, 0, 5}, 0);
    BoxCollider2D* front = Box("front", {0, 0, -1}, 0);
    BoxCollider2D* sameAsFront = Box("sameAsFront", {0, 0, -1}, 0);
    // The box behind was created first, so z must outrank creation order.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), front);
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}), (std::vector<Collider2D*>{front, sameAsFront, back}));
}

TEST_F(seam_physics2d, BoxFollowsParentPositionRotationAndScaleAndIncludesItsEdges) {
    auto* parent = Make("parent");
    parent->transform->localPosition = Vector3(10, 0, 0);
    parent->transform->localScale = Vector3(2, 2, 1);
    BoxCollider2D* box = Box("box", {1, 1, 0}, 0, {2, 1});
    // With false the local position (1,1) is kept and now counts from the parent, which moves and
    // scales the box.
    box->transform()->SetParent(parent->transform, false);
    box->offset = Vector2(0.5f, 0.f);
    // Centre at parent (10,0) + 2 * ((1,1) + (0.5,0)) = (13, 2); half size 2 x 1 in the world.
    EXPECT_TRUE(box->OverlapPoint({13, 2}));
    EXPECT_TRUE(box->OverlapPoint({15, 3}));  // corner
    // Just past the right edge at 13 + 2 = 15; the next check is just past the top edge at 2 + 1 =
    // 3.
    EXPECT_FALSE(box->OverlapPoint({15.01f, 2}));
    EXPECT_FALSE(box->OverlapPoint({13, 3.01f}));

    parent->transform->localEulerAngles = Vector3(0, 0, 90);
    // Turned a quarter around the parent's origin: the centre goes to (10 - 2, 3), long side vertical.
    EXPECT_TRUE(box->OverlapPoint({8, 3}));
    EXPECT_TRUE(box->OverlapPoint({8.9f, 4.9f}));
    // The box now spans x 7 to 9 and y 1 to 5. This point would be inside if the long side still
    // lay along x.
    EXPECT_FALSE(box->OverlapPoint({9.5f, 3}));
    // The bounds are an upright rectangle around the turned box, so the swapped half sizes show: 8
    // - 1 = 7 and 3 + 2 = 5.
    const Rect b = box->bounds();
    EXPECT_NEAR(b.xMin(), 7.f, 1e-4f);
    EXPECT_NEAR(b.yMax(), 5.f, 1e-4f);

    parent->transform->localScale = Vector3(0, 2, 1);  // flat: nothing to hit
    EXPECT_FALSE(box->OverlapPoint({10, 3}));
}

TEST_F(seam_physics2d, CircleScalesWithTheLargerAxis) {
    auto* go = Make("circle");
    go->transform->localPosition = Vector3(1, 1, 0);
    go->transform->localScale = Vector3(1, 3, 1);
    auto* c = go->AddComponent<CircleCollider2D>();
    c->radius = 0.5f;
    // The radius is 0.5 * 3 = 1.5 in every direction, so the edge is at x = 2.5 although the x
    // scale is only 1. An ellipse would have ended at 1.5.
    EXPECT_TRUE(Physics2D::OverlapPoint({2.5f, 1.f}) == c);
    EXPECT_EQ(Physics2D::OverlapPoint({2.51f, 1.f}), nullptr);
}

TEST_F(seam_physics2d, RaycastFindsTheNearestEntryAndAZeroRayIsAPointQuery) {
    BoxCollider2D* near = Box("near", {3, 0, 0}, 0);
    BoxCollider2D* far = Box("far", {6, 0, 0}, 8);
    // The direction has length 2 on purpose: distance is measured in world units, so the near
    // box's left edge at 3 - 0.5 is 2.5 away, not 1.25.
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {2, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, near);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-5f);
    // The ray ends at 2, before that edge.
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 2.f).collider, nullptr);
    // The mask lets the ray pass through the near box on layer 0.
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, INFINITY, LayerMask::GetMask("Slot")).collider, far);
    EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {1, 0}, INFINITY, Physics2D::AllLayers).size(), 2u);
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {0, 1}).collider, nullptr);
    // The point lies inside the far box, which covers x 5.5 to 6.5, so it is found without any
    // direction or length.
    EXPECT_EQ(Physics2D::Raycast({6.2f, 0.1f}, {0, 0}, 0.f, Physics2D::AllLayers).collider, far);
}

TEST_F(seam_physics2d, TriggersCanBeLeftOut) {
    BoxCollider2D* t = Box("trigger", {0, 0, 0}, 0);
    t->isTrigger = true;
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), t);
    Physics2D::queriesHitTriggers = false;
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    // The flag is static, so it is set back for whatever runs next.
    Physics2D::queriesHitTriggers = true;
}

}  // namespace
