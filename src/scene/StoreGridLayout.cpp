/*
 * Places the active child rectangles of its own object in centred rows, top down, and does so
 * again on every LateUpdate, so showing or hiding one child moves the others. Arrange gathers the
 * children and its own size, FitCells turns these into a column count and a scale, and Arrange
 * then writes each child's anchors, size, scale and position.
 */
#include "scene/StoreGridLayout.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace Korvane::scene {

namespace {
float Extent(int n, float size, float gap) { return n > 0 ? n * size + (n - 1) * gap : 0.f; }
}  // namespace

// Tries column counts upwards from the wanted one and stops at the first with scale 1, else keeps
// the largest scale. Five 200-unit cells with gaps of 10 in an area of 1000 by 300: four columns
// need 830 by 410, scale 0.73; five need 1040 by 200, scale 0.96, so five win.
StoreGridLayout::Fit StoreGridLayout::FitCells(int count, int columns, engine::Vector2 cell,
                                               engine::Vector2 spacing, engine::Vector2 area) {
    Fit best{std::max(1, columns), 1.f};
    if (count <= 0) return best;
    best.scale = 0.f;
    // More columns than asked only when they let the cells stay larger.
    for (int cols = std::max(1, columns); cols <= std::max(count, columns); ++cols) {
        const int rows = (count + cols - 1) / cols;
        const float w = Extent(std::min(cols, count), cell.x, spacing.x);
        const float h = Extent(rows, cell.y, spacing.y);
        float s = 1.f;
        if (area.x > 0.f && w > area.x) s = std::min(s, area.x / w);
        if (area.y > 0.f && h > area.y) s = std::min(s, area.y / h);
        // The small margin leaves near ties with the fewer columns.
        if (s > best.scale + 1e-4f) best = {cols, s};
        if (s >= 1.f) break;
    }
    return best;
}

void StoreGridLayout::LateUpdate() { Arrange(); }

void StoreGridLayout::Arrange() {
    std::vector<engine::RectTransform*> items;
    for (engine::Transform* t : transform()->children())
        if (t->gameObject->activeSelf())
            if (auto* r = engine::RectTransform::Of(t->gameObject)) items.push_back(r);
    const auto* own = engine::RectTransform::Of(gameObject);
    const engine::Vector2 area =
        own ? engine::Vector2(own->rect().width, own->rect().height) : engine::Vector2();
    const Fit fit = FitCells(static_cast<int>(items.size()), columns, cell, spacing, area);
    const int cols = fit.columns;
    const float k = fit.scale;
    const engine::Vector2 step((cell.x + spacing.x) * k, (cell.y + spacing.y) * k);
    for (size_t i = 0; i < items.size(); ++i) {
        const int row = static_cast<int>(i) / cols;
        const int col = static_cast<int>(i) % cols;
        // The last row may be short: five cells in four columns leave one, centred at x 0.
        const int inRow = std::min(cols, static_cast<int>(items.size()) - row * cols);
        const float rowWidth = Extent(inRow, cell.x, spacing.x) * k;
        engine::RectTransform* r = items[i];
        r->anchorMin = r->anchorMax = engine::Vector2(0.5f, 1.f);
        r->pivot = engine::Vector2(0.5f, 1.f);
        // The size stays unscaled; localScale does the shrinking, so a cell's contents shrink with
        // it.
        r->sizeDelta = cell;
        r->transform()->localScale = engine::Vector3(k, k, 1.f);
        r->SetAnchoredPosition(
            engine::Vector2(-rowWidth * 0.5f + cell.x * k * 0.5f + col * step.x, -row * step.y));
    }
}

}  // namespace Korvane::scene
