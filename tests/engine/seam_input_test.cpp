// Input through the frame loop: what a component sees in Update for presses, holds and releases
// of the mouse, touches with their phases, keys, and events that arrive faster than frames.
#include "SeamTest.h"
#include "engine/Component.h"

using namespace engine;
using seamtest::SeamTest;

namespace {

struct Seen {
    bool down, held, up;
    Vector3 pos;
    int touches;
    std::vector<Touch> list;
};

// Records, in its Update, what the game would read this frame.
class Probe : public Component {
  public:
    std::vector<Seen> frames;
    void Update() override {
        frames.push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
                          Input::mousePosition(), Input::touchCount(), Input::touches()});
    }
};

class InputTest : public SeamTest {
  protected:
    Probe* probe = nullptr;
    void SetUp() override {
        probe = Make("probe")->AddComponent<Probe>();
        Step();  // Start, so Update runs from the next frame on
        probe->frames.clear();
    }
    const Seen& Last() const { return probe->frames.back(); }
};

// Suites are named after their file, so `ctest -R seam` selects them.
using seam_input = InputTest;

TEST_F(seam_input, PressHoldAndReleaseAcrossFrames) {
    Input::FeedPointer({100, 200}, true);
    Step();
    EXPECT_TRUE(Last().down);
    EXPECT_TRUE(Last().held);
    EXPECT_FALSE(Last().up);
    EXPECT_EQ(Last().pos, Vector3(100, 200, 0));

    Input::FeedMouseMove({110, 230});
    Step();
    EXPECT_FALSE(Last().down);
    EXPECT_TRUE(Last().held);
    EXPECT_EQ(Last().pos, Vector3(110, 230, 0));

    Input::FeedPointer({120, 240}, false);
    Step();
    EXPECT_FALSE(Last().held);
    EXPECT_TRUE(Last().up);
    Step();
    EXPECT_FALSE(Last().up);
    EXPECT_FALSE(Last().down);
}

TEST_F(seam_input, PressAndReleaseWithinOneFrameBothRegister) {
    Input::FeedPointer({5, 5}, true);
    Input::FeedPointer({6, 5}, false);
    Step();
    EXPECT_TRUE(Last().down);
    EXPECT_TRUE(Last().up);
    EXPECT_FALSE(Last().held);
    EXPECT_EQ(Last().pos, Vector3(6, 5, 0));
    Step();
    EXPECT_FALSE(Last().down || Last().up || Last().held);
}

TEST_F(seam_input, TwoClicksWithinOneFrameAreSpreadOverTwoFrames) {
    for (int i = 0; i < 2; ++i) {
        Input::FeedPointer({float(i), 0}, true);
        Input::FeedPointer({float(i), 0}, false);
    }
    Step();
    EXPECT_TRUE(Last().down && Last().up);
    EXPECT_EQ(Input::PendingEvents(), 2u);
    Step();
    EXPECT_TRUE(Last().down && Last().up);
    EXPECT_EQ(Last().pos, Vector3(1, 0, 0));
    EXPECT_EQ(Input::PendingEvents(), 0u);
}

TEST_F(seam_input, ReleaseThenPressWithinOneFrameKeepsTheButtonHeld) {
    Input::FeedPointer({0, 0}, true);
    Step();
    Input::FeedPointer({0, 0}, false);
    Input::FeedPointer({0, 0}, true);
    Step();
    EXPECT_TRUE(Last().up);
    EXPECT_TRUE(Last().down);
    EXPECT_TRUE(Last().held);
}

TEST_F(seam_input, TouchPhasesOrderAndTheFirstFingerDrivingTheMouse) {
    Input::FeedTouch(7, TouchPhase::Began, {100, 100});
    Input::FeedTouch(3, TouchPhase::Began, {500, 500});
    Step();
    ASSERT_EQ(Last().touches, 2);
    EXPECT_EQ(Last().list[0].fingerId, 7);  // in the order the fingers went down
    EXPECT_EQ(Last().list[1].fingerId, 3);
    EXPECT_EQ(Last().list[0].phase, TouchPhase::Began);
    EXPECT_EQ(Last().list[1].phase, TouchPhase::Began);
    EXPECT_TRUE(Last().down);  // finger 7 presses mouse button 0
    EXPECT_EQ(Last().pos, Vector3(100, 100, 0));

    Input::FeedTouch(3, TouchPhase::Moved, {520, 490});
    Step();
    EXPECT_EQ(Last().list[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(Last().list[1].phase, TouchPhase::Moved);
    EXPECT_EQ(Last().list[1].deltaPosition, Vector2(20, -10));
    EXPECT_EQ(Last().pos, Vector3(100, 100, 0));  // the second finger does not move the mouse
    EXPECT_TRUE(Last().held);

    Input::FeedTouch(7, TouchPhase::Ended, {130, 100});
    Input::FeedTouch(3, TouchPhase::Canceled, {520, 490});
    Step();
    ASSERT_EQ(Last().touches, 2);
    EXPECT_EQ(Last().list[0].phase, TouchPhase::Ended);
    EXPECT_EQ(Last().list[0].deltaPosition, Vector2(30, 0));
    EXPECT_EQ(Last().list[1].phase, TouchPhase::Canceled);
    EXPECT_TRUE(Last().up);
    EXPECT_EQ(Last().pos, Vector3(130, 100, 0));
    Step();
    EXPECT_EQ(Last().touches, 0);
    EXPECT_EQ(Input::GetTouch(0).fingerId, -1);  // out of range: a default touch
}

TEST_F(seam_input, TapWithinOneFrameShowsBeganThenEnded) {
    Input::FeedTouch(1, TouchPhase::Began, {10, 10});
    Input::FeedTouch(1, TouchPhase::Ended, {10, 10});
    Step();
    ASSERT_EQ(Last().touches, 1);
    EXPECT_EQ(Last().list[0].phase, TouchPhase::Began);
    EXPECT_TRUE(Last().down);
    EXPECT_FALSE(Last().up);
    Step();
    ASSERT_EQ(Last().touches, 1);
    EXPECT_EQ(Last().list[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(Last().up);
    Step();
    EXPECT_EQ(Last().touches, 0);
}

TEST_F(seam_input, WithoutMultiTouchOnlyOneFingerCounts) {
    Input::multiTouchEnabled = false;
    Input::FeedTouch(1, TouchPhase::Began, {10, 10});
    Input::FeedTouch(2, TouchPhase::Began, {20, 20});
    Step();
    ASSERT_EQ(Last().touches, 1);
    EXPECT_EQ(Last().list[0].fingerId, 1);
}

TEST_F(seam_input, TouchesNeedNotDriveTheMouse) {
    Input::simulateMouseWithTouches = false;
    Input::FeedTouch(1, TouchPhase::Began, {10, 10});
    Step();
    EXPECT_EQ(Last().touches, 1);
    EXPECT_FALSE(Last().down);
    EXPECT_FALSE(Last().held);
}

TEST_F(seam_input, KeysAndTheOtherMouseButtons) {
    Input::FeedKey(KeyCode::Escape, true);
    Input::FeedMouseButton(1, true, {3, 4});
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(7));
    Input::FeedKey(KeyCode::Escape, false);
    Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(seam_input, ANewWorldStartsWithNothingPressedOrQueued) {
    Input::FeedPointer({1, 1}, true);
    Step();
    Input::FeedPointer({1, 1}, false);
    EXPECT_TRUE(Input::GetMouseButton(0));
    world.reset();
    world = std::make_unique<World>();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::PendingEvents(), 0u);
    Input::FeedPointer({2, 2}, true);
    world->Step(seamtest::kDt);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));  // the new world takes input too
}

}  // namespace

namespace {

TEST_F(seam_input, FeedingInputLeavesAFakedPointerOverUiHookAlone) {
    // A board test without any interface fakes "the pointer is over the UI".
    Platform::pointerOverUI = [] { return true; };
    Input::FeedPointer({10, 10}, true);
    Step();
    EXPECT_TRUE(Platform::pointerOverUI());
    // The first canvas puts the real hit test in place: nothing is under the pointer here.
    MakeCanvas();
    EXPECT_FALSE(Platform::pointerOverUI());
}

}  // namespace
