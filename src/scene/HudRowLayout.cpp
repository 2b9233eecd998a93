/*
 * Centres the active children of a rectangle in one row, and repeats that work only when something
 * it depends on has changed. Each late update first compares the row with a snapshot of the last
 * arrangement; a mismatch leads to a full arrangement, which takes a fresh snapshot. The snapshot
 * holds raw rectangle pointers, so they are followed only while the structure generation and the
 * child list match those recorded with it.
 */
#include "scene/HudRowLayout.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace Korvane::scene {

HudRowLayout::HudRowLayout() { name = "HudRowLayout"; }

void HudRowLayout::LateUpdate() {
    if (!Unchanged(engine::RectTransform::Of(gameObject))) Arrange();
}

// An empty snapshot counts as changed, so a row without active children is tried again each frame
// until one appears.
bool HudRowLayout::Unchanged(const engine::RectTransform* own) {
    if (!own || placed.empty() || spacing != placedSpacing || shrinkToFit != placedShrink) return false;
    // The children's anchor references follow from the row's rectangle and their own anchors and
    // pivots; with those, their positions and scales as left, the row is as arranged.
    if (!(own->rect() == placedIn)) return false;
    if (placedGeneration == engine::StructureGeneration() && transform()->children() == placedChildren) {
        // Same children in the same order, none added, removed, shown or hidden with a rectangle
        // since (each of those bumps the generation): the arranged ones are the ones to check.
        for (const Placed& p : placed) {
            const engine::RectTransform* r = p.rect;
            const engine::Transform* t = r->transform();
            if (p.position != t->localPosition || p.scale != t->localScale || p.anchorMin != r->anchorMin ||
                p.anchorMax != r->anchorMax || p.pivot != r->pivot || p.width != r->sizeDelta.x)
                return false;
        }
        return true;
    }
    // A new generation need not mean that this row changed, so the live children are compared with
    // the snapshot in order, without following its stored pointers. A full match renews the
    // generation and child list, which lets the next frame take the shorter path again.
    size_t i = 0;
    for (engine::Transform* t : transform()->children()) {
        if (!t->gameObject->activeSelf()) continue;
        const engine::RectTransform* r = engine::RectTransform::Of(t->gameObject);
        if (!r) continue;
        if (i >= placed.size()) return false;
        const Placed& p = placed[i++];
        if (p.rect != r || p.position != t->localPosition || p.scale != t->localScale ||
            p.anchorMin != r->anchorMin || p.anchorMax != r->anchorMax || p.pivot != r->pivot ||
            p.width != r->sizeDelta.x)
            return false;
    }
    if (i != placed.size()) return false;
    placedGeneration = engine::StructureGeneration();
    placedChildren = transform()->children();
    return true;
}

void HudRowLayout::Arrange() {
    placed.clear();
    placedGeneration = 0;
    engine::RectTransform* own = engine::RectTransform::Of(gameObject);
    if (!own) return;
    std::vector<engine::RectTransform*> items;
    float total = 0.f;
    for (engine::Transform* t : transform()->children()) {
        if (!t->gameObject->activeSelf()) continue;
        if (auto* r = engine::RectTransform::Of(t->gameObject)) {
            items.push_back(r);
            total += r->sizeDelta.x;
        }
    }
    if (items.empty()) return;
    total += spacing * static_cast<float>(items.size() - 1);
    const float width = own->rect().width;
    // Three children 100 wide with spacing 20 total 340. In a row 170 wide k is 0.5, so x starts
    // at -85 and the centres fall at -60, 0 and 60.
    const float k = shrinkToFit && total > width && total > 0.f ? width / total : 1.f;
    float x = -total * k * 0.5f;
    for (engine::RectTransform* r : items) {
        // Only the scale shrinks a child; sizeDelta stays as it was, so arranging again does not
        // shrink it further.
        const float w = r->sizeDelta.x * k;
        r->anchorMin = engine::Vector2(0.5f, r->anchorMin.y);
        r->anchorMax = engine::Vector2(0.5f, r->anchorMax.y);
        r->pivot = engine::Vector2(0.5f, r->pivot.y);
        r->SetAnchoredPosition(engine::Vector2(x + w * 0.5f, r->anchoredPosition().y));
        r->transform()->localScale = engine::Vector3(k, k, 1.f);
        x += w + spacing * k;
    }
    for (engine::RectTransform* r : items) {
        const engine::Transform* t = r->transform();
        placed.push_back(
            {r, t->localPosition, t->localScale, r->anchorMin, r->anchorMax, r->pivot, r->sizeDelta.x});
    }
    placedIn = own->rect();
    placedGeneration = engine::StructureGeneration();
    placedChildren = transform()->children();
    placedSpacing = spacing;
    placedShrink = shrinkToFit;
}

}  // namespace Korvane::scene
