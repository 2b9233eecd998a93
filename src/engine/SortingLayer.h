#pragma once
// Named draw layers for renderers and canvases, drawn in list order (first is at the back).
// "Default" always exists and has id 0.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayer {
  public:
    struct Entry {
        std::string name;
        int id;
    };

    // Replaces the order. Names are kept in the given order; "Default" is put first when absent.
    // Ids stay stable for a name across calls. Duplicates and empty names are dropped (logged).
    static void SetLayers(const std::vector<std::string>& names);
    static const std::vector<Entry>& layers();

    // Id of a layer name; 0 (Default) when unknown.
    static int NameToID(std::string_view name);
    // Name of a layer id; empty when unknown.
    static std::string IDToName(int id);
    static bool IsValid(int id);
    // Position in the draw order (0 = back). Unknown names and ids count as Default, logged once.
    static int GetLayerValueFromName(std::string_view name);
    static int GetLayerValueFromID(int id);

    // Only "Default" again.
    static void Reset();
};

}  // namespace engine
