// Cross promotion: the list read per store, the banner's cache file, the promotion row and its tap.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/World.h"
#include "services/CrossAdsAssistant.h"
#include "services/TrackingAssistant.h"
#include "services/WebTextureCacheAssistant.h"
#include "support/ScopedDataDir.h"
#include "support/TextImageCodec.h"

namespace Korvane {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

using test::UseTextCodec;

// Builds a world with the three assistants over a temporary data folder. The world owns the
// components, so ads is valid only until the next NewStart or TearDown.
class CrossAds : public ::testing::Test {
  protected:
    ScopedDataDir data;
    std::unique_ptr<engine::World> world;
    CrossAdsAssistant* ads = nullptr;

    void SetUp() override { NewStart(); }
    void TearDown() override {
        // The world goes first, so its objects are gone before the codec hooks and application
        // settings they may use are reset.
        world.reset();
        engine::ImageCodec::decode = nullptr;
        engine::ImageCodec::encodeJpeg = nullptr;
        engine::Application::ResetSettings();
    }
    // A new run of the game: a new world with the assistants, same data folder.
    void NewStart() {
        // The old world must be gone before the new one is made. With the assignment alone the new
        // world would be built first and the old one torn down after it.
        world.reset();
        world = std::make_unique<engine::World>();
        UseTextCodec();
        engine::GameObject* go = engine::GameObject::Create("Game");
        go->AddComponent<TrackingAssistant>();
        go->AddComponent<WebTextureCacheAssistant>();
        ads = go->AddComponent<CrossAdsAssistant>();
    }
    // The condition is tested before each frame, so one that already holds costs no step, and once
    // more after the last. The default of 600 frames is ten seconds at 60 frames a second.
    bool StepUntil(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            world->Step(1.f / 60.f);
        }
        return done();
    }
    // The title carries the store's key, such as "AppleGame", so a test can see which of the four
    // lists was read.
    static std::string List() {
        auto entries = [](const char* store) {
            // json::array forces a list with one object in it; plain braces would leave the
            // library to choose between list and object from their contents.
            return json::array({{{"title", std::string(store) + "Game"},
                                 {"img", "https://img/1.png"},
                                 {"id", "https://link/"}}});
        };
        return json{{"Google", entries("Google")},
                    {"Apple", entries("Apple")},
                    {"Amazon", entries("Amazon")},
                    {"OneLink", entries("OneLink")}}
            .dump();
    }
};

// Three store names have a list of their own; an unknown name and an empty one both fall back to
// OneLink.
TEST_F(CrossAds, TheListOfTheAppsStoreIsReadAndOneLinkServesEveryOtherStore) {
    struct Case {
        const char* store;
        const char* title;
    };
    for (const Case& c : std::vector<Case>{{"GooglePlay", "GoogleGame"},
                                           {"AppleAppStore", "AppleGame"},
                                           {"AmazonApps", "AmazonGame"},
                                           {"SomeOtherStore", "OneLinkGame"},
                                           {"", "OneLinkGame"}}) {
        // GenerateCrossAds appends, so without this the size would grow with each case.
        ads->crossAds.clear();
        // The lambda refers to this pass's case and is replaced on the next one.
        CrossAdsAssistant::storeName = [&] { return std::string(c.store); };
        ads->GenerateCrossAds(List());
        ASSERT_EQ(ads->crossAds.size(), 1u) << c.store;
        EXPECT_EQ(ads->crossAds[0].title, c.title) << c.store;
        EXPECT_EQ(ads->crossAds[0].imgUrl, "https://img/1.png");
        EXPECT_EQ(ads->crossAds[0].link, "https://link/");
    }
}

TEST_F(CrossAds, DamagedListsAndEntriesAreSkippedAndEntriesAreAppended) {
    CrossAdsAssistant::storeName = [] { return std::string("GooglePlay"); };
    // None of these holds a usable list for Google: no JSON, the wrong outer type, no Google key,
    // or a Google value that is not a list.
    for (const char* text : {"", "not json", "[]", "{}", R"({"Apple": []})", R"({"Google": "x"})"}) {
        ads->GenerateCrossAds(text);
        EXPECT_TRUE(ads->crossAds.empty()) << text;
    }
    // Only the last entry has title, image and link as texts; the others are no object, lack an
    // image, or have a number for it.
    const json list = {{"Google",
                        {"not an object",
                         {{"title", "NoImage"}, {"id", "https://a/"}},
                         {{"title", "Numbers"}, {"img", 1}, {"id", "https://a/"}},
                         {{"title", "Good"}, {"img", "https://i/"}, {"id", "https://a/"}}}}};
    ads->GenerateCrossAds(list.dump());
    ads->GenerateCrossAds(list.dump());
    // Each reading keeps one entry of four, and the second reading adds its own without looking
    // for duplicates: 1 + 1 = 2.
    ASSERT_EQ(ads->crossAds.size(), 2u);
    EXPECT_EQ(ads->crossAds[1].title, "Good");
}

// The title becomes the file's name, so separators, control characters and names made only of dots
// give an empty path. Spaces and a dot inside the title are fine.
TEST(CrossAdsCacheFile, ATitleThatCannotBeAFileNameIsNotUsedForOne) {
    ScopedDataDir data;
    const fs::path cache = fs::path(data.path()) / "cache";
    EXPECT_EQ(CrossAdsAssistant::CacheFile("Sweet Farm"), (cache / "Sweet Farm.jpg").string());
    EXPECT_EQ(CrossAdsAssistant::CacheFile("v1.2"), (cache / "v1.2.jpg").string());
    // The explicit length of 3 keeps the zero byte in the string; built from the literal alone it
    // would end after "a".
    for (const std::string& bad : std::vector<std::string>{"", ".", "..", "....", "../prefs", "a/b", "a\\b",
                                                           std::string("a\0b", 3), "a\nb"})
        EXPECT_EQ(CrossAdsAssistant::CacheFile(bad), "") << bad;
}

TEST_F(CrossAds, ASecondStartLoadsTheBannerFromTheCacheFileWithoutNetwork) {
    ads->crossAds = {{"Sweet Farm", "https://img.invalid/banner.png", "https://link/"}};
    const std::string file = CrossAdsAssistant::CacheFile("Sweet Farm");
    // An output stream does not create missing folders, so the cache folder has to exist before
    // the file is written.
    fs::create_directories(fs::path(file).parent_path());
    // The text codec reads this as a picture 4 wide and 2 high. The temporary stream closes at the
    // end of the statement, so the file is complete before loading starts.
    std::ofstream(file) << "PIC 4 2";
    // Without network the banner can only come from the file.
    engine::Application::SetInternetReachable(false);
    ads->StartCoroutine(ads->LoadCrossAds(true));
    ASSERT_TRUE(StepUntil([&] { return ads->isLoaded; }, 5));
    // bannerSprite is a name under which RuntimeSprites holds the picture, not the picture itself.
    const auto image = engine::RuntimeSprites::Find(ads->bannerSprite);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 4);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(ads->cross_rotation, 0);
}

TEST_F(CrossAds, ADamagedCacheFileIsNoBannerAndWithoutNetworkNothingLoads) {
    ads->crossAds = {{"Broken", "https://img.invalid/banner.png", "https://link/"}};
    const std::string file = CrossAdsAssistant::CacheFile("Broken");
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file) << "garbage";
    engine::Application::SetInternetReachable(false);
    // The handle is kept because isLoaded stays false here; the end of the coroutine is what the
    // test can wait for.
    engine::Coroutine loading = ads->StartCoroutine(ads->LoadCrossAds(false));
    ASSERT_TRUE(StepUntil([&] { return !loading.IsRunning(); }));
    EXPECT_FALSE(ads->isLoaded);
    EXPECT_TRUE(ads->bannerSprite.empty());
}

TEST_F(CrossAds, RotationMovesToTheNextEntry) {
    ads->crossAds = {{"A", "", ""}, {"B", "", ""}, {"C", "", ""}};
    // With false the index moves on by one and wraps after the last of three entries: 0, 1, 2 and
    // 0 again.
    for (int expected : {0, 1, 2, 0}) {
        ads->StartCoroutine(ads->LoadCrossAds(false));
        // No frame is stepped in between, so the index has to move before the coroutine first
        // waits.
        EXPECT_EQ(ads->cross_rotation, expected);
    }
    // With true the test expects no particular order, only an index from 0 to 2 on each of twenty
    // starts.
    for (int i = 0; i < 20; ++i) {
        ads->StartCoroutine(ads->LoadCrossAds(true));
        EXPECT_GE(ads->cross_rotation, 0);
        EXPECT_LT(ads->cross_rotation, 3);
    }
}

TEST_F(CrossAds, ThePromotionRowWaitsForTheBannerAndItsTapOpensTheLink) {
    engine::GameObject* row = engine::GameObject::Create("InnerAd");
    engine::GameObject* spinner = engine::GameObject::Create("Spinner", row->transform);
    engine::GameObject* label = engine::GameObject::Create("Label", row->transform);
    auto* banner = engine::GameObject::Create("Banner", row->transform)->AddComponent<engine::Image>();
    banner->color = engine::Color(1.f, 1.f, 1.f, 0.f);
    auto* promo = row->AddComponent<InnerAd>();
    promo->objLoading = engine::Ref(spinner);
    promo->objLoadingText = engine::Ref(label);
    promo->imgBanner = engine::Ref(banner);
    // Switched off beforehand, so finding it active below shows that the row itself turned it on.
    spinner->SetActive(false);
    world->Step(1.f / 60.f);
    world->Step(1.f / 60.f);
    EXPECT_TRUE(spinner->activeSelf());
    EXPECT_TRUE(label->activeSelf());
    EXPECT_EQ(banner->color.a, 0.f);

    // With an empty list the tap opens nothing and logs an empty title.
    TrackingAssistant::ClearRecorded();
    promo->GotoPromotion();
    EXPECT_TRUE(engine::Application::openedURLs().empty());
    ASSERT_EQ(TrackingAssistant::Recorded().size(), 1u);
    EXPECT_EQ(TrackingAssistant::Recorded()[0].name, "c_cross_ad");

    // The finished state is set by hand instead of being loaded. No frame runs between these
    // lines, so the row sees entry, sprite and flag together.
    ads->crossAds = {{"Sweet Farm", "", "https://games.example/sweet"}};
    ads->cross_rotation = 0;
    ads->bannerSprite = engine::RuntimeSprites::Put("crossads", engine::ImageCodec::Decode("PIC 2 2"));
    ads->isLoaded = true;
    ASSERT_TRUE(StepUntil([&] { return !spinner->activeSelf(); }, 3));
    EXPECT_FALSE(label->activeSelf());
    EXPECT_EQ(banner->sprite, ads->bannerSprite);
    EXPECT_EQ(banner->color.a, 1.f);

    TrackingAssistant::ClearRecorded();
    promo->GotoPromotion();
    // The list covers the whole test, so a single address also confirms that the earlier tap on an
    // empty list opened none.
    EXPECT_EQ(engine::Application::openedURLs(), std::vector<std::string>{"https://games.example/sweet"});
    ASSERT_EQ(TrackingAssistant::Recorded().size(), 1u);
    EXPECT_EQ(TrackingAssistant::Recorded()[0].name, "c_cross_ad");
    EXPECT_EQ(TrackingAssistant::Recorded()[0].options, std::vector<std::string>{"Sweet Farm"});
}

}  // namespace
}  // namespace Korvane
