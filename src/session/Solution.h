#pragma once
// One group of matched pieces, as the match analysis finds it. Short-lived: the pieces are only
// valid within the frame the group was found in.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

namespace Korvane {

class Chip;

// The pieces of a group, in order. Most groups are a handful of pieces: those are held in place,
// longer ones on the heap, so that finding groups every frame allocates nothing for them.
class PieceList {
  public:
    using value_type = Chip*;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = Chip*&;
    using const_reference = Chip* const&;
    using iterator = Chip**;
    using const_iterator = Chip* const*;

    PieceList() = default;
    PieceList(std::initializer_list<Chip*> l) { insert(end(), l.begin(), l.end()); }
    // Only the pieces in use are copied.
    PieceList(const PieceList& o) { *this = o; }
    PieceList(PieceList&& o) noexcept : count(o.count), spilled(o.spilled), heap(std::move(o.heap)) {
        if (!spilled) std::copy_n(o.local.begin(), std::min(count, kLocal), local.begin());
        o.count = 0;
        o.spilled = false;
    }
    PieceList& operator=(const PieceList& o) {
        if (this != &o) {
            clear();
            insert(end(), o.begin(), o.end());
        }
        return *this;
    }
    PieceList& operator=(PieceList&& o) noexcept {
        if (this == &o) return *this;
        spilled = o.spilled;
        count = o.count;
        heap = std::move(o.heap);
        if (!spilled) std::copy_n(o.local.begin(), std::min(count, kLocal), local.begin());
        o.count = 0;
        o.spilled = false;
        return *this;
    }

    Chip** data() { return spilled ? heap.data() : local.data(); }
    Chip* const* data() const { return spilled ? heap.data() : local.data(); }
    size_type size() const { return spilled ? heap.size() : count; }
    bool empty() const { return size() == 0; }
    iterator begin() { return data(); }
    iterator end() { return data() + size(); }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size(); }
    Chip*& operator[](size_type i) { return data()[i]; }
    Chip* operator[](size_type i) const { return data()[i]; }
    Chip*& front() { return data()[0]; }
    Chip* front() const { return data()[0]; }
    Chip*& back() { return data()[size() - 1]; }
    Chip* back() const { return data()[size() - 1]; }

    void clear() {
        heap.clear();
        spilled = false;
        count = 0;
    }
    void reserve(size_type n) {
        if (n > kLocal) Spill(n);
    }
    void push_back(Chip* c) {
        if (!spilled && count < kLocal) {
            local[count++] = c;
            return;
        }
        Spill(size() + 1);
        heap.push_back(c);
    }
    template <class It>
    iterator insert(const_iterator pos, It first, It last) {
        const auto at = static_cast<size_type>(pos - data());
        const auto n = static_cast<size_type>(std::distance(first, last));
        if (!spilled && count + n <= kLocal) {
            std::copy_backward(local.begin() + at, local.begin() + count, local.begin() + count + n);
            std::copy(first, last, local.begin() + at);
            count += n;
            return local.data() + at;
        }
        Spill(size() + n);
        return heap.data() +
               (heap.insert(heap.begin() + static_cast<difference_type>(at), first, last) - heap.begin());
    }

    operator std::vector<Chip*>() const { return std::vector<Chip*>(begin(), end()); }
    friend bool operator==(const PieceList& a, const PieceList& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const PieceList& a, const std::vector<Chip*>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

  private:
    static constexpr size_type kLocal = 8;
    // Moves the pieces to the heap (once), with room for n.
    void Spill(size_type n) {
        if (!spilled) {
            heap.reserve(std::max(n, 2 * kLocal));
            heap.assign(local.begin(), local.begin() + std::min(count, kLocal));
            spilled = true;
            count = 0;
        } else {
            heap.reserve(n);
        }
    }
    std::array<Chip*, kLocal> local;  // only [0, count) is ever read
    size_type count = 0;              // pieces in `local` while not spilled
    bool spilled = false;
    std::vector<Chip*> heap;
};

struct Solution {
    int count = 0;
    // Sum of the pieces' potentials plus the jam bonus; ranks groups and moves.
    int potential = 0;
    // Colour of the group (the colour tried, for a universal start piece).
    int id = 0;
    // The start piece, then right (nearest first), left, above, below.
    PieceList chips;
    int x = 0;
    int y = 0;
    bool v = false;
    bool h = false;
    // Never set: the analysis finds no square groups.
    bool q = false;
    // Holds a piece that is not a bomb breaker: no special piece is made.
    bool b = false;
};

}  // namespace Korvane
