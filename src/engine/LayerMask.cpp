/*
 * Keeps one shared table of 32 layer names and finds layers in it by linear search. It starts as a
 * copy of Builtin, SetLayerName changes the free slots, and ResetNames copies Builtin back.
 */
#include "engine/LayerMask.h"

#include <array>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

namespace {

std::array<std::string, 32> Builtin() {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
}

std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = Builtin();
    return names;
}

ResetHook g_reset([] { LayerMask::ResetNames(); });

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    const auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return Names()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (auto n : names) {
        const int l = NameToLayer(n);
        // Unsigned, so that the shift for layer 31 is well defined. "Default" and "UI" give 1 | 32
        // = 33.
        if (l >= 0) mask |= 1u << l;
    }
    return static_cast<int>(mask);
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer > 31) {
        Log::Warning("layer {} out of range 0..31; '{}' not named", layer, name);
        return false;
    }
    if (!Builtin()[static_cast<size_t>(layer)].empty()) {
        Log::Warning("layer {} is built in ('{}'); not renamed to '{}'", layer,
                     Builtin()[static_cast<size_t>(layer)], name);
        return false;
    }
    // Names stay unique, so a lookup has one answer. Clearing passes, as an empty name yields -1.
    const int other = NameToLayer(name);
    if (other >= 0 && other != layer) {
        Log::Warning("layer name '{}' already names layer {}", name, other);
        return false;
    }
    Names()[static_cast<size_t>(layer)] = std::string(name);
    return true;
}

void LayerMask::ResetNames() { Names() = Builtin(); }

}  // namespace engine
