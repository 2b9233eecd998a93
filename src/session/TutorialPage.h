#pragma once
// Tutorials on the board: the container on the "Tutorial" panel shows the steps of the running
// tutorial, one after the other; each step lifts some cells above the dimmed board, may show a
// moving hand, and waits for the next button or for the player's swap. The outer tutorial explains
// the start boosters on the panel "Tutorial_Outer".
//
// Whether a tutorial has been seen is kept in the player's profile, so a replay starts without it.
#include <string>
#include <vector>

#include "board/LevelProfile.h"
#include "board/int2.h"
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "engine/Routine.h"

namespace Korvane {

class Slot;
class TutorialPage;

class TutorialPageTab : public engine::Component {
  public:
    static TutorialPageTab* main;
    static TutorialType currentTutorial;

    TutorialPageTab() { name = "TutorialPageTab"; }
    ~TutorialPageTab() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The step shown now, or null.
    static TutorialPage* CurrentStep();
    // Drops the level's tutorial when the profile says it was seen already.
    static void FilterLevel(LevelProfile& level);
    // The profile's record of seen tutorials (by their names).
    static bool Seen(std::string_view tutorialName);
    static void MarkSeen(std::string_view tutorialName);
};

class TutorialPage : public engine::Component {
  public:
    TutorialPage() { name = "TutorialPage"; }

    bool waitforuserinter = false;
    bool tutorialHand = false;
    std::vector<int2> slotpoint;
    engine::Ref<engine::Image> imgBG;
    engine::Ref<engine::GameObject> area;
    engine::Ref<engine::Button> bntSkip;
    engine::Ref<engine::Button> bntNext;
    engine::Ref<engine::GameObject> nextPage;
    engine::Ref<engine::GameObject> objHand;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void PressNext();
    void PressSkip();
    void EndTutorial(const std::string& action);

  private:
    struct Lifted {
        engine::Ref<engine::Renderer> renderer;
        std::string layer;
        int order;
    };
    struct Moved {
        engine::Ref<engine::GameObject> cell;
        int layer;
    };
    void Highlight(const std::string& layer);
    void Restore();
    engine::Routine WaitForUser();
    std::vector<Lifted> lifted;
    std::vector<Moved> moved;
    bool bound = false;
};

class TutorialPageOuterTab : public engine::Component {
  public:
    static TutorialPageOuterTab* main;
    static TutorialPageOuterType currentTutorial;

    TutorialPageOuterTab() { name = "TutorialPageOuterTab"; }
    ~TutorialPageOuterTab() override;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Shows the outer tutorial once: nothing when it was seen before or another page is busy.
    // True when it opened.
    static bool Offer(TutorialPageOuterType type);

  private:
    static engine::Routine OfferWhenShown(TutorialPageOuterType type);
    int pageListener = 0;
};

class TutorialPageOuter : public engine::Component {
  public:
    TutorialPageOuter() { name = "TutorialPageOuter"; }

    bool waitforuserinter = true;

    void OnEnable() override;

  private:
    engine::Routine WaitForPress();
};

}  // namespace Korvane
