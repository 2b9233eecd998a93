/*
 * Holds one replaceable copy function for the whole program; while it is empty, SetText returns
 * false without calling anything.
 */
#include "engine/Clipboard.h"

#include <utility>

namespace engine {

Clipboard::Backend& Clipboard::Current() {
    static Backend backend;
    return backend;
}

void Clipboard::SetBackend(Backend backend) { Current() = std::move(backend); }

bool Clipboard::Available() { return static_cast<bool>(Current()); }

bool Clipboard::SetText(const std::string& text) {
    const Backend& b = Current();
    return b && b(text);
}

}  // namespace engine
