// The HUD row lines up its shown children left to right in their order: a child shown, hidden,
// moved in the order or resized is seen at the next frame, with nothing else changed.
#include <functional>
#include <vector>

#include "engine/SeamTest.h"
#include "scene/HudRowLayout.h"

using namespace engine;
using Korvane::scene::HudRowLayout;

namespace {

using HudRow = seamtest::SeamTest;

TEST_F(HudRow, FollowsItsChildrenFrameByFrame) {
    Canvas* canvas = MakeCanvas();
    RectTransform* row =
        MakeRect("Row", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 100}, {0, 0});
    auto* layout = row->gameObject->AddComponent<HudRowLayout>();
    layout->spacing = 10.f;
    std::vector<RectTransform*> items;
    for (const char* n : {"a", "b", "c"})
        items.push_back(MakeRect(n, row->transform(), {0, 0}, {0, 0}, {0, 0}, {100, 50}, {0, 0}));
    // The anchored x of each shown child, in the row's order.
    auto xs = [&] {
        std::vector<float> out;
        for (Transform* t : row->transform()->children())
            if (t->gameObject->activeSelf())
                out.push_back(RectTransform::Of(t->gameObject)->anchoredPosition().x);
        return out;
    };
    Step();
    EXPECT_EQ(xs(), (std::vector<float>{-110, 0, 110}));

    const struct {
        const char* what;
        std::function<void()> change;
        std::vector<float> want;
    } steps[] = {
        {"nothing changes", [] {}, {-110, 0, 110}},
        {"the first goes last", [&] { items[0]->transform()->SetAsLastSibling(); }, {-110, 0, 110}},
        {"the middle one hides", [&] { items[2]->gameObject->SetActive(false); }, {-55, 55}},
        {"it shows again", [&] { items[2]->gameObject->SetActive(true); }, {-110, 0, 110}},
        {"one grows", [&] { items[1]->sizeDelta = Vector2(300, 50); }, {-110, 100, 210}},
        {"one is moved by hand", [&] { items[1]->SetAnchoredPosition(Vector2(400, 0)); }, {-110, 100, 210}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        Step();
        EXPECT_EQ(xs(), s.want);
    }
    // Moved in the order: the one that was first now stands last.
    EXPECT_FLOAT_EQ(items[0]->anchoredPosition().x, 210.f);
}

}  // namespace
