// Application facts: data and cache folders, names, language from the locale, reachability,
// the URL opener and the quit request, and the device seams they answer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <regex>

#include "engine/Application.h"
#include "engine/Platform.h"
#include "engine/World.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each test is its own process and ctest runs them side by side: the folder is named by pid.
int serial = 0;

// Sets environment variables for one test and puts them back after.
class EnvGuard {
  public:
    // A saved value of nullopt means the variable was not set before the test, so it is unset
    // again here. Writing an empty string instead would leave a variable behind that was not there
    // before.
    ~EnvGuard() {
        for (auto& [k, v] : saved) {
            if (v)
                setenv(k.c_str(), v->c_str(), 1);
            else
                unsetenv(k.c_str());
        }
    }
    // Only the first Set of a name records the old value. A loop that sets HOME three times
    // therefore still restores what was there before the test, not the value from the second
    // round. A null v removes the variable.
    void Set(const std::string& k, const char* v) {
        if (!saved.count(k)) {
            const char* old = std::getenv(k.c_str());
            // The value is copied into a string at once, because the pointer from getenv may no
            // longer hold it after the setenv or unsetenv below.
            saved[k] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (v)
            setenv(k.c_str(), v, 1);
        else
            unsetenv(k.c_str());
    }

  private:
    std::map<std::string, std::optional<std::string>> saved;
};

class ApplicationTest : public ::testing::Test {
  protected:
    // This only forms a name, such as zf_app_4321_1; nothing is created on disk here. The serial
    // part keeps fixtures within one process apart.
    fs::path tmp =
        fs::temp_directory_path() / ("zf_app_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    // Members are destroyed after TearDown, so the environment is put back only once the
    // Application and Platform settings have been reset.
    EnvGuard env;
    // The settings and seams are static and outlive the fixture, so each test has to leave them as
    // it found them. The opener may hold references to locals of a test body that has already
    // returned, so it is dropped here. remove_all accepts a folder that was never created.
    void TearDown() override {
        Application::ResetSettings();
        Application::urlOpener = nullptr;
        Platform::ResetDefaults();
        fs::remove_all(tmp);
    }
};

TEST_F(ApplicationTest, DataAndCacheFoldersFollowXdgUnlessOverriddenAndAreCreated) {
    struct Case {
        const char* name;
        std::optional<std::string> xdgData, xdgCache;
        fs::path expectData, expectCache;  // relative to tmp
    };
    // The third row gives relative XDG paths and expects the same folders as the second, where the
    // variables are unset: only absolute values count.
    const Case cases[] = {
        {"XDG set", (tmp / "xdgdata").string(), (tmp / "xdgcache").string(), "xdgdata/zentrafoil",
         "xdgcache/zentrafoil"},
        {"XDG unset: home", std::nullopt, std::nullopt, "home/.local/share/zentrafoil",
         "home/.cache/zentrafoil"},
        {"XDG relative: ignored", "rel/data", "rel/cache", "home/.local/share/zentrafoil",
         "home/.cache/zentrafoil"},
    };
    const std::string home = (tmp / "home").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.Set("HOME", home.c_str());
        // Null unsets the variable, so the second row tests a missing variable, not an empty one.
        env.Set("XDG_DATA_HOME", c.xdgData ? c.xdgData->c_str() : nullptr);
        env.Set("XDG_CACHE_HOME", c.xdgCache ? c.xdgCache->c_str() : nullptr);
        // The getters run again for each row and must follow the changed environment, so a path
        // remembered from the row before would fail. They are also called before the is_directory
        // checks, by which time the folders must exist.
        EXPECT_EQ(fs::path(Application::persistentDataPath()), tmp / c.expectData);
        EXPECT_EQ(fs::path(Application::temporaryCachePath()), tmp / c.expectCache);
        EXPECT_TRUE(fs::is_directory(tmp / c.expectData));
        EXPECT_TRUE(fs::is_directory(tmp / c.expectCache));
    }
    // --data-dir wins over the environment; an empty one goes back to the default.
    Application::SetPersistentDataPath((tmp / "chosen" / "deep").string());
    Application::SetTemporaryCachePath((tmp / "cache-chosen").string());
    EXPECT_EQ(fs::path(Application::persistentDataPath()), tmp / "chosen" / "deep");
    EXPECT_TRUE(fs::is_directory(tmp / "chosen" / "deep"));
    EXPECT_EQ(fs::path(Application::temporaryCachePath()), tmp / "cache-chosen");
    Application::SetPersistentDataPath("");
    // The environment is still that of the last row, with relative XDG values and HOME under tmp,
    // so the default is the folder below home.
    EXPECT_EQ(fs::path(Application::persistentDataPath()), tmp / "home/.local/share/zentrafoil");
}

TEST_F(ApplicationTest, NamesVersionAndPlatform) {
    EXPECT_EQ(Application::productName(), "Zentrafoil");
    // regex_match has to cover the whole string: 1.2.3 passes, while 1.2 and 1.2.3-beta fail.
    EXPECT_TRUE(std::regex_match(Application::version(), std::regex(R"(\d+\.\d+\.\d+)")))
        << Application::version();
    EXPECT_TRUE(std::regex_match(Application::identifier(), std::regex(R"([a-z]+(\.[a-z]+)+)")));
    EXPECT_EQ(Application::platformName(), "Headless");
    Application::SetPlatform(RuntimePlatform::Linux);
    EXPECT_EQ(Application::platformName(), "Linux");
    // Put back by hand, since the check above for Headless expects the starting value.
    Application::SetPlatform(RuntimePlatform::Headless);
}

TEST_F(ApplicationTest, LanguageFromLocale) {
    struct Case {
        const char* locale;
        SystemLanguage lang;
    };
    // The codeset after the dot and the modifier after @ do not matter. The region decides only
    // for zh, where CN and TW pick a script and a bare zh stays Chinese. The language part has to
    // match as a whole: korean begins with ko and is still Unknown. C and POSIX count as English.
    const Case cases[] = {
        {"ko_KR.UTF-8", SystemLanguage::Korean},
        {"ko", SystemLanguage::Korean},
        {"en_US.UTF-8", SystemLanguage::English},
        {"en_GB", SystemLanguage::English},
        {"C", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},
        {"POSIX", SystemLanguage::English},
        {"de_DE@euro", SystemLanguage::German},
        {"pt_BR.UTF-8", SystemLanguage::Portuguese},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_TW", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::Chinese},
        {"ja_JP", SystemLanguage::Japanese},
        {"xx_YY", SystemLanguage::Unknown},
        {"k", SystemLanguage::Unknown},
        {"korean", SystemLanguage::Unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(Application::LanguageFromLocale(c.locale), c.lang) << c.locale;
    EXPECT_EQ(Application::LanguageName(SystemLanguage::Korean), "Korean");
    EXPECT_EQ(Application::LanguageName(SystemLanguage::ChineseSimplified), "ChineseSimplified");
    EXPECT_EQ(Application::LanguageName(SystemLanguage::Unknown), "Unknown");
}

TEST_F(ApplicationTest, SystemLanguageReadsLcAllThenLcMessagesThenLangUnlessSet) {
    struct Case {
        const char *lcAll, *lcMessages, *lang;
        SystemLanguage expected;
    };
    // Null stands for an unset variable and "" for one that is set but empty; both pass the choice
    // on to the next variable. In the third row two empty values lead to LANG and French, and with
    // nothing set the answer is English.
    const Case cases[] = {
        {"ko_KR.UTF-8", "de_DE", "fr_FR", SystemLanguage::Korean},
        {nullptr, "de_DE", "fr_FR", SystemLanguage::German},
        {"", "", "fr_FR", SystemLanguage::French},
        {nullptr, nullptr, nullptr, SystemLanguage::English},
    };
    for (const auto& c : cases) {
        env.Set("LC_ALL", c.lcAll);
        env.Set("LC_MESSAGES", c.lcMessages);
        env.Set("LANG", c.lang);
        EXPECT_EQ(Application::systemLanguage(), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
    }
    Application::SetSystemLanguage(SystemLanguage::Korean);  // --lang
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Korean);
    // The Platform seam answers with the language's name as text, not with the enum value.
    EXPECT_EQ(Platform::systemLanguage(), "Korean");
    Application::ClearSystemLanguage();
    // Once the override is cleared the environment counts again. The last row left all three
    // variables unset, hence English.
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::English);
}

TEST_F(ApplicationTest, ReachabilityCanBeForcedOffAndTheSeamFollows) {
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    Platform::ResetDefaults();  // as a test of another module might leave it
    Application::SetInternetReachable(false);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    EXPECT_FALSE(Platform::internetReachable());
    // Switching back on matters as much as switching off: a seam stuck at false would pass the
    // check above and fail here.
    Application::SetInternetReachable(true);
    EXPECT_TRUE(Platform::internetReachable());
}

TEST_F(ApplicationTest, EveryWorldPointsTheDeviceSeamsAtTheApplication) {
    Application::SetInternetReachable(false);
    env.Set("LC_ALL", "ko_KR.UTF-8");
    Platform::ResetDefaults();
    Platform::internetReachable = [] { return true; };  // a stale replacement
    {
        // Constructing the World has to replace the stale lambda. That lambda answers true, so the
        // false below can only come from the Application setting.
        World w;
        EXPECT_FALSE(Platform::internetReachable());
        EXPECT_EQ(Platform::systemLanguage(), "Korean");
    }
}

TEST_F(ApplicationTest, OpenUrlRecordsAndHandsToTheOpenerAndQuitIsARequest) {
    std::vector<std::string> opened;
    // No opener is set yet, so this address is recorded but handed to nobody. That is why
    // openedURLs holds two entries and opened only one.
    Application::OpenURL("https://example.org/a");
    Application::urlOpener = [&](const std::string& u) { opened.push_back(u); };
    Application::OpenURL("market://details?id=x");
    Application::OpenURL("");  // ignored
    EXPECT_EQ(Application::openedURLs(),
              (std::vector<std::string>{"https://example.org/a", "market://details?id=x"}));
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=x"}));
    EXPECT_FALSE(Application::quitRequested());
    // Quit only raises a flag and returns; the lines after it still run.
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
    Application::ResetSettings();
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_TRUE(Application::openedURLs().empty());
}

}  // namespace
