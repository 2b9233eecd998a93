#pragma once
// Analytics events. The social SDK is a recording layer here: every event is kept in order (name,
// options as text, and the parameters the SDK would receive) so tests and the simulator can read
// what the game reported. The record is cleared when a world is torn down. The game's scene also
// appends each event as one JSON line to events.jsonl in the data folder; nothing is sent anywhere.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace Korvane {

class TrackingAssistant : public engine::Component {
  public:
    struct Event {
        std::string name;
        std::vector<std::string> options;
        // What goes to the SDK: "install_date", "log_date", then "option1", "option2", ...
        std::vector<std::pair<std::string, std::string>> parameters;
    };
    struct Transaction {
        std::string product;
        std::string productId;
    };

    static TrackingAssistant* main;

    // Install day "yyMMdd" sent with every event; the profile sets it when it loads.
    static std::function<std::string()> installDate;
    // Each event (and purchase report) also goes as a JSON line to this file; empty: no file.
    static std::string eventFile;
    static constexpr const char* eventFileName = "events.jsonl";

    TrackingAssistant();
    ~TrackingAssistant() override;

    void Awake() override;

    // The SDK is ready (set when the component is created). Events logged before are dropped.
    static bool IsInitialized();

    template <class... A>
    static void LogEvent(std::string_view name, const A&... options) {
        std::vector<std::string> opts;
        opts.reserve(sizeof...(A));
        (opts.push_back(OptionText(options)), ...);
        LogEventWith(name, std::move(opts));
    }
    static void LogEventWith(std::string_view name, std::vector<std::string> options);

    static void LogTransaction(std::string product, std::string productId);

    // The SDK covered (false) or uncovered (true) the game: the game stands still meanwhile.
    void OnHideGame(bool isGameShown);

    // What has been recorded since the world started (or since ClearRecorded).
    static const std::vector<Event>& Recorded();
    static const std::vector<Transaction>& RecordedTransactions();
    static void ClearRecorded();

    // The "yyMMdd" text of today on the device clock.
    static std::string LogDate();

  private:
    template <class T>
    static std::string OptionText(const T& v) {
        if constexpr (std::is_same_v<T, bool>)
            return v ? "true" : "false";
        else if constexpr (std::is_enum_v<T>)
            return fmt::format("{}", static_cast<std::underlying_type_t<T>>(v));
        else
            return fmt::format("{}", v);
    }

    bool initialized = false;
};

}  // namespace Korvane
