#pragma once
// An unordered pair: (a, b) equals (b, a). The mix table keys swaps of two piece kinds with
// Pair<> (texts); the board builder keeps Pair<int2>.
#include <functional>
#include <string>

namespace Korvane {

template <class T = std::string>
struct Pair {
    T a{};
    T b{};

    Pair() = default;
    Pair(T a, T b) : a(std::move(a)), b(std::move(b)) {}

    friend bool operator==(const Pair& p, const Pair& q) {
        return (p.a == q.a && p.b == q.b) || (p.a == q.b && p.b == q.a);
    }

    // Symmetric, as equality requires.
    size_t GetHashCode() const { return std::hash<T>{}(a) + std::hash<T>{}(b); }
};

Pair(const char*, const char*)->Pair<std::string>;

}  // namespace Korvane

template <class T>
struct std::hash<Korvane::Pair<T>> {
    size_t operator()(const Korvane::Pair<T>& p) const noexcept { return p.GetHashCode(); }
};
