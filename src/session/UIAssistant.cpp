/*
 * Switches the interface between pages by showing and hiding a cached set of panels. ShowPage does
 * the actual switch and then announces it through onShowPage, while StackPage and ShowPreviousPage
 * only decide which name to pass to it. The panel functions look panels up by object name in the
 * same cache, which is filled on first use. Because a switch during a panel animation is dropped,
 * callers that must succeed wait for CPanel::uiAnimation to reach zero.
 */
#include "session/UIAssistant.h"

#include <algorithm>
#include <cctype>

#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "services/AudioAssistant.h"

namespace Korvane {

UIAssistant* UIAssistant::main = nullptr;
engine::Event<> UIAssistant::onScreenResize;
engine::Event<const std::string&> UIAssistant::onShowPage;

namespace {
engine::ResetHook g_reset([] {
    UIAssistant::onScreenResize.RemoveAllListeners();
    UIAssistant::onShowPage.RemoveAllListeners();
});

bool Contains(const std::vector<engine::Ref<CPanel>>& list, const CPanel* p) {
    return std::any_of(list.begin(), list.end(), [p](const engine::Ref<CPanel>& r) { return r.get() == p; });
}
}  // namespace

UIAssistant::UIAssistant() {
    // The first instance stays the main one; a later one does not replace it.
    if (!main) main = this;
}

UIAssistant::~UIAssistant() {
    if (main == this) main = nullptr;
}

std::string UIAssistant::DefaultPage() {
    // The title is the phone and tablet start; desktop and headless runs go straight to loading.
    return "Loading";
}

// Rebuilds the cache from scratch. It runs by itself only once, so panels created later are found
// only after another call.
void UIAssistant::CollectPanels() {
    panelsCollected = true;
    panels.clear();
    auto add = [this](const engine::GameObject* root) {
        for (CPanel* p : root->GetComponentsInChildren<CPanel>(true)) panels.emplace_back(p);
    };
    add(gameObject);
    for (const auto& m : UImodules)
        if (m) add(m.get());
}

void UIAssistant::Start() {
    screenSize = engine::Vector2(engine::Screen::width(), engine::Screen::height());
    if (!panelsCollected) CollectPanels();
    ShowPage(DefaultPage(), false, true);
}

void UIAssistant::Update() {
    const engine::Vector2 now(engine::Screen::width(), engine::Screen::height());
    if (now == screenSize) return;
    screenSize = now;
    onScreenResize.Invoke();
}

// The pointer leads into pages and is valid only until that list changes.
const UIAssistant::Page* UIAssistant::FindPage(std::string_view name) const {
    for (const Page& p : pages)
        if (p.name == name) return &p;
    return nullptr;
}

void UIAssistant::ShowPage(std::string_view name) { ShowPage(name, false, true); }

void UIAssistant::ShowPage(std::string_view name, bool immediate, bool clean_stack) {
    // A switch while a panel animates is dropped, not queued: callers wait for the count first.
    if (CPanel::uiAnimation > 0 || CurrentPage == name || pages.empty()) return;
    const Page* page = FindPage(name);
    if (!page) {
        engine::Log::Debug("no page '{}'", name);
        return;
    }
    if (!panelsCollected) CollectPanels();
    // Copy: the handlers of this switch may change the page list.
    const Page shown = *page;

    // From here on use shown.name, not name: ShowPreviousPage passes a view of previousPage, and
    // this assignment overwrites that text.
    previousPage = CurrentPage;
    CurrentPage = shown.name;
    if (clean_stack) history.clear();

    // A panel the page lists is shown even if it is also ignored or frozen. Ignored panels keep
    // their state, and the rest are hidden unless freez holds them.
    for (const auto& ref : panels) {
        CPanel* p = ref.get();
        if (!p) continue;
        if (Contains(shown.panels, p))
            p->SetVisible(true, immediate);
        else if (Contains(shown.ignoring_panels, p))
            continue;
        else if (!p->freez)
            p->SetVisible(false, immediate);
    }

    // A track that is already playing is not started again, so pages sharing one soundtrack change
    // without a break in the music.
    if (shown.soundtrack != "-" && AudioAssistant::main &&
        AudioAssistant::main->currentTrack != shown.soundtrack)
        AudioAssistant::main->PlayMusic(shown.soundtrack);

    if (shown.setTimeScale) engine::Time::timeScale = shown.timeScale;

    // Comes last, so handlers find CurrentPage, the panels and the time scale already switched.
    onShowPage.Invoke(shown.name);
}

// From "Field", stacking "Shop" with show gives the history Field, Shop; ShowPreviousPage then
// takes Shop off and opens it, leaving Field for the next step back. A name already in the history
// is not added again.
void UIAssistant::StackPage(std::string_view name, bool show) {
    auto inHistory = [this](std::string_view n) {
        return std::find(history.begin(), history.end(), n) != history.end();
    };
    if (!inHistory(CurrentPage)) history.push_back(CurrentPage);
    if (!inHistory(name)) history.emplace_back(name);
    // Opening it takes it off again, so that the way back finds the page below.
    if (show) ShowPreviousPage();
}

void UIAssistant::ShowPreviousPage() {
    if (history.empty()) {
        // ShowPage stores the page being left as previousPage, so repeated calls with an empty
        // history switch back and forth between two pages.
        ShowPage(previousPage, false, false);
        return;
    }
    // Copied because pop_back destroys the string.
    const std::string top = history.back();
    history.pop_back();
    ShowPage(top, false, false);
}

std::string UIAssistant::CurrentPageLower() const {
    std::string s = CurrentPage;
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

CPanel* UIAssistant::FindPanel(std::string_view name) {
    if (!panelsCollected) CollectPanels();
    // This object's own panels were collected before those of UImodules, so they win when names
    // are equal.
    for (const auto& ref : panels)
        if (CPanel* p = ref.get(); p && p->gameObject && p->gameObject->name == name) return p;
    return nullptr;
}

void UIAssistant::SetPanelVisible(std::string_view name, bool visible, bool immediate) {
    if (CPanel* p = FindPanel(name)) p->SetVisible(visible, immediate);
}

bool UIAssistant::GetPanelVisible(std::string_view name) {
    CPanel* p = FindPanel(name);
    // An unknown name counts as not visible.
    return p && p->GetVisible();
}

void UIAssistant::FreezPanel(std::string_view name, bool value) {
    // A frozen panel is only kept from being hidden by page switches; SetPanelVisible still
    // changes it.
    if (CPanel* p = FindPanel(name)) p->freez = value;
}

void UIAssistant::SetPanelRefresh(std::string_view name) {
    CPanel* p = FindPanel(name);
    if (!p) return;
    p->gameObject->SetActive(false);
    p->gameObject->SetActive(true);
}

bool UIAssistant::AvailableBanner() const { return CurrentPage == "LevelList" || CurrentPage == "TitleUI"; }

}  // namespace Korvane
