#include "session/CPanel.h"

#include <algorithm>

#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace Korvane {

int CPanel::uiAnimation = 0;

namespace {
engine::ResetHook g_reset([] { CPanel::uiAnimation = 0; });
}  // namespace

void CPanel::isPlaying(bool value) {
    if (playing == value) return;
    playing = value;
    uiAnimation += value ? 1 : -1;
}

void CPanel::Awake() { anim = GetComponent<engine::Animation>(); }

void CPanel::OnEnable() { freez = false; }

void CPanel::OnDisable() {
    // Deactivation stops the clip routine; without this the count would never come down and
    // every page switch after it would be refused.
    isPlaying(false);
}

engine::Animation* CPanel::Anim() {
    if (!anim) anim = GetComponent<engine::Animation>();
    return anim.get();
}

bool CPanel::GetVisible() const { return gameObject && gameObject->activeSelf(); }

bool CPanel::IsHiding() const { return playing && !hide.empty() && currentClip == hide; }

void CPanel::SetVisible(bool visible, bool immediate) {
    if (!gameObject) return;
    // A panel playing its hide clip counts as hidden: asking to show it again must not be lost
    // when the clip ends and switches it off.
    if (visible && GetVisible() && !IsHiding()) return;
    if (!visible && !GetVisible()) return;
    currentClip.clear();
    if (visible) {
        gameObject->SetActive(true);
        if (show.empty()) return;
        currentClip = show;
        PlayNow(show, immediate);
    } else {
        if (hide.empty()) {
            gameObject->SetActive(false);
            return;
        }
        currentClip = hide;
        PlayNow(hide, immediate);
    }
}

void CPanel::PlayNow(const std::string& clip, bool immediate) {
    if (!immediate) {
        Play(clip);
        return;
    }
    // Jump to the clip's end. A running clip would otherwise keep sampling over it (and a
    // running hide clip would still switch the panel off later).
    StopClip();
    if (engine::Animation* a = Anim(); a && a->GetClip(clip)) {
        a->Play(clip);
        engine::AnimationState* s = a->GetState(clip);
        s->speed = 0.f;
        s->time = s->length();
        a->Sample(clip);
    }
    // The end of the hide clip is a hidden panel.
    if (clip == hide) gameObject->SetActive(false);
}

void CPanel::StopClip() {
    if (clipRoutine.IsRunning()) StopCoroutine(clipRoutine);
    clipRoutine = {};
    isPlaying(false);
}

void CPanel::Play(const std::string& clip) {
    // One clip at a time: two routines on one panel would let the count reach 0 while the
    // second still runs, and a late hide would then switch off a panel a new page shows.
    if (clipRoutine.IsRunning()) StopCoroutine(clipRoutine);
    clipRoutine = StartCoroutine(PlayClipRoutine(clip));
}

void CPanel::PlayClip(const std::string& clip) {
    if (isPlaying()) return;
    Play(clip);
}

engine::Routine CPanel::PlayClipRoutine(std::string clip) {
    isPlaying(true);
    float length = 0.f;
    if (engine::Animation* a = Anim(); a && a->GetClip(clip)) {
        // The routine drives the clip's time itself.
        a->Play(clip);
        engine::AnimationState* s = a->GetState(clip);
        s->speed = 0.f;
        s->time = 0.f;
        length = s->length();
    } else {
        engine::Log::Debug("panel '{}' has no clip '{}'", gameObject->name, clip);
    }
    float t = 0.f;
    while (t < length) {
        // Real time, so a page that stops the game still animates.
        t += std::clamp(engine::Time::unscaledDeltaTime, 0.f, engine::Time::maximumDeltaTime);
        if (engine::Animation* a = Anim(); a && a->GetState(clip)) {
            a->GetState(clip)->time = t;
            a->Sample(clip);
        }
        co_await engine::NextFrame();
    }
    isPlaying(false);
    if (clip == hide) gameObject->SetActive(false);
}

}  // namespace Korvane
