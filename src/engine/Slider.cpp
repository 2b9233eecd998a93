/*
 * Turns pointer positions and caller's numbers into a slider value and mirrors it in the anchors
 * of the fill and handle rectangles. Pointer events run through FromPointer to the normalized
 * setter, and all setters end in Set, which stores, redraws and then notifies. Reading the value
 * clamps again, so a range changed directly in the fields counts at once, while the rectangles
 * follow only at the next set or enable.
 */
#include "engine/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {

float Slider::Clamp(float v) const {
    // Sorted because std::clamp needs lo <= hi, while minValue may be the larger one.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // std::clamp would let NaN through, and infinities also become the low end.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const { return Clamp(stored); }

void Slider::Set(float v, bool notify) {
    // Read through value(): with 8 stored and maxValue since lowered to 5, setting 5 raises no
    // event.
    const float before = value();
    stored = Clamp(v);
    UpdateVisuals();
    if (notify && stored != before) onValueChanged.Invoke(stored);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    // An empty range would divide zero by zero.
    if (maxValue == minValue) return 0.f;
    // Works for a range that runs down too: from 10 to 0, a value of 8 gives -2 / -10 = 0.2.
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.f, 1.f));
}

void Slider::OnEnable() { UpdateVisuals(); }

void Slider::UpdateVisuals() {
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reverse =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const float n = normalizedValue();
    if (RectTransform* f = fillRect.get()) {
        Vector2 lo(0.f), hi(1.f);
        // At n = 0.25 the fill spans anchors 0 to 0.25, or 0.75 to 1 when reversed.
        if (reverse)
            lo[axis] = 1.f - n;
        else
            hi[axis] = n;
        f->anchorMin = lo;
        f->anchorMax = hi;
    }
    if (RectTransform* h = handleRect.get()) {
        Vector2 lo(0.f), hi(1.f);
        // Both anchors meet on the sliding axis and keep the full 0 to 1 on the other.
        lo[axis] = hi[axis] = reverse ? 1.f - n : n;
        h->anchorMin = lo;
        h->anchorMax = hi;
    }
}

void Slider::FromPointer(Vector2 screen) {
    // The area the handle or fill moves in, or the slider itself.
    const RectTransform* area = nullptr;
    if (handleRect && handleRect->parentRect()) area = handleRect->parentRect();
    if (!area && fillRect && fillRect->parentRect()) area = fillRect->parentRect();
    if (!area) area = rectTransform();
    Vector2 local;
    if (!area || !area->ScreenPointToLocalPoint(screen, local)) return;
    const Rect r = area->rect();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reverse =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const float extent = vertical ? r.height : r.width;
    if (extent == 0.f) return;
    float n = vertical ? (local.y - r.y) / extent : (local.x - r.x) / extent;
    n = std::clamp(n, 0.f, 1.f);
    SetNormalizedValue(reverse ? 1.f - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    FromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    FromPointer(e.position);
}

}  // namespace engine
