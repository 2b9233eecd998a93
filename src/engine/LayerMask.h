#pragma once
// The 32 object layers by name and masks over them. Layers 0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water" and 5 "UI" are built in; the game names the others.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Bits of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... N>
    static int GetMask(N&&... names) {
        return GetMask({std::string_view(names)...});
    }

    // Names a layer (0..31). Built-in layers keep their names (logged); an empty name clears it.
    static bool SetLayerName(int layer, std::string_view name);
    // Back to the built-in names only.
    static void ResetNames();
};

}  // namespace engine
