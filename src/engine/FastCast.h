#pragma once
// dynamic_cast with its answer remembered per dynamic type. A cast that misses walks the class
// tree comparing type names as strings, and component lookups miss on most of an object's
// components; the answer (and the pointer offset of a hit) only depends on the dynamic type, so
// it is kept in a small table per target type and per thread.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

template <class T, class B>
T* FastCast(B* p) {
    if (!p) return nullptr;
    struct Entry {
        const std::type_info* type;
        std::ptrdiff_t offset;
    };
    constexpr std::size_t kSlots = 64;
    constexpr std::size_t kProbes = 8;
    constexpr std::ptrdiff_t kMiss = PTRDIFF_MIN;
    thread_local Entry table[kSlots] = {};
    const std::type_info* type = &typeid(*p);
    std::size_t h = (reinterpret_cast<std::uintptr_t>(type) >> 4) & (kSlots - 1);
    for (std::size_t i = 0; i < kProbes; ++i, h = (h + 1) & (kSlots - 1)) {
        Entry& e = table[h];
        if (e.type == type)
            return e.offset == kMiss
                       ? nullptr
                       : reinterpret_cast<T*>(reinterpret_cast<char*>(const_cast<std::remove_cv_t<B>*>(p)) +
                                              e.offset);
        if (!e.type) {
            T* t = dynamic_cast<T*>(p);
            e.type = type;
            e.offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(p) : kMiss;
            return t;
        }
    }
    return dynamic_cast<T*>(p);  // table crowded: ask the runtime
}

}  // namespace engine
