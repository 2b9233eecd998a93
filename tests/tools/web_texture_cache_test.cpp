// Downloaded pictures: one download shared by everyone asking for the same address at once, kept
// for the run, and four tries in all before giving up.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "services/WebTextureCacheAssistant.h"
#include "tools/ServerProcess.h"

namespace {

namespace fs = std::filesystem;
using Korvane::WebTextureCacheAssistant;

// Each test gets its own server process, picture folder and world. Time in the world moves only
// when StepFor steps it, so a test decides when a waiting coroutine goes on.
class WebPictures : public ::testing::Test {
  protected:
    servertest::ServerProcess server;
    fs::path root;
    std::unique_ptr<engine::World> world;
    WebTextureCacheAssistant* cache = nullptr;

    void SetUp() override {
        const std::string binary = servertest::ServerBinary();
        if (binary.empty()) GTEST_SKIP() << "the content server is not built beside ZF_SIM";
        // The test name and process id keep runs going on side by side out of each other's
        // folders.
        root = fs::path(::testing::TempDir()) /
               ("pictures_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "_" + std::to_string(getpid()));
        fs::create_directories(root);
        // The one picture on offer. Its bytes must match what the decoder below accepts, and any
        // other file name has nothing behind it.
        std::ofstream(root / "ep_0001_v01.ep") << "PIC 3 3";
        ASSERT_TRUE(server.Start(binary, root.string(), root.string() + ".log")) << server.Log();
        // Stands in for a real decoder: 3 x 3 pixels at 4 bytes each make the 36 bytes of rgba,
        // and any other content decodes to null.
        engine::ImageCodec::decode = [](const std::string& bytes) -> std::shared_ptr<engine::Texture2D> {
            if (bytes != "PIC 3 3") return nullptr;
            auto t = std::make_shared<engine::Texture2D>();
            t->width = t->height = 3;
            t->rgba.assign(36, 0xff);
            return t;
        };
        world = std::make_unique<engine::World>();
        cache = engine::GameObject::Create("Cache")->AddComponent<WebTextureCacheAssistant>();
    }
    void TearDown() override {
        world.reset();
        server.Stop();
        // The decoder is static and outlives the fixture, so it is cleared to keep it out of later
        // tests.
        engine::ImageCodec::decode = nullptr;
        std::error_code ec;
        fs::remove_all(root, ec);
        fs::remove(root.string() + ".log", ec);
    }
    std::string Url(const std::string& file) const {
        return server.Base() + "games/zentrafoil/episode/" + file;
    }
    // The server answers in real time; frames pass far faster.
    bool StepFor(const std::function<bool()>& done) {
        // The limit is 60 seconds of real time, not a number of frames. Asking done() once more at
        // the end counts a condition met by the very last step.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < deadline) world->Step(1.f / 60.f);
        return done();
    }
    size_t Gets() const { return server.Requests().size(); }
};

TEST_F(WebPictures, AskersAtOnceShareOneDownloadAndLaterAskersTheCachedPicture) {
    std::shared_ptr<engine::Texture2D> a, b, c;
    int calls = 0;
    cache->StartCoroutine(cache->GetTexture(Url("ep_0001_v01.ep"), [&](auto t) { a = t, ++calls; }));
    cache->StartCoroutine(cache->GetTexture(Url("ep_0001_v01.ep"), [&](auto t) { b = t, ++calls; }));
    // Checked before any step, so both coroutines must already have run up to their wait inside
    // StartCoroutine, the second joining the first's entry.
    EXPECT_EQ(cache->requestCache.size(), 1u);
    ASSERT_TRUE(StepFor([&] { return calls == 2; }));
    ASSERT_NE(a, nullptr);
    // Compares pointers: both askers hold the same texture object, not equal copies.
    EXPECT_EQ(a, b);
    EXPECT_TRUE(cache->requestCache.empty());
    cache->StartCoroutine(cache->GetTexture(Url("ep_0001_v01.ep"), [&](auto t) { c = t, ++calls; }));
    EXPECT_EQ(calls, 3);  // at once, from the cache
    EXPECT_EQ(c, a);
    EXPECT_EQ(Gets(), 1u) << server.Log();
}

TEST_F(WebPictures, AFailingAddressIsTriedFourTimesThenAnsweredWithNothing) {
    bool called = false;
    // Starts non-null, so the null expected below can only have come from the callback.
    std::shared_ptr<engine::Texture2D> got = std::make_shared<engine::Texture2D>();
    cache->StartCoroutine(cache->GetTexture(Url("ep_0002_v01.ep"), [&](auto t) { got = t, called = true; }));
    ASSERT_TRUE(StepFor([&] { return called; }));
    EXPECT_EQ(got, nullptr);
    // The first try and three more; the count covers everything this test's server was asked.
    EXPECT_EQ(Gets(), 4u) << server.Log();
    // An empty address is answered at once, with nothing and without a request.
    called = false;
    cache->StartCoroutine(cache->GetTexture("", [&](auto t) { got = t, called = true; }));
    EXPECT_TRUE(called);
    EXPECT_EQ(Gets(), 4u);
}

}  // namespace
