#pragma once
// A stack of popup windows: the top one is visible, the ones below wait switched off, and a
// dimming background sits behind them.
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace Korvane {

class WindowManager : public engine::Component {
  public:
    using Callback = std::function<void(engine::GameObject* window, const std::any& args)>;

    // The first window manager created; cleared when that one goes.
    static WindowManager* Instance;

    WindowManager();
    ~WindowManager() override;

    std::vector<engine::Ref<engine::GameObject>> windows;
    Callback WindowOpenStart, WindowOpenEnd, WindowCloseStart, WindowCloseEnd;
    std::string is_open = "is_open";
    float Time_Open = 0.6f;
    float Time_Close = 0.3f;
    engine::Ref<engine::GameObject> bBackGround;

    void OpenWindow(engine::GameObject* window) { OpenWindow(window, std::any(), true); }
    void OpenWindow(engine::GameObject* window, const std::any& args, bool bBG);
    bool CloseWindow() { return CloseWindow(std::any()); }
    bool CloseWindow(const std::any& args);
    // Closes only when window is the top one.
    bool CloseWindow(engine::GameObject* window, const std::any& args);
    void CloseWindowTimer(float time, const std::any& args);
    engine::GameObject* GetOpenWindow() const;
    void SetWindowCallBack(Callback openStart, Callback openEnd, Callback closeStart, Callback closeEnd);

  private:
    engine::Routine OpenEndRoutine(engine::Ref<engine::GameObject> window, std::any args);
    engine::Routine CloseEndRoutine(engine::Ref<engine::GameObject> window, std::any args);
    engine::Routine CloseTimerRoutine(float time, std::any args);
    void ReopenTop();
    bool IsOnStack(const engine::GameObject* window) const;
    void SetBackground(bool visible);
};

}  // namespace Korvane
