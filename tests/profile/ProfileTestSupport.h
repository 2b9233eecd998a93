#pragma once
// A test's own preference folder, and a device clock and time zone the test sets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "board/DateTime.h"
#include "engine/Application.h"
#include "engine/Platform.h"
#include "engine/PlayerPrefs.h"

namespace Korvane::testing {

// Sets TZ for the test's life (a POSIX rule needs no zone files) and puts the old one back.
class ZoneScope {
  public:
    explicit ZoneScope(const char* tz) {
        if (const char* old = std::getenv("TZ")) previous = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ZoneScope() {
        if (previous)
            ::setenv("TZ", previous->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

  private:
    std::optional<std::string> previous;
};

// Central European rules: +1, +2 in summer (last Sunday of March to last Sunday of October, 3:00).
inline constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

class PrefsFolder : public ::testing::Test {
  protected:
    std::filesystem::path dir;
    // The device clock: starts at a local noon and moves only when the test moves it.
    std::chrono::system_clock::time_point clock;

    void SetUp() override {
        static int serial = 0;
        dir = std::filesystem::temp_directory_path() /
              ("zf_profile_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        std::filesystem::remove_all(dir);
        engine::Application::SetPersistentDataPath(dir.string());
        engine::PlayerPrefs::Close();
        clock = DateTime{2024, 5, 5, 12, 0, 0}.ToTimePoint();
        engine::Platform::now = [this] { return clock; };
    }
    void TearDown() override {
        engine::PlayerPrefs::Close();
        engine::Platform::ResetDefaults();
        engine::Application::SetPersistentDataPath("");
        std::filesystem::remove_all(dir);
    }
    void SetClock(const DateTime& local) { clock = local.ToTimePoint(); }
    void Advance(double seconds) {
        clock += std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(seconds));
    }
};

}  // namespace Korvane::testing
