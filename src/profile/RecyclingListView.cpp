/*
 * Keeps a window of rows in step with a scroll position. Drag, wheel, glide, jump and resize all
 * go through SetScrollPosition, which clamps the position and runs Layout; Layout trades rows
 * between live, the ones in place, and pool, the spares by kind. Nothing is laid out before
 * Initialize, which uses rowKind, makeRow and refreshRow at once, so set them first.
 */
#include "profile/RecyclingListView.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"

namespace Korvane {

namespace {
// The glide decays by a factor and would not reach zero by itself, so Update cuts it off below
// this speed.
constexpr float kStopSpeed = 5.f;  // canvas units per second
}

// Empties live into the pools first, so each row in view passes through refreshRow again even at
// an index it already held. The old scroll position survives, clamped to the new count.
void RecyclingListView::Initialize(int rowCount) {
    for (auto& r : live)
        if (engine::GameObject* go = r.go.get()) {
            go->SetActive(false);
            pool[r.kind].push_back(r.go);
        }
    live.clear();
    rows = std::max(0, rowCount);
    initialized = true;
    velocity = 0.f;
    SetScrollPosition(position);
}

float RecyclingListView::ViewHeight() const {
    const engine::RectTransform* rt = engine::RectTransform::Of(gameObject);
    return rt ? rt->rect().height : 0.f;
}

float RecyclingListView::MaxScroll() const {
    if (rows <= 0) return 0.f;
    // With 5 rows of 300, spacing 10 and padding 20 this is 40 + 1500 + 40 = 1580, so a view of
    // 1000 scrolls by at most 580.
    const float content = 2.f * padding + rows * rowHeight + (rows - 1) * spacing;
    return std::max(0.f, content - ViewHeight());
}

void RecyclingListView::SetScrollPosition(float y) {
    position = std::clamp(y, 0.f, MaxScroll());
    Layout();
}

void RecyclingListView::ScrollToRow(int index) {
    velocity = 0.f;
    SetScrollPosition(std::max(0, index) * (rowHeight + spacing));
}

void RecyclingListView::Wheel(float notches) {
    velocity = 0.f;
    SetScrollPosition(position - notches * wheelStep);
}

float RecyclingListView::PixelsPerUnit() const {
    const engine::RectTransform* rt = engine::RectTransform::Of(gameObject);
    const engine::Canvas* canvas = rt ? rt->rootCanvas() : nullptr;
    const float k = canvas ? canvas->EffectiveScaleFactor() : 1.f;
    return k > 0.f ? k : 1.f;
}

void RecyclingListView::Place(engine::GameObject* row, int index) const {
    engine::RectTransform* rt = engine::RectTransform::Ensure(row);
    rt->anchorMin = {0.f, 1.f};
    rt->anchorMax = {1.f, 1.f};
    rt->pivot = {0.5f, 1.f};
    rt->sizeDelta = {0.f, rowHeight};
    // y grows upwards from the parent's top edge: scrolled to 450 with a step of 300 and no
    // padding, row 2 sits at 450 - 600 = -150, which is 150 below that edge.
    rt->SetAnchoredPosition({0.f, position - padding - index * (rowHeight + spacing)});
}

void RecyclingListView::Layout() {
    if (!initialized) return;
    const float step = rowHeight + spacing;
    const float view = ViewHeight();
    // One row of margin each way, so a row is ready before it slides in.
    int first = step > 0.f ? static_cast<int>(std::floor((position - padding) / step)) - 1 : 0;
    // At position 450, step 300, view 1000 and no padding, first is 1 - 1 = 0 and last is 4 + 1 =
    // 5. Without a positive step the window spans the whole list.
    int last = step > 0.f ? static_cast<int>(std::floor((position + view - padding) / step)) + 1 : rows - 1;
    first = std::max(first, 0);
    last = std::min(last, rows - 1);

    // Rows gone out of view wait in their pool.
    for (auto it = live.begin(); it != live.end();) {
        engine::GameObject* go = it->go.get();
        if (go && it->index >= first && it->index <= last) {
            ++it;
            continue;
        }
        if (go) {
            go->SetActive(false);
            pool[it->kind].push_back(it->go);
        }
        it = live.erase(it);
    }
    // Rows that left in this pass are pooled by now and can fill the gaps here. Rows that stay are
    // moved but not refreshed.
    for (int i = first; i <= last; ++i) {
        auto found = std::find_if(live.begin(), live.end(), [i](const LiveRow& r) { return r.index == i; });
        if (found != live.end()) {
            Place(found->go.get(), i);
            continue;
        }
        const std::string kind = rowKind ? rowKind(i) : std::string();
        if (kind.empty()) continue;
        engine::GameObject* go = nullptr;
        auto& spare = pool[kind];
        while (!go && !spare.empty()) {
            go = spare.back().get();
            spare.pop_back();
        }
        if (!go) {
            go = makeRow ? makeRow(kind, transform()) : nullptr;
            if (!go) continue;
            ++made;
        }
        Place(go, i);
        go->SetActive(true);
        live.push_back({i, kind, engine::Ref<engine::GameObject>(go)});
        if (refreshRow) refreshRow(i, go);
    }
}

void RecyclingListView::RefreshAll() {
    if (!refreshRow) return;
    for (const auto& r : live)
        if (engine::GameObject* go = r.go.get()) refreshRow(r.index, go);
}

engine::GameObject* RecyclingListView::RowAt(int index) const {
    for (const auto& r : live)
        if (r.index == index) return r.go.get();
    return nullptr;
}

std::vector<int> RecyclingListView::VisibleRows() const {
    std::vector<int> out;
    for (const auto& r : live)
        if (r.go.get()) out.push_back(r.index);
    std::sort(out.begin(), out.end());
    return out;
}

void RecyclingListView::Update() {
    if (!initialized) return;
    // A resized window shows more or fewer rows.
    if (const float view = ViewHeight(); view != laidOutHeight) {
        laidOutHeight = view;
        SetScrollPosition(position);
    }
    if (dragging || velocity == 0.f) return;
    const float dt = engine::Time::unscaledDeltaTime;
    const float before = position;
    SetScrollPosition(position + velocity * dt);
    // The power of dt makes the loss independent of the frame rate: at 0.1, a speed of 1000 is
    // about 316 after half a second and 100 after one.
    velocity *= std::pow(decelerationRate, dt);
    // Stopped by an end of the list, or slow enough to stop.
    if (std::fabs(velocity) < kStopSpeed || position == before) velocity = 0.f;
}

void RecyclingListView::OnBeginDrag(engine::PointerEventData&) {
    dragging = true;
    velocity = 0.f;
}

void RecyclingListView::OnDrag(engine::PointerEventData& e) {
    // Screen y grows upwards: dragging up brings the rows below into view.
    const float moved = e.delta.y / PixelsPerUnit();
    SetScrollPosition(position + moved);
    const float dt = std::max(engine::Time::unscaledDeltaTime, 1e-3f);
    // Averaging with the last value smooths jerky input: from rest, two moves at 500 units per
    // second give 250, then 375. Update glides on with this speed after OnEndDrag.
    velocity = 0.5f * velocity + 0.5f * (moved / dt);
}

void RecyclingListView::OnEndDrag(engine::PointerEventData&) { dragging = false; }

}  // namespace Korvane
