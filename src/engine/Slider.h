#pragma once
// A value between minValue and maxValue, shown by stretching fillRect and placing handleRect,
// and set by pressing or dragging along it.
#include "engine/Event.h"
#include "engine/EventSystem.h"
#include "engine/Object.h"
#include "engine/Selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IPointerDownHandler, public IDragHandler {
  public:
    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Event<float> onValueChanged;

    // Clamped to the range (and rounded with wholeNumbers).
    float value() const;
    // Raises onValueChanged when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEnable() override;

  private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FromPointer(Vector2 screen);
    float stored = 0.f;
};

}  // namespace engine
