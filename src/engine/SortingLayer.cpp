/*
 * Holds one process-wide list of layers whose index is the draw position, beside a map from names
 * to ids. SetLayers replaces the list but keeps the map, so a stored id still means the same name
 * after a reorder. Lookups scan the list, and the two that return a draw position fall back to
 * wherever Default stands.
 */
#include "engine/SortingLayer.h"

#include <map>
#include <set>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

namespace {

struct Table {
    std::vector<SortingLayer::Entry> order{{"Default", 0}};
    // Also keeps names that have left the order, so a name that comes back gets its old id.
    std::map<std::string, int, std::less<>> ids{{"Default", 0}};
    std::set<std::string, std::less<>> warned;
    int nextId = 1;
};

Table& T() {
    static Table t;
    return t;
}

ResetHook g_reset([] { SortingLayer::Reset(); });

int DefaultValue() {
    // Default may stand anywhere: in the order Back, Default this returns 1.
    const auto& o = T().order;
    for (size_t i = 0; i < o.size(); ++i)
        if (o[i].id == 0) return static_cast<int>(i);
    return 0;
}

}  // namespace

void SortingLayer::SetLayers(const std::vector<std::string>& names) {
    Table& t = T();
    std::vector<Entry> order;
    std::set<std::string, std::less<>> seen;
    bool hasDefault = false;
    for (const auto& n : names) {
        if (n.empty() || seen.count(n)) {
            Log::Warning("sorting layer '{}' skipped: empty or listed twice", n);
            continue;
        }
        seen.insert(n);
        auto it = t.ids.find(n);
        // After a reset, the list A, Default, B gives the ids 1, 0 and 2.
        if (it == t.ids.end()) it = t.ids.emplace(n, t.nextId++).first;
        order.push_back({n, it->second});
        hasDefault = hasDefault || n == "Default";
    }
    if (!hasDefault) order.insert(order.begin(), Entry{"Default", 0});
    t.order = std::move(order);
    // Under a new order each unknown name may be warned about once more.
    t.warned.clear();
}

const std::vector<SortingLayer::Entry>& SortingLayer::layers() { return T().order; }

int SortingLayer::NameToID(std::string_view name) {
    for (const auto& e : T().order)
        if (e.name == name) return e.id;
    return 0;
}

std::string SortingLayer::IDToName(int id) {
    for (const auto& e : T().order)
        if (e.id == id) return e.name;
    return {};
}

bool SortingLayer::IsValid(int id) {
    for (const auto& e : T().order)
        if (e.id == id) return true;
    return false;
}

int SortingLayer::GetLayerValueFromName(std::string_view name) {
    Table& t = T();
    for (size_t i = 0; i < t.order.size(); ++i)
        if (t.order[i].name == name) return static_cast<int>(i);
    if (!t.warned.count(name)) {
        t.warned.emplace(name);
        Log::Warning("unknown sorting layer '{}' drawn as Default", name);
    }
    return DefaultValue();
}

int SortingLayer::GetLayerValueFromID(int id) {
    const auto& o = T().order;
    for (size_t i = 0; i < o.size(); ++i)
        if (o[i].id == id) return static_cast<int>(i);
    // An id whose name has left the order ends up here too, without a log.
    return DefaultValue();
}

void SortingLayer::Reset() { T() = Table{}; }

}  // namespace engine
