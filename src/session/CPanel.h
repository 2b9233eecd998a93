#pragma once
// One interface panel: shown and hidden with optional clips that play in real time, so a
// paused game (time scale 0) still animates its pause page.
#include <string>

#include "engine/Animation.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace Korvane {

class CPanel : public engine::Component {
  public:
    // Panel animations running now; most page changes wait while it is above 0.
    static int uiAnimation;

    // Frozen: a page switch leaves the panel as it is. Cleared whenever the object becomes active.
    bool freez = false;
    std::string hide;
    std::string show;
    std::string currentClip;
    // The clip player on the same object (taken when the component wakes).
    engine::Ref<engine::Animation> anim;

    bool isPlaying() const { return playing; }
    // A change moves uiAnimation by one; setting the same value changes nothing.
    void isPlaying(bool value);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetVisible(bool visible, bool immediate = false);
    // Whether the panel's object is active.
    bool GetVisible() const;
    // Its hide clip is running: still active, but on its way out.
    bool IsHiding() const;
    // Plays a clip, replacing the one running.
    void Play(const std::string& clip);
    // Plays a clip unless one is running.
    void PlayClip(const std::string& clip);

    engine::Routine PlayClipRoutine(std::string clip);

  private:
    void PlayNow(const std::string& clip, bool immediate);
    void StopClip();
    engine::Animation* Anim();

    bool playing = false;
    engine::Coroutine clipRoutine;
};

}  // namespace Korvane
