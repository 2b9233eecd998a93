#include <gtest/gtest.h>

#include <algorithm>

#include "board/FieldArea.h"
#include "board/GameCamera.h"
#include "board/Slot.h"
#include "engine/Camera.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "profile/ProjectParameters.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"
#include "support/GameTest.h"

using namespace Korvane;

namespace {

// The game's own board page: its field area frames whatever board the level has, on screens of
// every shape, and the board stays clear of the display above it.
class CameraSizes : public GameTest {
  protected:
    void TearDown() override {
        GameTest::TearDown();
        engine::Screen::Reset();
    }
    void RunToField() {
        for (int i = 0; i < 900 && (UIAssistant::main->CurrentPage != "Field" || CPanel::uiAnimation > 0);
             ++i)
            Step();
    }
};

}  // namespace

TEST_F(CameraSizes, BoardsOfEverySizeFitTheirAreaOnEveryScreenShape) {
    const struct { int w, h; } sizes[] = {{9, 9}, {12, 12}, {5, 7}};
    const struct {
        int w, h;
    } screens[] = {{1080, 1920}, {1080, 2340}, {1536, 2048}, {1920, 1080}, {540, 960}, {720, 1280}};
    int number = 1;
    for (const auto& b : sizes) {
        ASSERT_TRUE(StartLevel(PlainLevel(b.w, b.h, number++)));
        RunToField();
        ASSERT_EQ(UIAssistant::main->CurrentPage, "Field");
        for (const auto& s : screens) {
            SCOPED_TRACE(testing::Message() << b.w << "x" << b.h << " board on " << s.w << "x" << s.h);
            engine::Screen::SetResolution(s.w, s.h);
            Step(2);
            ASSERT_TRUE(FieldArea::main);
            const engine::Rect area = FieldArea::main->rect->ScreenRect();
            const engine::Camera* cam = GameCamera::cam.get();
            const float half = ProjectParameters::main->slot_offset * 0.5f;
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (const auto& [c, slot] : Slot::all) {
                const engine::Vector3 p = slot->transform()->position();
                const engine::Vector3 lo = cam->WorldToScreenPoint(p - engine::Vector3(half, half, 0.f));
                const engine::Vector3 hi = cam->WorldToScreenPoint(p + engine::Vector3(half, half, 0.f));
                x0 = std::min(x0, lo.x), y0 = std::min(y0, lo.y), x1 = std::max(x1, hi.x),
                y1 = std::max(y1, hi.y);
            }
            const float eps = 0.01f * static_cast<float>(s.h);
            // Inside the area, so inside the screen and clear of the top display.
            EXPECT_GE(x0, area.xMin() - eps);
            EXPECT_LE(x1, area.xMax() + eps);
            EXPECT_GE(y0, area.yMin() - eps);
            EXPECT_LE(y1, area.yMax() + eps);
            EXPECT_GE(x0, 0.f);
            EXPECT_LE(x1, static_cast<float>(s.w));
            // Centred on the area.
            EXPECT_NEAR((x0 + x1) * 0.5f, area.center().x, eps);
            EXPECT_NEAR((y0 + y1) * 0.5f, area.center().y, eps);
            // And as big as the framing allows: a framed board (9 x 9 or more) fills the area in
            // its tighter direction.
            const float framedW = (x1 - x0) * GameCamera::main->FramedWidth() / b.w;
            const float framedH = (y1 - y0) * GameCamera::main->FramedHeight() / b.h;
            EXPECT_NEAR(std::max(framedW / area.width, framedH / area.height), 1.f, 0.01f);
            const auto* top =
                engine::RectTransform::Of(UIAssistant::main->transform()->Find("Field/TopBar")->gameObject);
            EXPECT_GE(top->ScreenRect().yMin(), y1 - eps) << "the display covers the board";
        }
    }
}
