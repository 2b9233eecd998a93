#include <gtest/gtest.h>

#include <cmath>

#include "board/FieldArea.h"
#include "board/GameCamera.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "profile/ProjectParameters.h"
#include "support/GameTest.h"

using namespace Korvane;
using engine::Vector2;
using engine::Vector3;

namespace {

// The scene's camera with a field area of our own: a full-screen parent on a canvas that
// follows the 1080 x 1920 reference, and the area inside it.
class CameraFraming : public GameTest {
  protected:
    CameraFraming() { BoardAndSessionOnly(); }
    void TearDown() override {
        GameTest::TearDown();
        engine::Screen::Reset();
    }

    engine::GameObject* MakeArea(Vector2 size, Vector2 position) {
        engine::GameObject* canvas = engine::GameObject::Create("AreaCanvas");
        canvas->AddComponent<engine::Canvas>();
        auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
        scaler->screenMatchMode = engine::ScreenMatchMode::Expand;
        engine::GameObject* parent = engine::GameObject::Create("Screen", canvas->transform);
        auto* prt = engine::RectTransform::Ensure(parent);
        prt->anchorMin = Vector2(0.f);
        prt->anchorMax = Vector2(1.f);
        prt->sizeDelta = Vector2(0.f);
        engine::GameObject* area = engine::GameObject::Create("FieldArea", parent->transform);
        area->SetActive(false);
        auto* rt = engine::RectTransform::Ensure(area);
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(position);
        area->AddComponent<FieldArea>();
        area->SetActive(true);
        return area;
    }

    static engine::Camera* Cam() { return GameCamera::cam.get(); }
    static Vector3 CamPos() { return GameCamera::main->transform()->position(); }
};

}  // namespace

TEST_F(CameraFraming, AHalfHeightAreaOnAPortraitScreenFramesNineCellsOfOneUnitInNineUnits) {
    ASSERT_TRUE(GameCamera::main);
    ASSERT_TRUE(Cam());
    ProjectParameters::main->slot_offset = 1.f;
    // a = 9 * 1 * 0.5 * 1920 / 1080 = 8; b = 9 * 2 * 0.5 = 9
    MakeArea({1080.f, 960.f}, {0.f, 0.f});
    EXPECT_FLOAT_EQ(FieldArea::size.x, 1080.f);
    EXPECT_FLOAT_EQ(FieldArea::size.y, 960.f);
    EXPECT_FLOAT_EQ(FieldArea::screen_size.y, 1920.f);
    EXPECT_FLOAT_EQ(GameCamera::main->GetTargetSize(), 9.f);
    EXPECT_FLOAT_EQ(Cam()->orthographicSize, 9.f);
    const Vector3 p = CamPos();
    EXPECT_FLOAT_EQ(p.x, 0.f);
    EXPECT_FLOAT_EQ(p.y, 0.f);
    EXPECT_FLOAT_EQ(p.z, -10.f);
    EXPECT_EQ(GameCamera::main->cameraOrigin, p);
}

TEST_F(CameraFraming, TheBoardCentreIsDrawnAtTheCentreOfAnOffsetArea) {
    const struct {
        Vector2 size, position;
    } cases[] = {{{900.f, 1000.f}, {0.f, -150.f}},
                 {{700.f, 700.f}, {120.f, 400.f}},
                 {{1080.f, 1200.f}, {-60.f, 90.f}}};
    engine::GameObject* last = nullptr;
    for (const auto& c : cases) {
        if (last) engine::DestroyImmediate(last);
        last = MakeArea(c.size, c.position)->transform->parent()->parent()->gameObject;
        SCOPED_TRACE(testing::Message() << "area at " << c.position.x << "," << c.position.y);
        // The world origin lands on the area's centre, in pixels of the 1080 x 1920 screen.
        const Vector3 s = Cam()->WorldToScreenPoint(Vector3(0.f));
        EXPECT_NEAR(s.x, 540.f + c.position.x, 0.5f);
        EXPECT_NEAR(s.y, 960.f + c.position.y, 0.5f);
        // The base board, 9 cells of slot_offset, fills the area in one direction and fits the other.
        const float o = ProjectParameters::main->slot_offset;
        const float ppu = 1920.f / (2.f * Cam()->orthographicSize);
        const float boardPx = 9.f * o * ppu;
        EXPECT_LE(boardPx, std::min(c.size.x, c.size.y) + 0.5f);
        EXPECT_NEAR(boardPx, std::min(c.size.x, c.size.y), 0.5f);
    }
}

TEST_F(CameraFraming, TurningTheScreenReframesAndAShakeAfterwardsReturnsToTheNewPlace) {
    MakeArea({1000.f, 1100.f}, {0.f, -200.f});
    Step();
    const Vector3 portrait = CamPos();
    const float portraitSize = Cam()->orthographicSize;

    engine::Screen::SetResolution(1920, 1080);
    Step(2);  // the interface notices the new size and tells the camera
    const Vector3 landscape = CamPos();
    EXPECT_NE(landscape, portrait);
    EXPECT_NE(Cam()->orthographicSize, portraitSize);
    EXPECT_EQ(GameCamera::main->cameraOrigin, landscape);
    // Still centred on the area, which the wider canvas keeps 200 units below the middle.
    const Vector3 s = Cam()->WorldToScreenPoint(Vector3(0.f));
    EXPECT_NEAR(s.x, 960.f, 0.5f);
    EXPECT_LT(s.y, 540.f);

    GameCamera::main->ShakeCamera();
    Step();
    EXPECT_NE(CamPos(), landscape);  // it moves
    Step(30);
    EXPECT_EQ(CamPos(), landscape);
}

TEST_F(CameraFraming, ABoardBiggerThanTheBaseSizeIsFramedWhole) {
    // 12 x 12 cells at the default step: framing only 9 of them would put three columns off the
    // screen, so the framed size follows the board.
    auto level = PlainLevel(12, 12, 1);
    boardOnly = true;
    ASSERT_TRUE(StartLevel(level));
    engine::GameObject* area = MakeArea({1040.f, 1300.f}, {0.f, -100.f});
    EXPECT_EQ(GameCamera::main->FramedWidth(), 12);
    EXPECT_EQ(GameCamera::main->FramedHeight(), 12);
    const float o = ProjectParameters::main->slot_offset;
    const Vector3 lo = Cam()->WorldToScreenPoint(Vector3(-6.f * o, -6.f * o, 0.f));
    const Vector3 hi = Cam()->WorldToScreenPoint(Vector3(6.f * o, 6.f * o, 0.f));
    EXPECT_NEAR(hi.x - lo.x, 1040.f, 0.5f);  // as wide as the area
    EXPECT_GE(lo.x, 19.5f);
    EXPECT_LE(hi.x, 1060.5f);
    EXPECT_GE(lo.y, 0.f);
    EXPECT_LE(hi.y, 1920.f);

    // A small board keeps the base framing: its cells are as big as on a 9 x 9 board.
    auto small = PlainLevel(5, 7, 2);
    ASSERT_TRUE(StartLevel(small));
    // Shown again, our area is the one the camera frames into (the board page has its own).
    area->SetActive(false);
    area->SetActive(true);
    EXPECT_EQ(GameCamera::main->FramedWidth(), 9);
    EXPECT_EQ(GameCamera::main->FramedHeight(), 9);
    const float ppu = 1920.f / (2.f * Cam()->orthographicSize);
    EXPECT_NEAR(9.f * o * ppu, 1040.f, 0.5f);
}
