#pragma once
// A vertical list of rows that makes only the rows it shows: rows that scroll out of sight are
// switched off and kept per kind for the next row of that kind. Rows count from the top. It
// scrolls by dragging (with a glide after letting go) and by the mouse wheel.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace Korvane {

class RecyclingListView : public engine::Component,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler {
  public:
    // The kind of row at an index; empty text means no row there.
    std::function<std::string(int index)> rowKind;
    // Makes a fresh row of a kind under parent (null when it cannot).
    std::function<engine::GameObject*(const std::string& kind, engine::Transform* parent)> makeRow;
    // Shows the row at index: called whenever a row takes that place.
    std::function<void(int index, engine::GameObject* row)> refreshRow;

    // Canvas units.
    float rowHeight = 300.f;
    float spacing = 0.f;
    // Empty space above the first row and below the last.
    float padding = 0.f;
    // Share of the glide speed kept after one second.
    float decelerationRate = 0.1f;
    // Canvas units one wheel notch scrolls.
    float wheelStep = 160.f;

    void Initialize(int rowCount);
    int RowCount() const { return rows; }
    bool IsInitialized() const { return initialized; }

    // How far the list is scrolled from the top, in canvas units.
    float ScrollPosition() const { return position; }
    float MaxScroll() const;
    // Clamped to the list; the rows follow at once.
    void SetScrollPosition(float y);
    // Puts the row at the top of the view, below the list's padding (or as near as the list's end
    // allows), without glide.
    void ScrollToRow(int index);
    // Wheel notches: positive scrolls up towards the first row.
    void Wheel(float notches);

    // Brings the rows in line with the scroll position: makes, recycles and places them.
    void Layout();
    // Refreshes every row in view again.
    void RefreshAll();

    // The row shown at an index, or null when it is out of view.
    engine::GameObject* RowAt(int index) const;
    std::vector<int> VisibleRows() const;
    // Rows made so far (a recycled row is not made again).
    int RowsMade() const { return made; }
    float ViewHeight() const;

    void Update() override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

  private:
    struct LiveRow {
        int index;
        std::string kind;
        engine::Ref<engine::GameObject> go;
    };
    float PixelsPerUnit() const;
    void Place(engine::GameObject* row, int index) const;

    std::vector<LiveRow> live;
    std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> pool;
    int rows = 0;
    int made = 0;
    bool initialized = false;
    bool dragging = false;
    float position = 0.f;
    float velocity = 0.f;
    float laidOutHeight = 0.f;
};

}  // namespace Korvane
