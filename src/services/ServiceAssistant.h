#pragma once
// Service actions of the menus: the popups that open over the level map when the map is shown at
// start-up or after a level, the back key, the rate page, and the links to the game's pages on
// the web (fan page, help desk, privacy, terms, developer, store), each opened with the desktop's
// URL opener and logged.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Routine.h"

namespace Korvane {

class ServiceAssistant : public engine::Component {
  public:
    enum class EventPopup { NONE = 0, EVENT_WIN = 1, EVENT_STARTUP = 2 };

    static ServiceAssistant* main;

    bool rate_it_showed = false;
    bool visit_fanpage_showed = false;
    // The weekly reward was offered in this run.
    bool daily_reward_showed = false;
    // The start-up popups have run in this run.
    bool startupShown = false;

    // The addresses and texts of data/scene/services.json.
    struct Links {
        std::string fanpage;
        std::string helpdesk;
        // "{0}" takes the language suffix ("_kr" for Korean, else nothing).
        std::string privacy;
        std::string terms;
        std::string developer;
        std::string appStorePrefix;
        std::string webStorePrefix;
        std::string oneLinkService;
        std::string shareSubject;
    };
    static constexpr const char* socialPageId = "dravinor";
    static constexpr int rateFromLevel = 16;

    Links links;

    ServiceAssistant();
    ~ServiceAssistant() override;

    // Becomes the map's popup sequence for the profile start and the way back from a level.
    void Awake() override;
    void OnDestroy() override;
    // The back key (Escape on the desktop).
    void Update() override;

    // Reads the links; a missing or damaged entry is logged and stays empty (its button opens nothing).
    void LoadScene(const nlohmann::json& doc);
    bool LoadSceneFile(const std::string& path);

    // What the back key does on the page shown: "Quitthegame", "Settings" or nothing.
    static std::string BackKeyPage(const std::string& currentPage);
    void Quit();

    // After a won level: the rate page from level 16 on, once its time has passed, once a run.
    bool ShowRateIt();
    void RateIt();
    void RateLater();
    void RateNoThanks();
    void VisitFanpage();
    void VisitLater();
    void VisitNoThanks();
    void HelpShiftSupport();
    void OpenPrivacyURL();
    void OpenTermsURL();
    void OpenDeveloperGames();
    void DownloadUpdate();
    void ShowAchivements();
    void ShowLeaderBoard();
    // Shares the game's link once the frame is drawn (a screenshot share needs the finished
    // frame); then counts the share, logs it and calls back. Nothing is counted when it fails.
    void SharingJust(std::function<void()> callback = {});

    // The store page of the game on that platform; empty where there is none (nothing opens).
    std::string GetAppLink(engine::RuntimePlatform platform) const;
    std::string GetOneLink() const;
    std::string GetOneLink(const std::string& id) const;
    // An address of the links with its language suffix filled in.
    static std::string WithLanguage(const std::string& pattern);

    void LevelMapPopup(EventPopup evt);
    engine::Routine LevelMapPopupRoutine(EventPopup evt);
    engine::Routine SharingRoutine(std::function<void()> callback);

  private:
    void Open(const std::string& url, const char* button);
    void LogButton(const char* button);
    void CloseRatePage();
    engine::Coroutine popupRoutine;
};

}  // namespace Korvane
