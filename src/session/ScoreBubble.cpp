/*
 * Shows the number for one award of points, then removes itself. Bubbling creates the object and
 * stores the score and colour; Start turns them into text and tint and sets the animation going;
 * Update destroys the object when the animation stops, or straight after Start if it has none.
 */
#include "session/ScoreBubble.h"

#include <string>

#include "board/ContentAssistant.h"
#include "board/Slot.h"
#include "engine/Animation.h"
#include "engine/TextMesh.h"
#include "engine/World.h"

namespace Korvane {

const std::array<engine::Color, 6> ScoreBubble::colors{{
    {1.f, 0.3f, 0.3f, 1.f},
    {1.f, 0.6f, 0.3f, 1.f},
    {1.f, 1.f, 0.3f, 1.f},
    {0.3f, 1.f, 0.3f, 1.f},
    {0.3f, 0.8f, 1.f, 1.f},
    {1.f, 0.3f, 1.f, 1.f},
}};

ScoreBubble::ScoreBubble() { name = "ScoreBubble"; }

ScoreBubble* ScoreBubble::Bubbling(int score, engine::GameObject* at, int id) {
    ContentAssistant* content = ContentAssistant::main;
    if (!content || !at) return nullptr;
    engine::GameObject* go = content->GetItem("ScoreBubble", at->transform->position());
    ScoreBubble* bubble = go ? go->GetComponent<ScoreBubble>() : nullptr;
    if (!bubble) return nullptr;
    bubble->score = score;
    bubble->colorID = id;
    return bubble;
}

void ScoreBubble::Start() {
    if (engine::TextMesh* t = text.get()) {
        // Nothing to tell for no points.
        t->text = score != 0 ? std::to_string(score) : std::string();
        // An id outside the table, such as the default -1, leaves the label's colour alone; a
        // valid one replaces the tint but keeps the label's opacity.
        if (colorID >= 0 && colorID < static_cast<int>(colors.size())) {
            const float a = t->color.a;
            t->color = colors[colorID];
            t->color.a = a;
        }
    }
    if (Slot::folder) transform()->SetParent(Slot::folder->transform, true);
    if (engine::Animation* a = animationc.get()) a->Play();
    started = true;
}

void ScoreBubble::Update() {
    // Before Start the animation is not yet playing, which would read as finished.
    if (!started) return;
    const engine::Animation* a = animationc.get();
    if (!a || !a->isPlaying()) engine::Destroy(gameObject);
}

}  // namespace Korvane
