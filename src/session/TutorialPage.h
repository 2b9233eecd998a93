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
    // Takes up its duties from the start, not from its page's first showing (a hidden page's
    // components do not wake): the running check, and dropping tutorials seen before.
    void Install();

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
    // Listens for the level start window from the start, while its own panel is still hidden.
    void Install();

    // Shows the outer tutorial once: nothing when it was seen before or another page is busy.
    // True when it opened.
    static bool Offer(TutorialPageOuterType type);
    // What the level start window explains now: the level's own outer tutorial, else that of the
    // earliest start booster the window lets the player equip and no outer tutorial showed yet.
    static TutorialPageOuterType ForStartWindow();
    // The outer tutorial of a start booster's item id; NONE for one without.
    static TutorialPageOuterType ForBooster(std::string_view itemId);

  private:
    static engine::Routine OfferWhenShown();
    static std::string SeenName(TutorialPageOuterType type);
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
