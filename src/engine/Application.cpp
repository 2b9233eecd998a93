/*
 * Answers the game's questions about its surroundings from one process-wide settings record, and
 * falls back to the environment where nothing was set: XDG variables and HOME for folders, locale
 * variables for the language. Environment values are not cached, so a query reads them anew. The
 * setters for language and reachability also point the matching Platform hooks back here. Those
 * hooks call the public getters whenever they run, so a later change to the record reaches them
 * without another install.
 */
#include "engine/Application.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/Log.h"
#include "engine/Platform.h"

#ifndef ZF_VERSION
// Applies only when the build defines no ZF_VERSION, so version() has a string to return either
// way.
#define ZF_VERSION "0.0.0"
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolder = "zentrafoil";

// Empty paths and an unset language mean "not overridden" and send the getters to the environment.
// ResetSettings restores these initialisers, so the default of a new field belongs here.
struct Settings {
    std::string dataPath;
    std::string cachePath;
    std::optional<SystemLanguage> language;
    bool reachable = true;
    RuntimePlatform platform = RuntimePlatform::Headless;
    std::vector<std::string> opened;
    bool quit = false;
};

// Built on first use, so static initialisers in other files can call Application whatever the
// initialisation order.
Settings& S() {
    static Settings s;
    return s;
}

// Folds an unset variable into an empty string, because constructing std::string from a null
// pointer is undefined.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The XDG base folder named by var, else ~/fallback; the temp folder when there is no home.
fs::path XdgBase(const char* var, const char* fallback) {
    const std::string x = Env(var);
    // A relative value is passed over; otherwise the folder would move with the working directory.
    if (!x.empty() && fs::path(x).is_absolute()) return fs::path(x);
    const std::string home = Env("HOME");
    if (!home.empty()) return fs::path(home) / fallback;
    // The error_code overload reports failure through ec instead of throwing, which leaves room
    // for the fixed fallback.
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : tmp;
}

// An existing folder is not an error, so this can run on every query. On failure it only logs and
// still returns the path, so callers learn of the trouble when they open a file there.
std::string Ensure(const fs::path& p) {
    std::error_code ec;
    fs::create_directories(p, ec);
    if (ec) Log::Warning("cannot create folder '{}': {}", p.string(), ec.message());
    return p.string();
}

struct LangEntry {
    std::string_view code;
    SystemLanguage lang;
    std::string_view name;
};
// Read in both directions: code to language and language to name. The two Chinese variants have no
// code of their own because LanguageFromLocale picks them from the rest of the locale; their rows
// exist for LanguageName. Norwegian has two rows since both of its codes map to one value.
constexpr LangEntry kLanguages[] = {
    {"ar", SystemLanguage::Arabic, "Arabic"},
    {"zh", SystemLanguage::Chinese, "Chinese"},
    {"", SystemLanguage::ChineseSimplified, "ChineseSimplified"},
    {"", SystemLanguage::ChineseTraditional, "ChineseTraditional"},
    {"cs", SystemLanguage::Czech, "Czech"},
    {"da", SystemLanguage::Danish, "Danish"},
    {"nl", SystemLanguage::Dutch, "Dutch"},
    {"en", SystemLanguage::English, "English"},
    {"fi", SystemLanguage::Finnish, "Finnish"},
    {"fr", SystemLanguage::French, "French"},
    {"de", SystemLanguage::German, "German"},
    {"el", SystemLanguage::Greek, "Greek"},
    {"he", SystemLanguage::Hebrew, "Hebrew"},
    {"hu", SystemLanguage::Hungarian, "Hungarian"},
    {"id", SystemLanguage::Indonesian, "Indonesian"},
    {"it", SystemLanguage::Italian, "Italian"},
    {"ja", SystemLanguage::Japanese, "Japanese"},
    {"ko", SystemLanguage::Korean, "Korean"},
    {"nb", SystemLanguage::Norwegian, "Norwegian"},
    {"no", SystemLanguage::Norwegian, "Norwegian"},
    {"pl", SystemLanguage::Polish, "Polish"},
    {"pt", SystemLanguage::Portuguese, "Portuguese"},
    {"ro", SystemLanguage::Romanian, "Romanian"},
    {"ru", SystemLanguage::Russian, "Russian"},
    {"es", SystemLanguage::Spanish, "Spanish"},
    {"sv", SystemLanguage::Swedish, "Swedish"},
    {"th", SystemLanguage::Thai, "Thai"},
    {"tr", SystemLanguage::Turkish, "Turkish"},
    {"uk", SystemLanguage::Ukrainian, "Ukrainian"},
    {"vi", SystemLanguage::Vietnamese, "Vietnamese"},
};

void InstallReachability() {
    Platform::internetReachable = [] {
        return Application::internetReachability() != NetworkReachability::NotReachable;
    };
}
void InstallLanguage() {
    Platform::systemLanguage = [] { return Application::LanguageName(Application::systemLanguage()); };
}

}  // namespace

std::function<void(const std::string&)> Application::urlOpener;

std::string Application::persistentDataPath() {
    const auto& s = S();
    // kFolder is appended only to the default base; a path that was set is used exactly as given.
    return Ensure(s.dataPath.empty() ? XdgBase("XDG_DATA_HOME", ".local/share") / kFolder
                                     : fs::path(s.dataPath));
}
void Application::SetPersistentDataPath(std::string path) { S().dataPath = std::move(path); }

std::string Application::temporaryCachePath() {
    const auto& s = S();
    return Ensure(s.cachePath.empty() ? XdgBase("XDG_CACHE_HOME", ".cache") / kFolder
                                      : fs::path(s.cachePath));
}
void Application::SetTemporaryCachePath(std::string path) { S().cachePath = std::move(path); }

std::string Application::version() { return ZF_VERSION; }
std::string Application::identifier() { return "org.zentrafoil.game"; }
std::string Application::productName() { return "Zentrafoil"; }
std::string Application::companyName() { return "Zentrafoil"; }

RuntimePlatform Application::platform() { return S().platform; }
std::string Application::platformName() {
    return S().platform == RuntimePlatform::Linux ? "Linux" : "Headless";
}
void Application::SetPlatform(RuntimePlatform p) { S().platform = p; }

// Takes the leading letters as the language code and, except for Chinese, ignores what follows:
// "pt_BR.UTF-8" gives "pt" and so Portuguese.
SystemLanguage Application::LanguageFromLocale(std::string_view locale) {
    // "C" and "POSIX" are what a bare desktop or CI shell reports.
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.substr(0, 2) == "C.")
        return SystemLanguage::English;
    size_t n = 0;
    while (n < locale.size() && std::isalpha(static_cast<unsigned char>(locale[n]))) ++n;
    // Language codes have two or three letters, so a word such as "english" is rejected here. A
    // three-letter code passes but matches no row below and also ends as Unknown.
    if (n < 2 || n > 3) return SystemLanguage::Unknown;
    std::string code(locale.substr(0, n));
    // The cast to unsigned char matters: passing a negative char to tolower is undefined.
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Region or script decides the variant: "zh_TW.UTF-8" leaves "_TW.UTF-8" and gives
    // ChineseTraditional, "zh_CN" gives ChineseSimplified, and a bare "zh" stays Chinese.
    if (code == "zh") {
        const std::string_view rest = locale.substr(n);
        if (rest.find("TW") != std::string_view::npos || rest.find("HK") != std::string_view::npos ||
            rest.find("Hant") != std::string_view::npos)
            return SystemLanguage::ChineseTraditional;
        if (rest.find("CN") != std::string_view::npos || rest.find("SG") != std::string_view::npos ||
            rest.find("Hans") != std::string_view::npos)
            return SystemLanguage::ChineseSimplified;
        return SystemLanguage::Chinese;
    }
    for (const auto& e : kLanguages)
        if (!e.code.empty() && e.code == code) return e.lang;
    return SystemLanguage::Unknown;
}

std::string Application::LanguageName(SystemLanguage lang) {
    // The first row with the language wins, so its duplicate rows must carry the same name.
    for (const auto& e : kLanguages)
        if (e.lang == lang) return std::string(e.name);
    return "Unknown";
}

SystemLanguage Application::systemLanguage() {
    // A language that was set wins over the environment until ClearSystemLanguage or ResetSettings
    // drops it.
    if (S().language) return *S().language;
    // LANGUAGE is a list ("de_DE:en"); a bare "C" says nothing, so the next setting is asked.
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string v = Env(var);
        // Only the first choice of a list counts: "de_DE:en" is cut to "de_DE". A value starting
        // with a colon becomes empty and is skipped below.
        if (const size_t colon = v.find(':'); colon != std::string::npos) v.resize(colon);
        if (v.empty() || v == "C" || v == "POSIX" || v.rfind("C.", 0) == 0) continue;
        // The first variable that names a locale settles the answer, even when the result is
        // Unknown; later variables are not asked.
        return LanguageFromLocale(v);
    }
    return SystemLanguage::English;
}
void Application::SetSystemLanguage(SystemLanguage lang) {
    S().language = lang;
    // Takes the hook back in case other code had replaced it, so the new setting is what Platform
    // reports.
    InstallLanguage();
}
// Needs no reinstall, since an installed hook asks systemLanguage() afresh on each call.
void Application::ClearSystemLanguage() { S().language.reset(); }

NetworkReachability Application::internetReachability() {
    return S().reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                         : NetworkReachability::NotReachable;
}
void Application::SetInternetReachable(bool reachable) {
    S().reachable = reachable;
    InstallReachability();
}

void Application::OpenURL(const std::string& url) {
    if (url.empty()) {
        Log::Warning("OpenURL called with an empty address; ignored");
        return;
    }
    // Recorded before the opener runs, so the list holds the URL even when no opener is set.
    S().opened.push_back(url);
    if (urlOpener) urlOpener(url);
}
// Refers to the live list, which grows with OpenURL and is emptied by ResetSettings; copy it to
// keep a snapshot.
const std::vector<std::string>& Application::openedURLs() { return S().opened; }

// Only raises a flag; the code that runs the loop has to poll quitRequested() and stop.
void Application::Quit() { S().quit = true; }
bool Application::quitRequested() { return S().quit; }

void Application::Install() {
    InstallReachability();
    InstallLanguage();
}

void Application::ResetSettings() {
    // The platform is carried across the reset by hand because it shares the record with the
    // settings being cleared. urlOpener is a separate static and is untouched.
    const RuntimePlatform keep = S().platform;
    S() = Settings{};
    S().platform = keep;
}

}  // namespace engine
