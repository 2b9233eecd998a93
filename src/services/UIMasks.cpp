/*
 * Shows or hides parts of the interface by level, platform, screen shape, achievement count or
 * login state, and lets a button choose its popup by login. The conditions are checked on enable;
 * masks that must follow later changes also subscribe to a static event in Awake and remove that
 * listener in OnDestroy. Some switch their own object and others only children or linked groups,
 * which decides who can bring them back.
 */
#include "services/UIMasks.h"

#include "engine/Button.h"
#include "engine/Screen.h"
#include "profile/AchievementsAssistant.h"
#include "profile/ProfileAssistant.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"

namespace Korvane {

void SetChildrenActive(engine::Component& c, bool show) {
    // Handles first: a child's own enable may change the list.
    std::vector<engine::Ref<engine::GameObject>> kids;
    for (engine::Transform* t : c.transform()->children()) kids.emplace_back(t->gameObject);
    // A handle reads null if switching an earlier sibling destroyed its object. Only direct
    // children are switched; the component's own object stays as it is.
    for (auto& k : kids)
        if (engine::GameObject* g = k.get()) g->SetActive(show);
}

namespace {
template <class M>
int OnEveryPage(M* mask) {
    // The listener holds a weak handle, so a page event that arrives after the mask is gone does
    // nothing. The returned id is what OnDestroy needs to unsubscribe.
    engine::Ref<M> self(mask);
    return UIAssistant::onShowPage.AddListener([self](const std::string&) {
        if (M* m = self.get()) m->Evaluate();
    });
}
}  // namespace

void HardMask::Awake() { listener = OnEveryPage(this); }
void HardMask::OnDestroy() { UIAssistant::onShowPage.RemoveListener(listener); }
void HardMask::OnEnable() { Evaluate(); }

void HardMask::Evaluate() {
    // Without a loaded level the condition is false and the children are hidden.
    SetChildrenActive(*this, LevelProfile::main && LevelProfile::main->difficult == visibleMask);
}

bool ModeMask::Shows(const std::vector<int>& mask, const LevelProfile* level) {
    if (!level) return false;
    const int target = static_cast<int>(level->target);
    // One shared bit with one entry is enough. For entries 1 and 4 and target 4, 1 & 4 is 0 but 4
    // & 4 is 4, so it shows. An empty list never shows.
    for (int m : mask)
        if ((m & target) != 0) return true;
    return false;
}

void ModeMask::Awake() { listener = OnEveryPage(this); }
void ModeMask::OnDestroy() { UIAssistant::onShowPage.RemoveListener(listener); }
void ModeMask::OnEnable() { Evaluate(); }
// Once this has switched its own object off, OnEnable cannot bring it back by itself; the page
// listener does. That is why the listener lives until OnDestroy and not just while enabled.
void ModeMask::Evaluate() { gameObject->SetActive(Shows(visibleMask, LevelProfile::main.get())); }

bool IsPlatform::IsMobile() { return false; }

bool IsPlatform::Shows(Platform p, bool mobile) {
    switch (p) {
        case Platform::Mobile:
            return mobile;
        case Platform::Web:
            return !mobile;
        case Platform::MobileNWeb:
            return true;
    }
    // Reached only by a value outside the enum, which counts as visible.
    return true;
}

void IsPlatform::OnEnable() { gameObject->SetActive(Shows(platform, IsMobile())); }

void IsPlatformMask::OnEnable() {
    const bool same = engine::Application::platform() == platform;
    gameObject->SetActive(mustBe == MustBe::Equal ? same : !same);
}

bool ScreenOrientationMask::Shows(Orientation o, int width, int height) {
    // A square screen counts as portrait: 800 by 800 passes the first test and fails the second,
    // so exactly one orientation matches any size.
    return o == Orientation::Portrait ? height >= width : width > height;
}

void ScreenOrientationMask::Awake() {
    engine::Ref<ScreenOrientationMask> self(this);
    listener = UIAssistant::onScreenResize.AddListener([self] {
        if (ScreenOrientationMask* m = self.get()) m->Evaluate();
    });
}

void ScreenOrientationMask::OnDestroy() { UIAssistant::onScreenResize.RemoveListener(listener); }

void ScreenOrientationMask::OnEnable() { Evaluate(); }

void ScreenOrientationMask::Evaluate() {
    SetChildrenActive(*this, Shows(screenOrientation, engine::Screen::width(), engine::Screen::height()));
}

void UIDisableAchievement::Awake() {
    engine::Ref<UIDisableAchievement> self(this);
    listener = ProfileAssistant::onItemsChanged.AddListener([self] {
        if (UIDisableAchievement* u = self.get()) u->Evaluate();
    });
}

void UIDisableAchievement::OnDestroy() { ProfileAssistant::onItemsChanged.RemoveListener(listener); }

void UIDisableAchievement::OnEnable() { Evaluate(); }

void UIDisableAchievement::Evaluate() {
    const AchievementsAssistant* a = AchievementsAssistant::main;
    // A missing assistant counts as 0, so the object stays visible; the first count above 0 hides
    // it.
    const int count = a ? a->GetCurrentCount(AchievementTypeName(AchId)) : 0;
    gameObject->SetActive(count <= 0);
}

void SocialButton::OnEnable() {
    const bool in = SocialLogin::IsLoggedIn();
    if (engine::GameObject* g = fbGroup.get()) g->SetActive(in);
    if (engine::GameObject* g = GuestGroup.get()) g->SetActive(!in);
}

void FacebookEnableButton::OnEnable() {
    const bool mobile = IsPlatform::IsMobile(), in = SocialLogin::IsLoggedIn();
    // Both groups need a mobile platform. This one shows while logged out and isnotLoginGroup
    // while logged in.
    if (engine::GameObject* g = isLoginGroup.get()) g->SetActive(mobile && !in);
    if (engine::GameObject* g = isnotLoginGroup.get()) g->SetActive(mobile && in);
}

void FacebookMaskButton::Awake() {
    if (auto* b = GetComponent<engine::Button>()) {
        engine::Ref<FacebookMaskButton> self(this);
        b->onClick.AddListener([self] {
            FacebookMaskButton* f = self.get();
            // A click during a panel animation is dropped, not kept for later.
            if (!f || !UIAssistant::main || CPanel::uiAnimation > 0) return;
            // The page is chosen at the click, so a login since Awake is taken into account. A
            // name that FindPage does not know opens nothing.
            const std::string page = f->Target();
            if (UIAssistant::main->FindPage(page)) UIAssistant::main->ShowPage(page);
        });
    }
}

std::string FacebookMaskButton::Target() const {
    return SocialLogin::IsLoggedIn() ? loginedPopup : guestPopup;
}

}  // namespace Korvane
