// A rectangle keeps what it worked out until something it depends on changes: a read right after
// any such change, without a frame between, gives what working it out afresh gives.
#include <fmt/format.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "SeamTest.h"

using namespace engine;
using seamtest::SeamTest;

namespace {

using seam_rect_cache = SeamTest;

std::string Describe(const Rect& r) { return fmt::format("({}, {}, {} x {})", r.x, r.y, r.width, r.height); }

// The reads as the layout gives them, against the ones worked out with every kept value dropped.
// All kept reads come first: dropping the values for one would hide a stale one of another.
void ExpectFresh(std::initializer_list<const RectTransform*> rects) {
    std::vector<Rect> kept;
    for (const RectTransform* rt : rects) kept.push_back(rt->rect());
    MarkLayoutChanged();
    size_t i = 0;
    for (const RectTransform* rt : rects) {
        const Rect fresh = rt->rect();
        EXPECT_TRUE(kept[i] == fresh)
            << rt->gameObject->name << ": kept " << Describe(kept[i]) << ", fresh " << Describe(fresh);
        ++i;
    }
}

TEST_F(seam_rect_cache, AReadAfterEachChangeMatchesAFreshOne) {
    Canvas* outer = MakeCanvas("Outer");
    RectTransform* panel =
        MakeRect("Panel", outer->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -80}, {0, 0});
    RectTransform* leaf = MakeRect("Leaf", panel->transform(), {0, 0}, {1, 0.5f}, {0, 0}, {-10, 30}, {5, 5});
    // A holder without a rectangle with a canvas of its own below the outer one.
    GameObject* holder = Make("Holder", outer->transform());
    auto* innerGo = Make("Inner", holder->transform);
    Canvas* inner = innerGo->AddComponent<Canvas>();
    RectTransform* innerLeaf =
        MakeRect("InnerLeaf", inner->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -100}, {0, 0});
    Step();
    ExpectFresh({leaf, innerLeaf});

    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"the screen turns", [] { Screen::SetResolution(1920, 1080); }},
        {"the scaler matches the other side",
         [&] { outer->gameObject->GetComponent<CanvasScaler>()->matchWidthOrHeight = 1.f; }},
        {"the scaler is switched off",
         [&] { outer->gameObject->GetComponent<CanvasScaler>()->SetEnabled(false); }},
        {"the parent grows", [&] { panel->sizeDelta = Vector2(10, 10); }},
        {"the leaf's anchors move", [&] { leaf->anchorMax = Vector2(0.5f, 1.f); }},
        {"the root canvas goes into the world", [&] { outer->renderMode = RenderMode::WorldSpace; }},
        {"the root canvas comes back to the screen",
         [&] { outer->renderMode = RenderMode::ScreenSpaceOverlay; }},
        {"the inner canvas's holder leaves the outer canvas", [&] { holder->transform->SetParent(nullptr); }},
        {"the leaf moves under the inner canvas",
         [&] { leaf->transform()->SetParent(inner->transform(), false); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        ExpectFresh({leaf, panel, innerLeaf});
        Step();
        ExpectFresh({leaf, panel, innerLeaf});
    }
}

}  // namespace
