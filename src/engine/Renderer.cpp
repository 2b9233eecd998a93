/*
 * Keeps one shared list of renderers, which each joins on construction and leaves on destruction;
 * the list holds plain pointers and owns nothing. DrawList filters and sorts it afresh on each
 * call, so a changed layer, order or z counts from the next call.
 */
#include "engine/Renderer.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/SortingLayer.h"
#include "engine/Transform.h"

namespace engine {

namespace {
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> all;
    return all;
}
}  // namespace

Renderer::Renderer() { Registry().push_back(this); }

Renderer::~Renderer() {
    auto& r = Registry();
    // Erasing this way keeps the others in creation order, which DrawList relies on for ties.
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

int Renderer::sortingLayerID() const { return SortingLayer::NameToID(sortingLayerName); }

void Renderer::SetSortingLayerID(int id) {
    const std::string n = SortingLayer::IDToName(id);
    sortingLayerName = n.empty() ? "Default" : n;
}

int Renderer::sortingLayerValue() const { return SortingLayer::GetLayerValueFromName(sortingLayerName); }

const std::vector<Renderer*>& Renderer::All() { return Registry(); }

std::vector<Renderer*> Renderer::DrawList() {
    struct Item {
        Renderer* r;
        int layer, order;
        float z;
        size_t index;
    };
    std::vector<Item> items;
    const auto& all = Registry();
    for (size_t i = 0; i < all.size(); ++i) {
        Renderer* r = all[i];
        if (!r->IsAlive() || r->IsDestroyPending() || !r->isActiveAndEnabled()) continue;
        items.push_back({r, r->sortingLayerValue(), r->sortingOrder, r->transform()->position().z, i});
    }
    // The index settles full ties, since std::sort does not keep equal items in place. With equal
    // layer and order, z 5 comes before z 2.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        return a.index < b.index;
    });
    std::vector<Renderer*> out;
    out.reserve(items.size());
    for (auto& it : items) out.push_back(it.r);
    return out;
}

}  // namespace engine
