/*
 * Answers direction questions from one table with a row per side, and turns sides by stepping
 * through the clockwise list in the header. The rest is a frame-by-frame wait, a date helper and
 * queries to optional platform hooks, where an unset hook gives a plain default.
 */
#include "board/Utils.h"

#include "engine/Platform.h"
#include "engine/Time.h"

namespace Korvane {

std::string Utils::waitingStatus;

namespace {
// What is known of one side. horizontal and vertical are its parts along each axis, Null where it
// has none: TopRight splits into Right and Top, while Top has only a vertical part.
struct SideInfo {
    int dx, dy;
    float angle;
    Side mirror, horizontal, vertical;
};

// Indexed by the side's number; anything outside 1..8 reads row 0 (Null).
constexpr SideInfo kSides[9] = {
    {0, 0, 0.f, Side::Null, Side::Null, Side::Null},            // Null
    {0, 1, 90.f, Side::Bottom, Side::Null, Side::Top},          // Top
    {0, -1, 270.f, Side::Top, Side::Null, Side::Bottom},        // Bottom
    {1, 0, 0.f, Side::Left, Side::Right, Side::Null},           // Right
    {-1, 0, 180.f, Side::Right, Side::Left, Side::Null},        // Left
    {1, 1, 45.f, Side::BottomLeft, Side::Right, Side::Top},     // TopRight
    {-1, 1, 135.f, Side::BottomRight, Side::Left, Side::Top},   // TopLeft
    {1, -1, 315.f, Side::TopLeft, Side::Right, Side::Bottom},   // BottomRight
    {-1, -1, 225.f, Side::TopRight, Side::Left, Side::Bottom},  // BottomLeft
};

const SideInfo& Info(Side s) {
    const auto i = static_cast<int32_t>(s);
    return kSides[(i >= 1 && i <= 8) ? i : 0];
}
}  // namespace

Side Utils::RotateSide(Side side, int steps) {
    int index = 0;
    for (int i = 0; i < static_cast<int>(allSides.size()); ++i)
        if (allSides[i] == side) {
            index = i;
            break;
        }
    // TopLeft is index 7, so two steps give 9, which wraps to 1, TopRight; Top turned by -1 gives
    // -1, which wraps to 7, TopLeft.
    index += steps;
    // Wrapped once only: callers pass -8..8.
    if (index >= 8)
        index -= 8;
    else if (index <= -1)
        index += 8;
    // Out-of-contract steps would index past the table; clamp them into it instead.
    index = ((index % 8) + 8) % 8;
    return allSides[index];
}

Side Utils::MirrorSide(Side s) { return Info(s).mirror; }
int Utils::SideOffsetX(Side s) { return Info(s).dx; }
int Utils::SideOffsetY(Side s) { return Info(s).dy; }
int2 Utils::SideOffset(Side s) { return {Info(s).dx, Info(s).dy}; }
Side Utils::SideHorizontal(Side s) { return Info(s).horizontal; }
Side Utils::SideVertical(Side s) { return Info(s).vertical; }
float Utils::SideToAngle(Side s) { return Info(s).angle; }

engine::Routine Utils::WaitFor(std::function<bool()> condition, float delay) {
    float t = 0.f;
    while (!(t > delay)) {
        // One frame with the condition false throws away the time gathered so far. An empty
        // condition counts as false and keeps t at zero.
        if (condition && condition())
            t += engine::Time::smoothDeltaTime;
        else
            t = 0.f;
        co_await engine::NextFrame();
    }
}

DateTime Utils::Get9AM() {
    // The day is added whatever the time is, so a call at 08:00 still gives the following day.
    DateTime d = DateTime::Now().Date().AddDays(1);
    d.hour = 9;
    return d;
}

bool Utils::IsNetwrokAvailable() {
    return engine::Platform::internetReachable ? engine::Platform::internetReachable() : false;
}

bool Utils::IsPointerOverGameObject() {
    return engine::Platform::pointerOverUI ? engine::Platform::pointerOverUI() : false;
}

std::string Utils::GetISOLanguage() {
    const std::string lang = engine::Platform::systemLanguage ? engine::Platform::systemLanguage() : "";
    return lang == "Korean" ? "_kr" : "";
}

}  // namespace Korvane
