// Interface rectangles: anchors, pivot, size delta and anchored position inside a parent under a
// canvas scaled from 1080 x 1920, in canvas units and on the screen; what happens on a screen
// resize, a re-parent and a direct move of the transform; and camera-mode canvases.
#include <cmath>

#include "SeamTest.h"
#include "engine/Camera.h"

using namespace engine;
using seamtest::SeamTest;

namespace {

// The table below fills this aggregate by position, so the order of the fields is the order of the
// numbers in each row. It is also the order in which MakeRect takes its arguments.
struct Layout {
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
};

// One row of the table. `parent` is read only when `nested` is set; other rows pass an empty
// layout there to keep the positions of the later fields.
struct RectCase {
    const char* what;
    int w, h;
    // Weight between the width and the height ratio: 0 scales by width alone, 1 by height alone.
    float match;
    bool nested;  // the element sits in `parent`, itself in the canvas
    Layout parent, element;
    // Expected, in canvas units from the canvas's lower-left corner.
    float x, y, width, height;
};

// Compares the four numbers separately and without stopping, so one failing run shows which of
// position and size is off.
void ExpectRect(const Rect& r, float x, float y, float w, float h, float tol) {
    EXPECT_NEAR(r.x, x, tol);
    EXPECT_NEAR(r.y, y, tol);
    EXPECT_NEAR(r.width, w, tol);
    EXPECT_NEAR(r.height, h, tol);
}

class RectTransformTest : public SeamTest {};

// Suites are named after their file, so `ctest -R seam` selects them.
using seam_rect_transform = RectTransformTest;

// Each row is checked in canvas units and in screen pixels. For the first one the anchors span
// 1080 x 1920, the size delta leaves 1040 x 1820, and the centred pivot at (540, 960) puts the
// corner at (20, 50).
TEST_F(seam_rect_transform, RectanglesFollowAnchorsPivotAndSizeUnderAScaledCanvas) {
    // The width ratio is 1 and the height ratio 2160 / 1920 = 1.125. Halfway between them is their
    // geometric mean, the square root of 1.125, about 1.061, and not the average 1.0625.
    const float s1125 = std::sqrt(1.125f);  // 1080 x 2160 at match 0.5
    const Layout none{};
    // In the last row the parent's corner is (540 - 100, 960 - 200) = (440, 760) and it is 600
    // wide, so the element's anchor is (1040, 760). The offset puts its pivot at (1020, 770), and
    // taking off a quarter of 80 and three quarters of 40 gives (1000, 740).
    const RectCase cases[] = {
        {"stretched with margins",
         1080,
         1920,
         0.f,
         false,
         none,
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -100}, {0, 0}},
         20,
         50,
         1040,
         1820},
        {"same at half resolution",
         540,
         960,
         0.f,
         false,
         none,
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -100}, {0, 0}},
         20,
         50,
         1040,
         1820},
        {"top centre, pivot on top edge, tall screen, match width",
         1080,
         2340,
         0.f,
         false,
         none,
         {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {200, 100}, {0, -30}},
         440,
         2210,
         200,
         100},
        {"bottom left point, tall screen, match height",
         1080,
         2340,
         1.f,
         false,
         none,
         {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}},
         10,
         20,
         100,
         50},
        {"horizontal stretch, offset centre, larger screen",
         1440,
         2560,
         0.5f,
         false,
         none,
         {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-100, 300}, {25, -40}},
         75,
         770,
         980,
         300},
        {"top right point, blended match",
         1080,
         2160,
         0.5f,
         false,
         none,
         {{1, 1}, {1, 1}, {1, 1}, {100, 100}, {-10, -10}},
         1080 / s1125 - 110,
         2160 / s1125 - 110,
         100,
         100},
        {"stretched inside a bottom strip",
         1080,
         1920,
         0.f,
         true,
         {{0, 0}, {1, 0}, {0.5f, 0}, {0, 400}, {0, 100}},
         {{0.25f, 0}, {0.75f, 1}, {0.5f, 0.5f}, {0, -20}, {0, 0}},
         270,
         110,
         540,
         380},
        {"pivot off centre inside an off-centre parent",
         1080,
         1920,
         0.f,
         true,
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 800}, {-100, -200}},
         {{1, 0}, {1, 0}, {0.25f, 0.75f}, {80, 40}, {-20, 10}},
         440 + 600 - 20 - 20,
         760 + 10 - 30,
         80,
         40},
    };
    // Every row gets a canvas of its own, built after the resolution is set and destroyed at the
    // end of the pass, so no row sees the rectangles of another.
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.what);
        Screen::SetResolution(c.w, c.h);
        Canvas* canvas = MakeCanvas("Canvas", c.match);
        Transform* holder = canvas->transform();
        if (c.nested) {
            const Layout& p = c.parent;
            holder = MakeRect("parent", holder, p.anchorMin, p.anchorMax, p.pivot, p.sizeDelta, p.anchored)
                         ->transform();
        }
        const Layout& e = c.element;
        RectTransform* rt =
            MakeRect("element", holder, e.anchorMin, e.anchorMax, e.pivot, e.sizeDelta, e.anchored);

        // Screen pixels per canvas unit; it turns the expected canvas rectangle into the expected
        // screen rectangle.
        const float scale = canvas->EffectiveScaleFactor();
        // The canvas covers the full width of the screen whatever the match. At 1080 x 2340
        // matched by height the scale is 1.21875, so the canvas is only about 886 units wide, not
        // 1080.
        EXPECT_NEAR(RectTransform::Of(canvas->gameObject)->rect().width * scale, c.w, 1e-2f);
        ExpectRect(rt->CanvasRect(), c.x, c.y, c.width, c.height, 1e-2f);
        // At half resolution the scale is 0.5, so the canvas rectangle (20, 50, 1040 x 1820) must
        // read (10, 25, 520 x 910) here.
        ExpectRect(rt->ScreenRect(), c.x * scale, c.y * scale, c.width * scale, c.height * scale, 1e-2f);
        EXPECT_NEAR(rt->rect().width, c.width, 1e-3f);
        // Reading the anchored position back must give the value put in, whatever the scale or the
        // parent.
        EXPECT_NEAR(rt->anchoredPosition().x, e.anchored.x, 1e-3f);
        EXPECT_NEAR(rt->anchoredPosition().y, e.anchored.y, 1e-3f);
        DestroyImmediate(canvas->gameObject);
    }
}

// The blend is geometric: at 2160 x 1920 the ratios are 2 and 1, and match 0.5 gives the square
// root of 2, where a plain average would give 1.5. The scaler works from the numbers passed in, so
// it needs no canvas or game object here.
TEST_F(seam_rect_transform, ScaleFactorFollowsTheMatchBetweenWidthAndHeight) {
    CanvasScaler scaler;
    const struct {
        float w, h, match, expected;
    } cases[] = {
        {1080, 1920, 0.f, 1.f},
        {540, 960, 1.f, 0.5f},
        {1080, 2340, 0.f, 1.f},
        {1080, 2340, 1.f, 2340.f / 1920.f},
        {2160, 1920, 0.5f, std::sqrt(2.f)},
        {1080, 960, 0.5f, std::sqrt(0.5f)},
    };
    for (const auto& c : cases) {
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.w, c.h), c.expected, 1e-5f)
            << c.w << "x" << c.h << " m" << c.match;
    }
    // The match is still 0.5 from the last row, which would blend 1 and 1.21875 to about 1.104.
    // Expand takes the smaller ratio and Shrink the larger, and both leave the match unused.
    scaler.screenMatchMode = ScreenMatchMode::Expand;
    EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor(1080, 2340), 1.f);
    scaler.screenMatchMode = ScreenMatchMode::Shrink;
    EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor(1080, 2340), 2340.f / 1920.f);
}

// An overlay element fixed to the top edge must follow that edge when the screen grows, with its
// stored offset untouched, and carry its child along.
TEST_F(seam_rect_transform, ScreenResizeKeepsAnchoredPositionsAndMovesTransforms) {
    Canvas* canvas = MakeCanvas();
    RectTransform* top =
        MakeRect("top", canvas->transform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {200, 100}, {0, -30});
    RectTransform* child =
        MakeRect("child", top->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0});
    Step();
    const Vector3 before = top->transform()->position();
    // The pivot lies on the element's top edge, so the transform's position is that edge: 30 below
    // the top of a 1920 high screen.
    EXPECT_NEAR(before.y, 1920.f - 30.f, 1e-3f);

    Screen::SetResolution(1080, 2340);
    Step();
    // The world position is in screen pixels for an overlay: the element stays 30 below the top.
    EXPECT_NEAR(top->transform()->position().y, 2340.f - 30.f, 1e-3f);
    EXPECT_NEAR(top->anchoredPosition().y, -30.f, 1e-4f);
    // The parent now spans 440 to 640 across and 2210 to 2310 up. The child's size delta of -20
    // with a centred pivot leaves 10 on each side, hence (450, 2220) and 180 x 80.
    ExpectRect(child->ScreenRect(), 440 + 10, 2340 - 130 + 10, 180, 80, 1e-2f);
}

// The transform's local position and the anchored position are two views of one place: writing the
// first must show in the second, here 100 + 25 = 125.
TEST_F(seam_rect_transform, MovingTheTransformMovesTheAnchoredPosition) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("e", canvas->transform(), {0, 0}, {0, 0}, {0, 0}, {50, 50}, {100, 200});
    // What a tween does: it writes the transform.
    rt->transform()->localPosition.x += 25.f;
    EXPECT_NEAR(rt->anchoredPosition().x, 125.f, 1e-4f);
    ExpectRect(rt->CanvasRect(), 125, 200, 50, 50, 1e-3f);
    // And an anchor change afterwards keeps that anchored position.
    rt->anchorMin = rt->anchorMax = Vector2(1.f, 0.f);
    Step();
    // The anchor went from the lower-left to the lower-right corner, so the element shifts by the
    // canvas width of 1080 while its offset of 125 stays.
    ExpectRect(rt->CanvasRect(), 1080 + 125, 200, 50, 50, 1e-3f);
}

TEST_F(seam_rect_transform, ReparentKeepsAnchoredPositionOrWorldPositionAsAsked) {
    Canvas* canvas = MakeCanvas();
    // a: pivot on its lower-left corner at the canvas origin; b: centred pivot elsewhere, so the
    // same local position means a different anchored position in each.
    RectTransform* a = MakeRect("a", canvas->transform(), {0, 0}, {0, 0}, {0, 0}, {400, 400}, {0, 0});
    RectTransform* b =
        MakeRect("b", canvas->transform(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {300, 300}, {500, 1000});
    RectTransform* e =
        MakeRect("e", a->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {30, 40});

    // Without keeping the world position, the anchored position (30, 40) is kept and measured from
    // the new parent. The anchor is the centre of `b`, which is its pivot at (500, 1000), so the
    // element's centre lands on (530, 1040).
    e->transform()->SetParent(b->transform(), false);
    EXPECT_NEAR(e->anchoredPosition().x, 30.f, 1e-4f);
    EXPECT_NEAR(e->anchoredPosition().y, 40.f, 1e-4f);
    ExpectRect(e->CanvasRect(), 500 + 30 - 5, 1000 + 40 - 5, 10, 10, 1e-3f);

    const Vector3 world = e->transform()->position();
    // Now the place on the screen stays and the anchored position has to be worked out again for
    // the new parent.
    e->transform()->SetParent(a->transform(), true);
    EXPECT_NEAR(e->transform()->position().x, world.x, 1e-3f);
    EXPECT_NEAR(e->transform()->position().y, world.y, 1e-3f);
    // Now measured from the centre of a (200, 200).
    EXPECT_NEAR(e->anchoredPosition().x, 530.f - 200.f, 1e-3f);
    EXPECT_NEAR(e->anchoredPosition().y, 1040.f - 200.f, 1e-3f);
}

// The offsets are the distances of the lower-left and upper-right corners from their anchors, so a
// negative upper offset pulls that corner inwards. Here the width is 1080 - 10 - 30 and the height
// 1920 - 20 - 40.
TEST_F(seam_rect_transform, OffsetsAndSizeWithCurrentAnchors) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("e", canvas->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    ExpectRect(rt->CanvasRect(), 10, 20, 1080 - 40, 1920 - 60, 1e-3f);
    EXPECT_NEAR(rt->offsetMin().x, 10.f, 1e-4f);
    EXPECT_NEAR(rt->offsetMax().y, -40.f, 1e-4f);
    // The anchors still span 1080 units, so a width of 500 needs a size delta of 500 - 1080 =
    // -580. The call takes the wanted size itself, not the delta.
    rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 500.f);
    EXPECT_NEAR(rt->rect().width, 500.f, 1e-4f);
}

TEST_F(seam_rect_transform, ScaledAndTurnedElementsAreHitWhereTheyAreDrawn) {
    Screen::SetResolution(540, 960);
    Canvas* canvas = MakeCanvas();
    RectTransform* rt =
        MakeRect("pop", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0});
    // A panel animation scales it up around its pivot and turns it a quarter.
    rt->transform()->localScale = Vector3(2.f, 1.5f, 1.f);
    // CanvasRect is the box around the element after scaling: 200 x 100 becomes 400 x 150 around
    // the pivot at (540, 960). The next line is the same box at half scale.
    ExpectRect(rt->CanvasRect(), 540 - 200, 960 - 75, 400, 150, 1e-2f);
    ExpectRect(rt->ScreenRect(), 270 - 100, 480 - 37.5f, 200, 75, 1e-2f);
    rt->transform()->localEulerAngles = Vector3(0.f, 0.f, 90.f);
    // The quarter turn is applied after the scaling, so the box is 150 x 400 and not the other way
    // round.
    ExpectRect(rt->CanvasRect(), 540 - 75, 960 - 200, 150, 400, 1e-2f);
    // On the screen the turned element reaches 37.5 pixels sideways and 100 up and down from its
    // centre. The first point fits only the turned shape, the second only the unturned one.
    EXPECT_TRUE(rt->ContainsScreenPoint({270 + 30, 480 + 90}));
    EXPECT_FALSE(rt->ContainsScreenPoint({270 + 90, 480 + 30}));
    // The rectangle itself, in its own units, is unchanged.
    EXPECT_NEAR(rt->rect().width, 200.f, 1e-4f);
    // A zero scale cannot be inverted to bring the point into the element's own units, so even the
    // pivot itself must count as a miss.
    rt->transform()->localScale = Vector3(0.f, 1.f, 1.f);  // collapsed: nothing to hit
    EXPECT_FALSE(rt->ContainsScreenPoint({270, 480}));
}

// In camera mode the canvas lies on a plane in front of the camera, so transforms hold world units
// while ScreenRect still answers in pixels.
TEST_F(seam_rect_transform, CameraCanvasPutsInterfaceObjectsWhereTheCameraShowsThem) {
    auto* camGo = Make("Camera");
    camGo->transform->localPosition = Vector3(2, -1, -10);
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 8.f;
    Canvas* canvas = MakeCanvas();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    canvas->planeDistance = 5.f;
    RectTransform* rt =
        MakeRect("e", canvas->transform(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {100, 100}, {-100, -200});
    Step();
    // Its pivot is 100 x 200 canvas units from the top-right corner, which at scale 1 is pixels.
    const Vector3 expected = cam->ScreenToWorldPoint(Vector3(1080 - 100, 1920 - 200, 5));
    const Vector3 got = rt->transform()->position();
    EXPECT_NEAR(got.x, expected.x, 1e-3f);
    EXPECT_NEAR(got.y, expected.y, 1e-3f);
    // The camera stands at z = -10 and the plane is 5 in front of it.
    EXPECT_NEAR(got.z, -5.f, 1e-3f);
    // The centre is at pixel (1080 - 100, 1920 - 200) = (980, 1720); half of 100 off each gives
    // (930, 1670).
    ExpectRect(rt->ScreenRect(), 930, 1670, 100, 100, 1e-2f);
    // Moving the camera (a shake) carries the canvas along: the screen rectangle stays.
    camGo->transform->localPosition.x += 0.5f;
    Step();
    ExpectRect(rt->ScreenRect(), 930, 1670, 100, 100, 1e-2f);
    // The rectangle runs from 930 to 1030 across, so 1031 is just past its right edge.
    EXPECT_TRUE(rt->ContainsScreenPoint({935, 1675}));
    EXPECT_FALSE(rt->ContainsScreenPoint({1031, 1675}));
}

}  // namespace
