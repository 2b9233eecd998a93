// Orthographic camera: screen and world points map back and forth for any screen shape, the
// visible area follows the orthographic size and the aspect, and Camera::main finds the camera.
#include <glm/geometric.hpp>

#include "SeamTest.h"
#include "engine/Camera.h"

using namespace engine;
using seamtest::SeamTest;

namespace {

class CameraTest : public SeamTest {
  protected:
    Camera* MakeCamera(Vector3 pos, float size, float rotZ = 0.f) {
        auto* go = Make("Camera");
        go->transform->localPosition = pos;
        go->transform->localEulerAngles = Vector3(0.f, 0.f, rotZ);
        auto* cam = go->AddComponent<Camera>();
        cam->orthographicSize = size;
        return cam;
    }
};

// Suites are named after their file, so `ctest -R seam` selects them.
using seam_camera = CameraTest;

struct Shape {
    int w, h;
    Vector3 camPos;
    float size, rotZ;
    Rect viewport;
};

TEST_F(seam_camera, ScreenAndWorldPointsRoundTripAndEdgesMatchTheOrthographicBox) {
    const Shape shapes[] = {
        {1080, 1920, {0.f, 0.f, -10.f}, 9.f, 0.f, {0, 0, 1, 1}},          // portrait phone
        {1920, 1080, {3.f, -2.f, -10.f}, 5.f, 0.f, {0, 0, 1, 1}},         // landscape
        {1000, 1000, {-1.5f, 4.f, -5.f}, 2.5f, 0.f, {0, 0, 1, 1}},        // square
        {1080, 2340, {0.25f, 0.5f, -10.f}, 7.f, 30.f, {0, 0, 1, 1}},      // tall, camera turned
        {800, 600, {0.f, 0.f, -10.f}, 3.f, 0.f, {0.5f, 0.f, 0.5f, 1.f}},  // right half of the screen
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " rot " << s.rotZ);
        Screen::SetResolution(s.w, s.h);
        Camera* cam = MakeCamera(s.camPos, s.size, s.rotZ);
        cam->rect = s.viewport;
        const Rect px = cam->pixelRect();
        EXPECT_FLOAT_EQ(cam->aspect(), px.width / px.height);

        for (Vector3 p : {Vector3(0, 0, 10), Vector3(s.w * 0.3f, s.h * 0.8f, 3), Vector3(s.w, s.h, 0.5f),
                          Vector3(-50, s.h + 40, 1)}) {
            const Vector3 back = cam->WorldToScreenPoint(cam->ScreenToWorldPoint(p));
            EXPECT_NEAR(back.x, p.x, 1e-2f);
            EXPECT_NEAR(back.y, p.y, 1e-2f);
            EXPECT_NEAR(back.z, p.z, 1e-4f);
        }
        // The centre of the camera's pixel rectangle is the camera's position, z in front of it.
        const Vector3 c = cam->ScreenToWorldPoint(Vector3(px.center(), 10.f));
        EXPECT_NEAR(c.x, s.camPos.x, 1e-4f);
        EXPECT_NEAR(c.y, s.camPos.y, 1e-4f);
        EXPECT_NEAR(c.z, s.camPos.z + 10.f, 1e-4f);
        // Top edge is orthographicSize above the centre, the right edge size x aspect beside it
        // (measured along the camera's own axes when it is turned).
        const Vector3 top = cam->ScreenToWorldPoint(Vector3(px.center().x, px.yMax(), 0.f));
        const Vector3 right = cam->ScreenToWorldPoint(Vector3(px.xMax(), px.center().y, 0.f));
        EXPECT_NEAR(glm::length(Vector2(top - c)), s.size, 1e-4f);
        EXPECT_NEAR(glm::length(Vector2(right - c)), s.size * cam->aspect(), 1e-3f);
        EXPECT_NEAR(glm::dot(Vector2(top - c), Vector2(right - c)), 0.f, 1e-3f);
        DestroyImmediate(cam->gameObject);
    }
}

TEST_F(seam_camera, TurnedCameraSeesTheWorldTurnedTheOtherWay) {
    Camera* cam = MakeCamera({0, 0, -10}, 5.f, 90.f);
    // Turned a quarter anticlockwise, the camera's up is the world's -x, so +x points down the screen.
    const Vector3 s = cam->WorldToScreenPoint(Vector3(2.f, 0.f, 0.f));
    EXPECT_NEAR(s.x, 540.f, 1e-2f);
    EXPECT_NEAR(s.y, 960.f - 2.f / 5.f * 960.f, 1e-2f);
}

TEST_F(seam_camera, AspectFollowsTheScreenUnlessFixed) {
    Camera* cam = MakeCamera({0, 0, -10}, 5.f);
    EXPECT_FLOAT_EQ(cam->aspect(), 1080.f / 1920.f);
    Screen::SetResolution(1920, 1080);
    EXPECT_FLOAT_EQ(cam->aspect(), 1920.f / 1080.f);
    cam->SetAspect(1.f);
    EXPECT_FLOAT_EQ(cam->ScreenToWorldPoint(Vector3(1920, 540, 0)).x, 5.f);
    cam->ResetAspect();
    EXPECT_FLOAT_EQ(cam->aspect(), 1920.f / 1080.f);
}

TEST_F(seam_camera, RayStartsOnTheNearPlaneAndLooksAhead) {
    Camera* cam = MakeCamera({1, 2, -10}, 4.f);
    const Ray r = cam->ScreenPointToRay(Vector3(540, 960, 0));
    EXPECT_NEAR(r.origin.x, 1.f, 1e-5f);
    EXPECT_NEAR(r.origin.y, 2.f, 1e-5f);
    EXPECT_NEAR(r.origin.z, -10.f + cam->nearClipPlane, 1e-5f);
    EXPECT_EQ(r.direction, Vector3(0, 0, 1));
}

TEST_F(seam_camera, MainPrefersTheTaggedCameraAndSkipsDisabledOnes) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera({0, 0, -10}, 5.f);
    Camera* b = MakeCamera({0, 0, -10}, 5.f);
    EXPECT_EQ(Camera::main(), a);
    b->gameObject->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), a);
    a->gameObject->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
