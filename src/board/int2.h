#pragma once
// Board coordinate: x to the right, y upwards. A plain value type, so equality is the field
// comparison; there is no "absent" int2 (int2::Null marks "no coordinate").
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "board/Side.h"

namespace Korvane {

struct int2 {
    int32_t x = 0;
    int32_t y = 0;

    constexpr int2() = default;
    constexpr int2(int32_t x, int32_t y) : x(x), y(y) {}

    static const int2 right;
    static const int2 up;
    static const int2 left;
    static const int2 down;
    static const int2 Null;

    // All bounds inclusive.
    constexpr bool IsItHit(int min_x, int min_y, int max_x, int max_y) const {
        return min_x <= x && x <= max_x && min_y <= y && y <= max_y;
    }

    // x + y with 32-bit wrap-around: (2, 3) and (3, 2) collide, equality tells them apart.
    constexpr int32_t GetHashCode() const {
        return static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(y));
    }

    // "(3, -1)"
    std::string ToString() const;

    friend constexpr bool operator==(const int2& a, const int2& b) = default;

    // Arithmetic wraps like 32-bit machine integers (int2::Null plus an offset must not be UB).
    friend constexpr int2 operator+(const int2& a, const int2& b) { return {Wrap(a.x, b.x), Wrap(a.y, b.y)}; }
    friend constexpr int2 operator-(const int2& a, const int2& b) {
        return {static_cast<int32_t>(static_cast<uint32_t>(a.x) - static_cast<uint32_t>(b.x)),
                static_cast<int32_t>(static_cast<uint32_t>(a.y) - static_cast<uint32_t>(b.y))};
    }
    friend constexpr int2 operator*(const int2& a, int k) { return {Mul(a.x, k), Mul(a.y, k)}; }
    friend constexpr int2 operator*(int k, const int2& a) { return a * k; }
    // The neighbour of a in direction side.
    friend int2 operator+(const int2& a, Side side);

  private:
    static constexpr int32_t Wrap(int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    }
    static constexpr int32_t Mul(int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
    }
};

inline constexpr int2 int2::right{1, 0};
inline constexpr int2 int2::up{0, 1};
inline constexpr int2 int2::left{-1, 0};
inline constexpr int2 int2::down{0, -1};
inline constexpr int2 int2::Null{INT32_MIN, INT32_MIN};

std::ostream& operator<<(std::ostream& os, const int2& v);

}  // namespace Korvane

template <>
struct std::hash<Korvane::int2> {
    size_t operator()(const Korvane::int2& v) const noexcept {
        return static_cast<size_t>(static_cast<uint32_t>(v.GetHashCode()));
    }
};
