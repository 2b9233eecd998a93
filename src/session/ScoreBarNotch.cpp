/*
 * Places the mark through its anchors each time it is enabled, so it follows the bar's width and
 * the thresholds of the level current at that moment.
 */
#include "session/ScoreBarNotch.h"

#include <algorithm>

#include "board/LevelProfile.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace Korvane {

ScoreBarNotch::ScoreBarNotch() { name = "ScoreBarNotch"; }

void ScoreBarNotch::Awake() { rect = engine::RectTransform::Ensure(gameObject); }

float ScoreBarNotch::Fraction() const {
    const LevelProfile* level = LevelProfile::main.get();
    if (!level || level->thirdStarScore <= 0) return 0.f;
    int threshold = level->firstStarScore;
    if (star == StarType::Second) threshold = level->secondStarScore;
    if (star == StarType::Third) threshold = level->thirdStarScore;
    // A first star at 2000 of 10000 gives 0.2; a threshold above the third star's stays at the
    // bar's end.
    return std::clamp(static_cast<float>(threshold) / static_cast<float>(level->thirdStarScore), 0.f, 1.f);
}

void ScoreBarNotch::OnEnable() {
    engine::RectTransform* r = rect.get();
    if (!r) return;
    // Along the bar's width only; the height stays as laid out.
    const float f = Fraction();
    r->anchorMin = engine::Vector2(f, r->anchorMin.y);
    r->anchorMax = engine::Vector2(f, r->anchorMax.y);
    const engine::Vector2 p = r->anchoredPosition();
    // A leftover sideways offset would shift the mark off its anchor.
    r->SetAnchoredPosition(engine::Vector2(0.f, p.y));
}

}  // namespace Korvane
