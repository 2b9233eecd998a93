#include "services/ReceiptLedger.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Application.h"
#include "engine/Log.h"

namespace Korvane {

using nlohmann::json;

ReceiptLedger::ReceiptLedger(std::string p) : path(std::move(p)) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const json doc = json::parse(text.str(), nullptr, false);
    bool damaged = doc.is_discarded() || !doc.is_array();
    if (!damaged) {
        for (const auto& e : doc) {
            if (!e.is_string()) {
                damaged = true;
                continue;
            }
            used.insert(e.get<std::string>());
        }
    }
    if (damaged) {
        engine::Log::Error(
            "store: the used-receipt list {} is damaged; kept as {}.bad, its readable entries kept", path,
            kFileName);
        std::filesystem::copy_file(path, path + ".bad", std::filesystem::copy_options::overwrite_existing,
                                   ec);
    }
}

std::string ReceiptLedger::DefaultPath() {
    return engine::Application::persistentDataPath() + "/" + kFileName;
}

std::string ReceiptLedger::Entry(const std::string& store, const std::string& transactionID) {
    return store + ":" + transactionID;
}

bool ReceiptLedger::Seen(const std::string& store, const std::string& transactionID) const {
    return used.count(Entry(store, transactionID)) > 0;
}

bool ReceiptLedger::Record(const std::string& store, const std::string& transactionID) {
    if (!used.insert(Entry(store, transactionID)).second) return false;
    if (!Write()) engine::Log::Error("store: cannot write the used-receipt list {}", path);
    return true;
}

bool ReceiptLedger::Write() const {
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out) return false;
        out << json(used).dump();
        out.flush();
        if (!out) return false;
    }
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

}  // namespace Korvane
