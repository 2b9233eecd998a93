/*
 * Draws a jagged line between two transforms and keeps it attached while both are present.
 * CreateLightning fills the fields and then calls Setup, which sizes the bend list and runs the
 * first Update; later Updates copy the end positions, re-roll the bends at the set frequency and
 * write the line's points. Losing an end or calling Remove sets destroing, which freezes ends and
 * bends while FadeOut lowers the alpha and finally destroys the object.
 */
#include "pieces/Lightning.h"

#include <glm/geometric.hpp>

#include "board/ContentAssistant.h"
#include "board/Slot.h"
#include "engine/GameObject.h"
#include "engine/LineRenderer.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace Korvane {

namespace {
// An end also counts as gone when its object is inactive or waiting to be destroyed, not just when
// the reference is empty.
bool Present(const engine::Ref<engine::Transform>& t) {
    engine::Transform* p = t.get();
    return p && p->gameObject && p->gameObject->activeInHierarchy() && !p->gameObject->IsDestroyPending();
}
}  // namespace

Lightning* Lightning::CreateLightning(int bend, engine::Transform* start, engine::Transform* end,
                                      const engine::Color& color) {
    ContentAssistant* content = ContentAssistant::main;
    Lightning* l = content ? content->GetItem<Lightning>("Lightning") : nullptr;
    if (!l) return nullptr;
    l->bend = bend;
    l->start = start;
    l->end = end;
    l->color = color;
    // Shown from the frame it is made in, not one frame later.
    l->Setup();
    return l;
}

void Lightning::Setup() {
    // CreateLightning and Start both lead here; the flag turns the second call into a no-op.
    if (ready) return;
    ready = true;
    line = GetComponent<engine::LineRenderer>();
    // A negative bend gives an empty list, so just the two ends are drawn; a bend of 3 gives five
    // points.
    bendPoint.assign(static_cast<size_t>(std::max(bend, 0)), engine::Vector3(0.f));
    if (line) {
        line->startColor = color;
        line->endColor = color;
        line->SetPositionCount(static_cast<int>(bendPoint.size()) + 2);
        line->sortingLayerName = sortingLayer;
        line->sortingOrder = sortingOrder;
    }
    if (Slot::folder && transform()->parent() != Slot::folder->transform)
        transform()->SetParent(Slot::folder->transform, true);
    // Far enough in the past for the Update below to roll the bends at once, provided frequency is
    // positive.
    lastTime = -1e9f;
    Update();
}

void Lightning::Start() { Setup(); }

void Lightning::Rebend() {
    // Offsets scale with the length: at distance 5, x and y each stay within 0.5 either way.
    for (engine::Vector3& p : bendPoint)
        p = engine::Vector3(distance * (2.f * engine::Random::value() - 1.f) * 0.1f,
                            distance * (2.f * engine::Random::value() - 1.f) * 0.1f, 0.f);
}

void Lightning::Update() {
    if (!ready) return;
    if (!Present(start) || !Present(end)) {
        Remove();
    } else if (!destroing) {
        a = start->position();
        b = end->position();
    }
    distance = glm::length(a - b);
    const float now = static_cast<float>(engine::Time::time);
    if (!destroing && frequency > 0.f && now > lastTime + 1.f / frequency) {
        lastTime = now;
        Rebend();
    }
    if (!line) return;
    const int n = static_cast<int>(bendPoint.size());
    line->SetPosition(0, a);
    // Inner points sit at even fractions of the way: with three bends at 1/4, 1/2 and 3/4, each
    // shifted by its own offset.
    for (int i = 1; i <= n; ++i)
        line->SetPosition(
            i, a + (b - a) * (static_cast<float>(i) / static_cast<float>(n + 1)) + bendPoint[i - 1]);
    line->SetPosition(n + 1, b);
}

void Lightning::Remove() {
    if (destroing) return;
    destroing = true;
    StartCoroutine(FadeOut());
}

engine::Routine Lightning::FadeOut() {
    const float total = std::max(fadeOutTime, 0.f);
    // With a total of zero the body is skipped, so nothing divides by it and the object is
    // destroyed straight away.
    for (float t = 0.f; t < total; t += engine::Time::deltaTime) {
        if (line) {
            const float k = 1.f - t / total;
            line->startColor = engine::Color(color.r, color.g, color.b, color.a * k);
            line->endColor = line->startColor;
        }
        co_await engine::NextFrame();
    }
    engine::Destroy(gameObject);
}

}  // namespace Korvane
