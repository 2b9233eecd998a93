#pragma once
// What the game knows of the application and the device: data folders, version and names,
// platform, system language, network reachability, the URL opener and the quit request.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// clang-format off
enum class SystemLanguage {
    Arabic, Chinese, ChineseSimplified, ChineseTraditional, Czech, Danish, Dutch, English, Finnish,
    French, German, Greek, Hebrew, Hungarian, Indonesian, Italian, Japanese, Korean, Norwegian, Polish,
    Portuguese, Romanian, Russian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, Unknown
};
// clang-format on

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

enum class RuntimePlatform { Headless, Linux };

class Application {
  public:
    // Folder for files that outlive the run (preferences, downloaded episodes). Created on demand.
    // $XDG_DATA_HOME/zentrafoil, else ~/.local/share/zentrafoil, unless set (--data-dir).
    static std::string persistentDataPath();
    static void SetPersistentDataPath(std::string path);  // empty: back to the default
    // Folder for files that may vanish: $XDG_CACHE_HOME/zentrafoil, else ~/.cache/zentrafoil.
    static std::string temporaryCachePath();
    static void SetTemporaryCachePath(std::string path);

    static std::string version();
    static std::string identifier();
    static std::string productName();
    static std::string companyName();

    // Headless (tests, simulator) until the desktop back end says otherwise.
    static RuntimePlatform platform();
    static std::string platformName();
    static void SetPlatform(RuntimePlatform p);

    // From the locale (LC_ALL, then LC_MESSAGES, then LANG) unless set (--lang).
    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage lang);
    static void ClearSystemLanguage();
    static SystemLanguage LanguageFromLocale(std::string_view locale);
    static std::string LanguageName(SystemLanguage lang);

    // Local area network unless forced off (--offline, or tests of "no network").
    static NetworkReachability internetReachability();
    static void SetInternetReachable(bool reachable);

    // Records the URL and hands it to the opener if one is set. Never runs a shell itself.
    static void OpenURL(const std::string& url);
    static std::function<void(const std::string&)> urlOpener;
    static const std::vector<std::string>& openedURLs();

    static void Quit();
    static bool quitRequested();

    // Frames a second the back end aims at; 0 or less: its own pace.
    inline static int targetFrameRate = 0;

    // Points the device seams Platform::internetReachable and Platform::systemLanguage at these
    // answers. Every new world does it, so code that replaces those seams does so after making
    // its world (or uses the setters above).
    static void Install();
    // Puts the settings back to their defaults (the platform and the URL opener stay) and forgets
    // opened URLs and the quit request.
    static void ResetSettings();
};

}  // namespace engine
