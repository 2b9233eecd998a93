/*
 * Turns each reported event into a name, text options and a parameter list, appends it to a file
 * if one is set and keeps it in memory. The LogEvent template ends in LogEventWith, which drops
 * events until Awake has run; transactions pass without that check. The records, file name and
 * date callback are static, so they outlive a component and last until the reset hook clears them.
 */
#include "services/TrackingAssistant.h"

#include "board/DateTime.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace Korvane {

TrackingAssistant* TrackingAssistant::main = nullptr;
std::function<std::string()> TrackingAssistant::installDate;
std::string TrackingAssistant::eventFile;

namespace {
std::vector<TrackingAssistant::Event> g_events;
std::vector<TrackingAssistant::Transaction> g_transactions;

engine::ResetHook g_reset([] {
    g_events.clear();
    g_transactions.clear();
    // The callback and file name go with the records, so the next world has to set both again
    // before dates and file lines appear.
    TrackingAssistant::installDate = nullptr;
    TrackingAssistant::eventFile.clear();
});

void AppendLine(const nlohmann::json& line) {
    if (TrackingAssistant::eventFile.empty()) return;
    // The file is opened in append mode and closed again for each line, so earlier lines stay. A
    // failure costs only the file line: the caller still records the entry in memory.
    std::ofstream out(TrackingAssistant::eventFile, std::ios::app);
    if (!out) {
        engine::Log::Warning("tracking: cannot append to {}", TrackingAssistant::eventFile);
        return;
    }
    out << engine::PrintJson(line) << '\n';
}
}  // namespace

TrackingAssistant::TrackingAssistant() {
    if (!main) main = this;
}

TrackingAssistant::~TrackingAssistant() {
    if (main == this) main = nullptr;
}

void TrackingAssistant::Awake() {
    // The recording SDK is ready at once; a real one would report activation here too.
    initialized = true;
    // This has to follow the flag, or LogEventWith would drop it.
    LogEvent("user");
}

bool TrackingAssistant::IsInitialized() { return main && main->initialized; }

void TrackingAssistant::LogEventWith(std::string_view name, std::vector<std::string> options) {
    if (!IsInitialized()) return;
    Event e;
    e.name = std::string(name);
    // The two extra places are for the dates.
    e.parameters.reserve(options.size() + 2);
    e.parameters.emplace_back("install_date", installDate ? installDate() : std::string());
    e.parameters.emplace_back("log_date", LogDate());
    for (size_t i = 0; i < options.size(); ++i)
        e.parameters.emplace_back(fmt::format("option{}", i + 1), options[i]);
    // Moved only now, because the loop above still copies from the options.
    e.options = std::move(options);
    engine::Log::Debug("event {} ({} options)", e.name, e.options.size());
    // The JSON object sorts its keys, so "option10" is written before "option2" in the file, while
    // the list in memory keeps the call order.
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [k, v] : e.parameters) params[k] = v;
    AppendLine({{"event", e.name}, {"parameters", params}});
    g_events.push_back(std::move(e));
}

void TrackingAssistant::LogTransaction(std::string product, std::string productId) {
    // The line is written first because the moves below empty both strings.
    AppendLine({{"transaction", product}, {"productId", productId}});
    g_transactions.push_back({std::move(product), std::move(productId)});
}

void TrackingAssistant::OnHideGame(bool isGameShown) { engine::Time::timeScale = isGameShown ? 1.f : 0.f; }

const std::vector<TrackingAssistant::Event>& TrackingAssistant::Recorded() { return g_events; }

const std::vector<TrackingAssistant::Transaction>& TrackingAssistant::RecordedTransactions() {
    return g_transactions;
}

void TrackingAssistant::ClearRecorded() {
    g_events.clear();
    g_transactions.clear();
}

std::string TrackingAssistant::LogDate() {
    const DateTime now = DateTime::Now();
    // Each part is padded to two digits, so month 4 gives "04" and the text is always six
    // characters long.
    return fmt::format("{:02}{:02}{:02}", now.year % 100, now.month, now.day);
}

}  // namespace Korvane
