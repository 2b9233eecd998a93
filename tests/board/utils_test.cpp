/*
 * Pins down small board helpers: random picks, a wait routine, a next-morning time, platform
 * queries and vector scaling. The platform tests swap function hooks in engine::Platform, which
 * are shared by the whole process, and rely on a guard to put the defaults back. The wait tests
 * run each routine in a World of its own and count the frames until it ends.
 */
#include "board/Utils.h"

#include <gtest/gtest.h>

#include <ctime>
#include <list>
#include <map>
#include <set>
#include <vector>

#include "board/DateTime.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/World.h"

using namespace Korvane;

namespace {

// A clock reading of a local wall time.
std::chrono::system_clock::time_point Local(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // A negative value lets mktime work out whether daylight saving applies; a fixed 0 or 1 could
    // move the result by an hour.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// Resetting in the destructor also covers a test that leaves early on a failed ASSERT, so no hook
// leaks into the next test.
struct PlatformGuard {
    ~PlatformGuard() { engine::Platform::ResetDefaults(); }
};

class Host : public engine::Component {};

}  // namespace

TEST(GetRandom, EmptyOrAbsentGivesDefault) {
    EXPECT_EQ(Utils::GetRandom(std::vector<int>{}), 0);
    EXPECT_EQ(Utils::GetRandom(std::vector<std::string>{}), "");
    const std::vector<int>* none = nullptr;
    EXPECT_EQ(Utils::GetRandom(none), 0);
    const std::vector<int*> noPointers;
    EXPECT_EQ(Utils::GetRandom(noPointers), nullptr);
}

TEST(GetRandom, ReachesEveryElementOfAnyCollection) {
    engine::Random::InitState(7);
    const std::vector<int> v{1, 2, 3, 4};
    const std::list<int> l{5, 6, 7};
    const std::set<int> s{8, 9};
    std::map<int, int> seen;
    // The collections share no values, so a single map shows which of them were reached. The fixed
    // seed keeps the outcome repeatable.
    for (int i = 0; i < 400; ++i) {
        ++seen[Utils::GetRandom(v)];
        ++seen[Utils::GetRandom(l)];
        ++seen[Utils::GetRandom(s)];
        ++seen[Utils::GetRandom(&v)];
    }
    for (int k = 1; k <= 9; ++k) EXPECT_GT(seen[k], 0) << k;
    // The loop above inserts a zero for a key that was missing, so a size of 9 proves that no
    // value outside 1 to 9 was drawn.
    EXPECT_EQ(seen.size(), 9u);
}

TEST(GetRandom, SameSeedSameDraws) {
    const std::vector<int> v{10, 20, 30, 40, 50};
    engine::Random::InitState(42);
    std::vector<int> a, b;
    for (int i = 0; i < 20; ++i) a.push_back(Utils::GetRandom(v));
    engine::Random::InitState(42);
    for (int i = 0; i < 20; ++i) b.push_back(Utils::GetRandom(v));
    EXPECT_EQ(a, b);
}

class WaitForTest : public ::testing::Test {
  protected:
    static constexpr float dt = 0.125f;  // exact in binary, so counting is exact

    // Frames stepped until the routine ends; condition(frame) is asked once per frame.
    int FramesUntilDone(std::function<bool(int)> condition, float delay, int limit = 200) {
        engine::World world;
        auto* host = world.CreateGameObject("host")->AddComponent<Host>();
        world.Step(dt);  // smoothed frame time is now dt
        int frame = 0;
        auto handle = host->StartCoroutine(Utils::WaitFor([&] { return condition(frame); }, delay));
        while (handle.IsRunning() && frame < limit) {
            // Raised before the step, so the condition sees the number of the frame being run.
            ++frame;
            world.Step(dt);
        }
        // -1 means the limit cut off a routine that was still waiting.
        return handle.IsRunning() ? -1 : frame;
    }
};

TEST_F(WaitForTest, EndsOnceTheConditionHeldLongerThanTheDelay) {
    // Held from the start: 0.125 per check; 0.625 > 0.5 after the fifth check.
    EXPECT_EQ(FramesUntilDone([](int) { return true; }, 0.5f), 5);
}

TEST_F(WaitForTest, ABreakStartsTheCountAgain) {
    const int unbroken = FramesUntilDone([](int) { return true; }, 0.5f);
    // False on one frame: counting restarts there, so it ends that much later.
    const int broken = FramesUntilDone([](int f) { return f != 3; }, 0.5f);
    // The unbroken wait takes 5 frames, so this expects 9: what was counted up to frame 2 is lost
    // at frame 3, and a full wait follows from frame 4.
    EXPECT_EQ(broken, 3 + 1 + unbroken);
}

TEST_F(WaitForTest, LastsAtLeastOneFrameAndNeverEndsWhileFalse) {
    EXPECT_EQ(FramesUntilDone([](int) { return true; }, 0.f), 1);
    EXPECT_EQ(FramesUntilDone([](int) { return false; }, 0.5f, 100), -1);
}

TEST(Get9AM, TomorrowAtNine) {
    PlatformGuard guard;
    // The day moves on even at 8:59, when nine o'clock is still ahead. The February rows differ
    // only by leap year, and the last row rolls over the month and the year.
    struct Case {
        std::chrono::system_clock::time_point now;
        DateTime expected;
    } cases[] = {
        {Local(2024, 3, 14, 8, 59, 0), {2024, 3, 15, 9, 0, 0}},
        {Local(2024, 3, 14, 23, 30, 5), {2024, 3, 15, 9, 0, 0}},
        {Local(2024, 2, 28, 12, 0, 0), {2024, 2, 29, 9, 0, 0}},
        {Local(2023, 2, 28, 12, 0, 0), {2023, 3, 1, 9, 0, 0}},
        {Local(2023, 12, 31, 10, 0, 0), {2024, 1, 1, 9, 0, 0}},
    };
    for (const auto& c : cases) {
        engine::Platform::now = [&] { return c.now; };
        EXPECT_EQ(Utils::Get9AM(), c.expected) << c.expected.ToString();
    }
}

TEST(PlatformChecks, FollowThePlatform) {
    PlatformGuard guard;
    engine::Platform::internetReachable = [] { return false; };
    EXPECT_FALSE(Utils::IsNetwrokAvailable());
    engine::Platform::internetReachable = [] { return true; };
    EXPECT_TRUE(Utils::IsNetwrokAvailable());
    engine::Platform::pointerOverUI = [] { return true; };
    EXPECT_TRUE(Utils::IsPointerOverGameObject());
    engine::Platform::systemLanguage = [] { return std::string("Korean"); };
    EXPECT_EQ(Utils::GetISOLanguage(), "_kr");
    engine::Platform::systemLanguage = [] { return std::string("English"); };
    EXPECT_EQ(Utils::GetISOLanguage(), "");
}

TEST(PlatformChecks, LanguageFromLocale) {
    // Region, encoding and the part after @ are ignored, but the language code must match whole:
    // kok begins with ko and still is not Korean.
    struct Case {
        const char* locale;
        const char* language;
    } cases[] = {
        {"ko_KR.UTF-8", "Korean"}, {"ko", "Korean"},       {"en_US.UTF-8", "English"},
        {"C", "English"},          {"C.UTF-8", "English"}, {"POSIX", "English"},
        {"kok_IN", "Unknown"},     {"xx_YY", "Unknown"},   {"de_DE@euro", "German"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::Platform::LanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST(ScaleVector, PerComponent) {
    const glm::vec3 v = Utils::ScaleVector({2.f, -3.f, 4.f}, 1.f, 0.f, 0.5f);
    EXPECT_EQ(v, glm::vec3(2.f, 0.f, 2.f));
}
