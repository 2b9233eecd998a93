#pragma once
// Switches between pages (named sets of panels shown together), keeps a small history for pages
// opened on top of others, and answers questions about panels by name.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "session/CPanel.h"

namespace Korvane {

class UIAssistant : public engine::Component {
  public:
    struct Page {
        std::string name;
        std::vector<engine::Ref<CPanel>> panels;
        // Left as they are by this page.
        std::vector<engine::Ref<CPanel>> ignoring_panels;
        // "-" keeps the music that plays.
        std::string soundtrack = "-";
        bool setTimeScale = true;
        float timeScale = 1.f;
    };

    static UIAssistant* main;
    static engine::Event<> onScreenResize;
    static engine::Event<const std::string&> onShowPage;

    UIAssistant();
    ~UIAssistant() override;

    // Further interface roots whose panels belong to the same set.
    std::vector<engine::Ref<engine::GameObject>> UImodules;
    std::vector<engine::Ref<CPanel>> panels;
    std::vector<Page> pages;
    std::string CurrentPage;
    std::string previousPage;
    // Page names to return to; the back is the top.
    std::vector<std::string> history;
    engine::Vector2 screenSize{0.f};

    void Start() override;
    // Watches the screen size.
    void Update() override;

    // Shows the page, clearing the history. Refused while a panel animates.
    void ShowPage(std::string_view name);
    void ShowPage(std::string_view name, bool immediate, bool clean_stack);
    // Remembers the current page and name in the history and, with show, opens name over it.
    void StackPage(std::string_view name, bool show);
    void StackPageImmediate(std::string_view name) { StackPage(name, true); }
    // Back to the page below (or to previousPage when nothing is stacked).
    void ShowPreviousPage();
    bool IsExistStackPage() const { return !history.empty(); }
    const std::string& GetPreviousPage() const { return previousPage; }
    void SetPreviousePage(std::string_view name) { previousPage = std::string(name); }
    std::string CurrentPageLower() const;

    void SetPanelVisible(std::string_view name, bool visible, bool immediate = false);
    bool GetPanelVisible(std::string_view name);
    void FreezPanel(std::string_view name, bool value);
    // Switches the panel's object off and on so its show-time logic runs again.
    void SetPanelRefresh(std::string_view name);
    // The banner advert may show on the map and the title.
    bool AvailableBanner() const;

    // First panel whose object has that name, or null.
    CPanel* FindPanel(std::string_view name);
    const Page* FindPage(std::string_view name) const;

    // Every CPanel below this object and below each of UImodules, inactive ones included.
    void CollectPanels();

    // Name of the page shown at start: the title on phones and tablets, else "Loading".
    static std::string DefaultPage();

  private:
    bool panelsCollected = false;
};

}  // namespace Korvane
