#pragma once
// Direction arithmetic and the small helpers every part of the game shares.
#include <array>
#include <functional>
#include <glm/vec3.hpp>
#include <iterator>
#include <string>
#include <type_traits>

#include "board/DateTime.h"
#include "board/Side.h"
#include "board/int2.h"
#include "engine/Random.h"
#include "engine/Routine.h"

namespace Korvane {

class Utils {
  public:
    // Clockwise from the top; this order defines rotation.
    static constexpr std::array<Side, 8> allSides{Side::Top,         Side::TopRight, Side::Right,
                                                  Side::BottomRight, Side::Bottom,   Side::BottomLeft,
                                                  Side::Left,        Side::TopLeft};
    // Neighbour loops (matching, first fill, growth) go in this order.
    static constexpr std::array<Side, 4> straightSides{Side::Top, Side::Bottom, Side::Right, Side::Left};
    static constexpr std::array<Side, 4> slantedSides{Side::TopLeft, Side::TopRight, Side::BottomRight,
                                                      Side::BottomLeft};
    static constexpr std::array<Side, 2> crossSides{Side::Top, Side::Right};

    // Shown by the localized labels while something is being waited for.
    static std::string waitingStatus;

    // One step is 45 degrees clockwise. A side not in allSides counts as Top.
    static Side RotateSide(Side side, int steps);
    static Side MirrorSide(Side s);
    static int SideOffsetX(Side s);
    static int SideOffsetY(Side s);
    static int2 SideOffset(Side s);
    static Side SideHorizontal(Side s);
    static Side SideVertical(Side s);
    // Degrees counter-clockwise from +x.
    static float SideToAngle(Side s);

    // A uniformly drawn element; the default value for an empty or absent collection.
    template <class C>
    static auto GetRandom(const C& collection) -> std::remove_cvref_t<decltype(*std::begin(collection))> {
        using T = std::remove_cvref_t<decltype(*std::begin(collection))>;
        const auto count = std::distance(std::begin(collection), std::end(collection));
        const int n = engine::Random::Range(0, static_cast<int>(count));
        if (count <= 0) return T{};
        return *std::next(std::begin(collection), n);
    }
    template <class C>
    static auto GetRandom(const C* collection) -> std::remove_cvref_t<decltype(*std::begin(*collection))> {
        if (!collection) return {};
        return GetRandom(*collection);
    }

    // Ends once condition() has held without a break for more than delay seconds (smoothed frame
    // time); always lasts at least one frame.
    static engine::Routine WaitFor(std::function<bool()> condition, float delay);

    // Tomorrow at 09:00 local time.
    static DateTime Get9AM();

    static glm::vec3 ScaleVector(const glm::vec3& v, float x, float y, float z) {
        return {v.x * x, v.y * y, v.z * z};
    }

    static bool IsNetwrokAvailable();
    static bool IsPointerOverGameObject();
    // "_kr" for a Korean system language, otherwise empty.
    static std::string GetISOLanguage();
};

}  // namespace Korvane
