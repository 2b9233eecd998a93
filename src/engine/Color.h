/*
 * A plain float colour value with constants, blending, tinting and hex parsing. Constructors and
 * operators store their results as they come, without clamping.
 */
#pragma once
// RGBA colour with components in 0..1, as sprites, UI graphics, particles and lines carry it.
#include <algorithm>
#include <optional>
#include <string_view>

namespace engine {

struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1.f, 1.f, 1.f, 1.f}; }
    static constexpr Color black() { return {0.f, 0.f, 0.f, 1.f}; }
    static constexpr Color clear() { return {0.f, 0.f, 0.f, 0.f}; }
    static constexpr Color red() { return {1.f, 0.f, 0.f, 1.f}; }
    static constexpr Color green() { return {0.f, 1.f, 0.f, 1.f}; }
    static constexpr Color blue() { return {0.f, 0.f, 1.f, 1.f}; }
    static constexpr Color yellow() { return {1.f, 0.92156863f, 0.015686275f, 1.f}; }

    // Linear blend; t is clamped to 0..1.
    static Color Lerp(const Color& x, const Color& y, float t) {
        // A factor past either end gives that end's colour: 1.5 becomes 1 and returns y.
        t = std::clamp(t, 0.f, 1.f);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }

    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha is scaled with the rest, so half of opaque white is also half transparent.
    Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
    // Compares floats exactly, so colours that differ only by rounding are unequal.
    bool operator==(const Color& o) const = default;

    // "#RRGGBB" or "#RRGGBBAA" (the '#' is optional). Nothing for anything else.
    static std::optional<Color> FromHex(std::string_view text) {
        if (!text.empty() && text.front() == '#') text.remove_prefix(1);
        // The length is checked after the '#' is gone; three-digit shorthand is refused here.
        if (text.size() != 6 && text.size() != 8) return std::nullopt;
        // Alpha starts at 1 and is overwritten only when there are eight digits, so six-digit text
        // gives an opaque colour.
        float c[4] = {1.f, 1.f, 1.f, 1.f};
        for (size_t i = 0; i < text.size() / 2; ++i) {
            int v = 0;
            for (size_t k = 0; k < 2; ++k) {
                const char ch = text[i * 2 + k];
                int d;
                if (ch >= '0' && ch <= '9')
                    d = ch - '0';
                else if (ch >= 'a' && ch <= 'f')
                    d = ch - 'a' + 10;
                else if (ch >= 'A' && ch <= 'F')
                    d = ch - 'A' + 10;
                else
                    return std::nullopt;
                // The first digit ends up worth sixteen times the second: "80" gives 8 * 16 + 0 =
                // 128, stored as 128 / 255, about 0.502.
                v = v * 16 + d;
            }
            c[i] = static_cast<float>(v) / 255.f;
        }
        return Color(c[0], c[1], c[2], c[3]);
    }
};

}  // namespace engine
