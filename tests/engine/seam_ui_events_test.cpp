// Pointer events on the interface: which graphic is on top, whether the pointer is over the
// interface, buttons that click only on a press and release inside them, canvas groups, masks,
// sliders, toggles and drags that take a click away.
#include "SeamTest.h"
#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/RectMask2D.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"

using namespace engine;
using seamtest::SeamTest;

namespace {

// Starts each test with one overlay canvas at half resolution. Rectangles are given in canvas
// units and pointer input in pixels, with Px turning the one into the other.
class UiEventsTest : public SeamTest {
  protected:
    Canvas* canvas = nullptr;
    void SetUp() override {
        Screen::SetResolution(540, 960);  // half size: canvas units are two pixels apart
        canvas = MakeCanvas();
    }
    // A button over the canvas-unit rectangle, counting its clicks.
    Button* MakeButton(const std::string& name, Transform* parent, float x, float y, float w, float h,
                       int* clicks) {
        // The image gives the button an area that the pointer can hit.
        Image* img = MakeImage(name, parent, x, y, w, h);
        auto* b = img->gameObject->AddComponent<Button>();
        // The listener keeps the pointer and not the number, so the caller's counter must live as
        // long as the button can be clicked.
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // The factor is 540 / 1080, the scale that the resolution in SetUp gives, and has to change
    // with it. Canvas point (200, 150) is pixel (100, 75).
    static Vector2 Px(float canvasX, float canvasY) { return {canvasX * 0.5f, canvasY * 0.5f}; }
};

// Suites are named after their file, so `ctest -R seam` selects them.
using seam_ui_events = UiEventsTest;

// Hits come in the reverse of the draw order: children before their parent, later siblings before
// earlier ones, and canvases by sorting order.
TEST_F(seam_ui_events, RaycastAllListsHitsTopmostFirst) {
    Image* back = MakeImage("back", canvas->transform(), 0, 0, 1080, 1920);
    Image* panel = MakeImage("panel", canvas->transform(), 100, 100, 400, 400);
    Image* icon = MakeImage("icon", panel->transform(), 50, 50, 100, 100);       // child draws over parent
    Image* later = MakeImage("later", canvas->transform(), 300, 300, 400, 400);  // later sibling over panel

    // Here `icon` covers 150 to 250, since its position counts from the panel's corner at 100.
    // `later` starts at 300 and is missed.
    auto hits = EventSystem::RaycastAll(Px(175, 175));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].graphic, icon);
    EXPECT_EQ(hits[1].graphic, panel);
    EXPECT_EQ(hits[2].graphic, back);
    hits = EventSystem::RaycastAll(Px(350, 350));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].graphic, later);

    // A canvas with a higher sorting order draws, and is hit, over this one.
    Canvas* popup = MakeCanvas("Popup", 0.f, 5);
    // It covers the whole screen, so only the canvas's sorting order of 5 can decide that it is
    // hit before `icon`.
    Image* dim = MakeImage("dim", popup->transform(), 0, 0, 1080, 1920);
    hits = EventSystem::RaycastAll(Px(175, 175));
    EXPECT_EQ(hits.front().graphic, dim);
    // A nested canvas sorting above everything else.
    auto* nested = Make("nested", panel->transform());
    auto* nc = nested->AddComponent<Canvas>();
    // Makes the nested canvas sort by its own order of 9, above the popup's 5, although it hangs
    // under a panel of the lowest canvas.
    nc->overrideSorting = true;
    nc->sortingOrder = 9;
    // Stretches the nested canvas over the panel, so the badge at its corner covers 100 to 120 in
    // canvas units.
    RectTransform::Of(nested)->anchorMin = {0, 0};
    RectTransform::Of(nested)->anchorMax = {1, 1};
    RectTransform::Of(nested)->sizeDelta = {0, 0};
    Image* badge = MakeImage("badge", nested->transform, 0, 0, 20, 20);
    hits = EventSystem::RaycastAll(Px(105, 105));
    EXPECT_EQ(hits.front().graphic, badge);
    // Edges: lower-left inside, upper-right outside.
    hits = EventSystem::RaycastAll(Px(120, 120));
    // The point (120, 120) is exactly the badge's upper-right corner, which no longer belongs to
    // it. Two elements side by side therefore never both claim their shared edge.
    EXPECT_NE(hits.front().graphic, badge);
}

TEST_F(seam_ui_events, PointerOverTheInterfaceOnlyOnRaycastTargetsOfActiveCanvases) {
    Image* img = MakeImage("img", canvas->transform(), 200, 200, 100, 100);
    Input::FeedMouseMove(Px(250, 250));
    Step();
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    EXPECT_TRUE(Platform::pointerOverUI());

    // From here on each change is read back without a step between, so the answer must follow the
    // present state and not the last frame's.
    img->color.a = 0.f;  // invisible still catches the pointer
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    img->raycastTarget = false;
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    EXPECT_FALSE(Platform::pointerOverUI());
    // Each switch is put back before the next is tried, so each answer has one cause.
    img->raycastTarget = true;
    img->SetEnabled(false);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    img->SetEnabled(true);
    canvas->SetEnabled(false);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    canvas->SetEnabled(true);
    canvas->gameObject->SetActive(false);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    canvas->gameObject->SetActive(true);
    img->gameObject->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());

    Input::FeedMouseMove(Px(199, 250));
    Step();
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

// Each finger is asked about by its own ID: 4 is on the image, 5 is beside it, and 6 never touched
// the screen, which must give false.
TEST_F(seam_ui_events, PointerOverForATouch) {
    MakeImage("img", canvas->transform(), 0, 0, 100, 100);
    Input::FeedTouch(4, TouchPhase::Began, Px(50, 50));
    Input::FeedTouch(5, TouchPhase::Began, Px(500, 500));
    Step();
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(4));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(5));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(6));
}

// The button covers 100 to 300 across and 100 to 200 up, so `in` and `in2` lie near opposite
// corners and `out` is 50 units past the right edge.
TEST_F(seam_ui_events, ButtonClicksOnlyWhenPressedAndReleasedInside) {
    int clicks = 0;
    Button* b = MakeButton("b", canvas->transform(), 100, 100, 200, 100, &clicks);
    // From `in` to `in2` is 70 pixels across, more than the 30 that start a drag on the list
    // further down. Nothing here handles drags, so the click still stands.
    const Vector2 in = Px(150, 150), in2 = Px(290, 190), out = Px(350, 150);
    const struct {
        const char* what;
        Vector2 down, up;
        int clicks;
    } cases[] = {
        {"press and release inside", in, in2, 1},
        {"released outside", in, out, 0},
        {"pressed outside", out, in, 0},
        {"both outside", out, out, 0},
    };
    for (const auto& c : cases) {
        clicks = 0;
        Tap(c.down, c.up);
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
    // Press and release within one frame.
    clicks = 0;
    // Both events arrive before the step, so they have to be handled one by one; the final state
    // alone would show a pointer that was never pressed.
    Input::FeedPointer(in, true);
    Input::FeedPointer(in, false);
    Step();
    EXPECT_EQ(clicks, 1);
    // Leaving and coming back before the release still clicks.
    clicks = 0;
    Input::FeedPointer(in, true);
    Step();
    // The pointer leaves while held down. Only the place of the release decides, so the press must
    // be remembered in the meantime.
    Input::FeedMouseMove(out);
    Step();
    Input::FeedPointer(in2, false);
    Step();
    EXPECT_EQ(clicks, 1);

    clicks = 0;
    b->interactable = false;
    Tap(in, in);
    EXPECT_EQ(clicks, 0);
    b->interactable = true;
    // The group sits on the canvas, above the button, and switches off what is below it although
    // the button's own flag is on.
    auto* group = canvas->gameObject->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap(in, in);
    EXPECT_EQ(clicks, 0);
    group->interactable = true;
    Tap(in, in);
    EXPECT_EQ(clicks, 1);
}

// A click goes from the graphic that was hit up through its parents, never to what lies behind it.
TEST_F(seam_ui_events, ClicksGoThroughLabelsButNotThroughCoveringGraphics) {
    int clicks = 0;
    Button* b = MakeButton("b", canvas->transform(), 100, 100, 200, 100, &clicks);
    auto* labelRt = MakeRect("label", b->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    labelRt->gameObject->AddComponent<Text>()->text = "Play";
    Tap(Px(200, 150), Px(200, 150));
    EXPECT_EQ(clicks, 1);  // the label has no click handler: the button above it takes the click

    // It is a later sibling and so on top. It has no handler of its own, yet it stops the click
    // from reaching the button.
    Image* cover = MakeImage("cover", canvas->transform(), 0, 0, 1080, 1920);
    Tap(Px(200, 150), Px(200, 150));
    EXPECT_EQ(clicks, 1);
    // Two ways to let the pointer through are tried in turn: the graphic's own flag, then a group
    // that does not block while the flag is on again.
    cover->raycastTarget = false;
    Tap(Px(200, 150), Px(200, 150));
    EXPECT_EQ(clicks, 2);
    cover->raycastTarget = true;
    cover->gameObject->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Tap(Px(200, 150), Px(200, 150));
    EXPECT_EQ(clicks, 3);
}

// The press is held over a step boundary, so the button it belongs to may be gone by the time of
// the release.
TEST_F(seam_ui_events, ButtonDestroyedOrHiddenBeforeTheReleaseDoesNotClick) {
    int clicks = 0;
    Button* b = MakeButton("b", canvas->transform(), 0, 0, 200, 200, &clicks);
    Input::FeedPointer(Px(50, 50), true);
    Step();
    // The release comes at the same point, where the button would have clicked had it still been
    // shown.
    b->gameObject->SetActive(false);
    Input::FeedPointer(Px(50, 50), false);
    Step();
    EXPECT_EQ(clicks, 0);
    b->gameObject->SetActive(true);
    Input::FeedPointer(Px(50, 50), true);
    Step();
    // The object goes while the press is held, and a step runs before the release. The release
    // must cope with a pressed object that no longer exists; `b` is not used after this.
    Destroy(b->gameObject);
    Step();
    Input::FeedPointer(Px(50, 50), false);
    Step();
    EXPECT_EQ(clicks, 0);
}

// The viewport covers 100 to 400 both ways, and the row, counted from the viewport's corner, runs
// from 350 to 450 up. A tap at 370 is inside both; 420 is inside the row but above the viewport.
TEST_F(seam_ui_events, MasksClipHits) {
    auto* viewport =
        MakeRect("viewport", canvas->transform(), {0, 0}, {0, 0}, {0, 0}, {300, 300}, {100, 100});
    viewport->gameObject->AddComponent<RectMask2D>();
    int clicks = 0;
    MakeButton("row", viewport->transform(), 0, 250, 300, 100, &clicks);  // half outside the viewport
    Tap(Px(200, 370), Px(200, 370));
    EXPECT_EQ(clicks, 1);
    Tap(Px(200, 420), Px(200, 420));
    EXPECT_EQ(clicks, 1);
    // The pointer is still at the clipped spot. The viewport has no graphic of its own, so nothing
    // is under it there.
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

// The slider spans 100 to 500 across. A press at 200 is (200 - 100) / 400 = 0.25 of the way, which
// gives 10 + 0.25 * 10 = 12.5.
TEST_F(seam_ui_events, SliderFollowsPressAndDrag) {
    auto* rt = MakeRect("slider", canvas->transform(), {0, 0}, {0, 0}, {0, 0}, {400, 40}, {100, 100});
    // The slider needs a graphic on its object to be hit by the press.
    rt->gameObject->AddComponent<Image>();
    auto* fill = MakeRect("fill", rt->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* s = rt->gameObject->AddComponent<Slider>();
    s->fillRect = fill;
    s->minValue = 10.f;
    s->maxValue = 20.f;
    std::vector<float> changes;
    s->onValueChanged.AddListener([&](float v) { changes.push_back(v); });

    Input::FeedPointer(Px(200, 120), true);  // a quarter along
    Step();
    EXPECT_NEAR(s->value(), 12.5f, 1e-4f);
    // The fill takes the same quarter of the 400 wide slider.
    EXPECT_NEAR(fill->CanvasRect().width, 100.f, 1e-3f);
    Input::FeedMouseMove(Px(400, 500));  // three quarters along, far above: only x counts
    Step();
    EXPECT_NEAR(s->value(), 17.5f, 1e-4f);
    // Were the release to count as a move, 900 is past the right end and the value would become
    // 20.
    Input::FeedPointer(Px(900, 120), false);
    Step();
    EXPECT_NEAR(s->value(), 17.5f, 1e-4f);  // the release itself does not move it
    // One call for each change of value, and none for the release.
    EXPECT_EQ(changes, (std::vector<float>{12.5f, 17.5f}));

    s->wholeNumbers = true;
    // With whole numbers on, 14.6 is rounded to 15, and values past the range are held at its end.
    s->SetValue(14.6f);
    EXPECT_FLOAT_EQ(s->value(), 15.f);
    s->SetValue(99.f);
    EXPECT_FLOAT_EQ(s->value(), 20.f);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 1.f);
    changes.clear();
    // The first call changes the value silently. The second sets the value it already has, which
    // is no change and must not notify either.
    s->SetValueWithoutNotify(10.f);
    s->SetValue(10.f);
    EXPECT_TRUE(changes.empty());
}

// A toggle starts switched on, so the first tap gives false and the second true.
TEST_F(seam_ui_events, ToggleFlipsOnClickAndShowsItsMark) {
    Image* box = MakeImage("toggle", canvas->transform(), 0, 0, 100, 100);
    auto* mark = MakeImage("mark", box->transform(), 10, 10, 80, 80);
    mark->raycastTarget = false;
    auto* t = box->gameObject->AddComponent<Toggle>();
    t->graphic = mark;
    std::vector<bool> values;
    t->onValueChanged.AddListener([&](bool v) { values.push_back(v); });
    Tap(Px(50, 50), Px(50, 50));
    EXPECT_FALSE(t->isOn());
    // The mark is hidden by switching off its image, while its object stays active.
    EXPECT_FALSE(mark->enabled());
    Tap(Px(50, 50), Px(50, 50));
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(mark->enabled());
    EXPECT_EQ(values, (std::vector<bool>{false, true}));
}

// A list that scrolls when dragged, under buttons, as on the level map.
class DragList : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  public:
    // The sum of the pointer's movement, in pixels and not in canvas units.
    Vector2 moved{0.f};
    int begun = 0, ended = 0;
    void OnBeginDrag(PointerEventData&) override { ++begun; }
    void OnDrag(PointerEventData& e) override { moved += e.delta; }
    void OnEndDrag(PointerEventData&) override { ++ended; }
};

// The button is on top and takes the press, but it does not handle drags, so the drag goes to the
// list, its parent.
TEST_F(seam_ui_events, DraggingTheListUnderAButtonScrollsInsteadOfClicking) {
    Image* list = MakeImage("list", canvas->transform(), 0, 0, 1080, 1920);
    auto* drag = list->gameObject->AddComponent<DragList>();
    int clicks = 0;
    MakeButton("level", list->transform(), 100, 100, 200, 200, &clicks);

    Input::FeedPointer(Px(200, 200), true);
    Step();
    // The offset is added after Px and so is in pixels, like the drag threshold.
    Input::FeedMouseMove(Px(200, 200) + Vector2(0, 4));  // below the drag threshold
    Step();
    EXPECT_EQ(drag->begun, 0);
    // 30 pixels from the press is past the threshold. The move since the last step, 30 - 4 = 26,
    // is handed over together with the start of the drag.
    Input::FeedMouseMove(Px(200, 200) + Vector2(0, 30));
    Step();
    EXPECT_EQ(drag->begun, 1);
    Input::FeedPointer(Px(200, 200), false);  // back over the button, but the drag took the press
    Step();
    EXPECT_EQ(clicks, 0);
    // The release ends the drag exactly once. Its jump back to the starting point is not reported
    // as a move, or the sum below would not be 26.
    EXPECT_EQ(drag->ended, 1);
    EXPECT_EQ(drag->moved, Vector2(0, 26));  // the moves after the drag began (4 before it)

    Tap(Px(200, 200), Px(200, 200));  // a plain tap still clicks
    EXPECT_EQ(clicks, 1);
}

// With the switch off, presses are not delivered, and the pointer does not count as over the
// interface even while it rests on the button.
TEST_F(seam_ui_events, EventSystemSwitchedOffSendsNothing) {
    int clicks = 0;
    MakeButton("b", canvas->transform(), 0, 0, 200, 200, &clicks);
    EventSystem::enabled = false;
    Tap(Px(50, 50), Px(50, 50));
    Input::FeedMouseMove(Px(50, 50));
    Step();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

}  // namespace
