#pragma once
// Small components that show or hide parts of a page by the loaded level, the platform, the
// window's shape, an achievement's progress or the social login. Each acts on its own object or
// its children only, and looks again whenever it is enabled.
#include <string>
#include <vector>

#include "board/LevelProfile.h"
#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "profile/AchievementType.h"

namespace Korvane {

// Shows or hides every child of a component's object.
void SetChildrenActive(engine::Component& c, bool show);

// The level masks also look again whenever a page is shown: the board page can stay up from one
// level to the next, and a mask that hid itself gets no enable to wake it.
class HardMask : public engine::Component {
  public:
    Difficults visibleMask = Difficults::Normal;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Evaluate();

  private:
    int listener = 0;
};

class ModeMask : public engine::Component {
  public:
    std::vector<int> visibleMask;
    // Itself: while a level is loaded and a value shares a bit with its target.
    static bool Shows(const std::vector<int>& mask, const LevelProfile* level);
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Evaluate();

  private:
    int listener = 0;
};

class IsPlatform : public engine::Component {
  public:
    enum class Platform { Mobile = 0, Web = 1, MobileNWeb = 2 };
    Platform platform = Platform::MobileNWeb;
    // Phones and tablets; the desktop and headless runs are not.
    static bool IsMobile();
    static bool Shows(Platform p, bool mobile);
    void OnEnable() override;
};

class IsPlatformMask : public engine::Component {
  public:
    enum class MustBe { Equal = 0, NotEqual = 1 };
    engine::RuntimePlatform platform = engine::RuntimePlatform::Linux;
    MustBe mustBe = MustBe::Equal;
    void OnEnable() override;
};

class ScreenOrientationMask : public engine::Component {
  public:
    enum class Orientation { Portrait = 0, Landscape = 1 };
    Orientation screenOrientation = Orientation::Portrait;
    static bool Shows(Orientation o, int width, int height);
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Evaluate();

  private:
    int listener = 0;
};

class UIDisableAchievement : public engine::Component {
  public:
    AchievementType AchId = AchievementType::starterpack;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Evaluate();

  private:
    int listener = 0;
};

// The social login of the phone build. The desktop has none: the player is never logged in.
struct SocialLogin {
    static bool IsLoggedIn() { return false; }
};

class SocialButton : public engine::Component {
  public:
    engine::Ref<engine::GameObject> fbGroup;
    engine::Ref<engine::GameObject> GuestGroup;
    void OnEnable() override;
};

class FacebookEnableButton : public engine::Component {
  public:
    engine::Ref<engine::GameObject> isLoginGroup;
    engine::Ref<engine::GameObject> isnotLoginGroup;
    void OnEnable() override;
};

class FacebookMaskButton : public engine::Component {
  public:
    std::string loginedPopup;
    std::string guestPopup = "FbLoginRequest";
    void Awake() override;
    // The page its button opens now.
    std::string Target() const;
};

}  // namespace Korvane
