// The layout keeps what it looked up (a rectangle's parent, the root canvas, the scaler, a root's
// placement) between frames: each change it depends on must still be seen at once.
#include <functional>

#include "SeamTest.h"
#include "engine/Camera.h"

using namespace engine;
using seamtest::SeamTest;

namespace {

using seam_layout_cache = SeamTest;

void ExpectNear(const Vector3& got, const Vector3& want, float tol) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST_F(seam_layout_cache, ACameraCanvasFollowsItsCameraWhenAParentMovesEitherOfThem) {
    auto* rig = Make("Rig");
    auto* camGo = Make("Camera", rig->transform);
    camGo->transform->localPosition = Vector3(0, 0, -10);
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 8.f;
    auto* holder = Make("Holder");
    Canvas* canvas = MakeCanvas();
    canvas->transform()->SetParent(holder->transform, false);
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    canvas->planeDistance = 5.f;
    RectTransform* rt =
        MakeRect("e", canvas->transform(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {100, 100}, {-100, -200});
    Step();
    ExpectNear(rt->transform()->position(), cam->ScreenToWorldPoint(Vector3(1080 - 100, 1920 - 200, 5)),
               1e-3f);

    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"the camera's parent moves", [&] { rig->transform->localPosition = Vector3(3, 1, 0); }},
        {"the camera's parent turns", [&] { rig->transform->localEulerAngles = Vector3(0, 0, 30); }},
        {"the canvas's parent moves", [&] { holder->transform->localPosition = Vector3(-2, 4, 0); }},
        {"the canvas's parent is scaled", [&] { holder->transform->localScale = Vector3(2, 2, 1); }},
        {"the camera zooms", [&] { cam->orthographicSize = 4.f; }},
        {"the camera's viewport shrinks",
         [&] {
             cam->rect = Rect{0.f, 0.f, 0.5f, 1.f};
         }},
        {"the plane comes closer", [&] { canvas->planeDistance = 2.f; }},
        {"the screen turns", [&] { Screen::SetResolution(1920, 1080); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        Step();
        // 100 x 200 canvas units from the top-right corner of what the camera shows.
        const Rect pr = cam->pixelRect();
        const float s = canvas->EffectiveScaleFactor();
        const Vector3 want = cam->ScreenToWorldPoint(
            Vector3(pr.x + pr.width - 100.f * s, pr.y + pr.height - 200.f * s, canvas->planeDistance));
        ExpectNear(rt->transform()->position(), want, 1e-2f);
        // The root is placed as a fresh pass places it: nothing kept from before the change.
        const Vector3 kept = canvas->transform()->localPosition;
        canvas->transform()->localPosition = Vector3(100, 100, 100);
        Step();
        ExpectNear(canvas->transform()->localPosition, kept, 1e-4f);
    }
}

TEST_F(seam_layout_cache, ARectangleSeesANewParentCanvasAndScalerAtOnce) {
    Canvas* outer = MakeCanvas("Outer");
    auto* loose = Make("Loose");
    auto* inner = loose->AddComponent<Canvas>();
    RectTransform* rt = MakeRect("e", loose->transform, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -100}, {0, 0});
    Step();
    EXPECT_TRUE(inner->isRootCanvas());
    EXPECT_EQ(rt->rootCanvas(), inner);
    // Without a scaler the loose canvas is the screen's size in pixels.
    EXPECT_FLOAT_EQ(rt->rect().width, 1080.f - 100.f);

    // Nested under the other canvas it is no root any more: it lays out inside its parent.
    loose->transform->SetParent(outer->transform(), false);
    auto* looseRect = RectTransform::Of(loose);
    looseRect->anchorMin = Vector2(0.f);
    looseRect->anchorMax = Vector2(1.f);
    looseRect->sizeDelta = Vector2(-80.f, 0.f);
    EXPECT_FALSE(inner->isRootCanvas());
    EXPECT_EQ(rt->rootCanvas(), outer);
    EXPECT_EQ(inner->rootCanvas(), outer);
    EXPECT_FLOAT_EQ(rt->rect().width, 1080.f - 80.f - 100.f);

    // Taken out again, and given a scaler that follows the height of a wider screen.
    loose->transform->SetParent(nullptr, false);
    EXPECT_TRUE(inner->isRootCanvas());
    Screen::SetResolution(2160, 1920);
    auto* scaler = loose->AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = 1.f;
    EXPECT_FLOAT_EQ(inner->EffectiveScaleFactor(), 1.f);
    scaler->matchWidthOrHeight = 0.f;
    EXPECT_FLOAT_EQ(inner->EffectiveScaleFactor(), 2.f);
    EXPECT_FLOAT_EQ(rt->rect().width, 1080.f - 100.f);
    engine::DestroyImmediate(scaler);
    EXPECT_FLOAT_EQ(inner->EffectiveScaleFactor(), 1.f);
    EXPECT_FLOAT_EQ(rt->rect().width, 2160.f - 100.f);
}

TEST_F(seam_layout_cache, ACanvasAddedToAnInactiveParentIsFoundBeforeItWakes) {
    auto* parent = Make("Parent");
    parent->SetActive(false);
    auto* go = Make("Panel", parent->transform);
    RectTransform* rt = MakeRect("e", go->transform, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    EXPECT_EQ(rt->rootCanvas(), nullptr);
    Canvas* c = go->AddComponent<Canvas>();
    EXPECT_EQ(rt->rootCanvas(), c);
    EXPECT_EQ(rt->canvas(), c);
}

}  // namespace
