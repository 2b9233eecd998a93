// Episodes: the version map, stored, built-in and downloaded episode files, and the loading of one
// stage (two episodes) into the level catalogue.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "board/EpisodeText.h"
#include "board/FieldAssistant.h"
#include "board/Level.h"
#include "board/LevelReader.h"
#include "board/Utils.h"
#include "engine/Application.h"
#include "engine/FileRead.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/WebRequest.h"
#include "engine/World.h"
#include "services/ContentServerSetting.h"
#include "session/UIAssistant.h"

namespace Korvane {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

const char* const FieldAssistant::defaultContentBaseAddress = "http://127.0.0.1:8470/";
std::string FieldAssistant::contentBaseAddress = FieldAssistant::defaultContentBaseAddress;

namespace {

const engine::ResetHook resetContentBase([] {
    FieldAssistant::contentBaseAddress = FieldAssistant::defaultContentBaseAddress;
});

// Bodies above this are no episode (a packed one unpacks to at most 16 MiB and is far smaller).
constexpr size_t kMaxDownloadBytes = size_t{24} << 20;

// Gives nullopt both for an absent file and for one that fails to read, but warns only when the
// file exists, so a first run without stored episodes stays quiet.
std::optional<std::string> ReadWhole(const fs::path& path) {
    std::string error;
    auto text = engine::ReadFileCapped(path.string(), kMaxDownloadBytes, error);
    if (!text && fs::exists(path)) engine::Log::Warning("episodes: {} {}", path.string(), error);
    return text;
}

// Writes beside the target and renames over it, so a failed write never costs the stored copy.
bool WriteWhole(const fs::path& path, const std::string& text, std::string& error) {
    // The suffix goes onto the whole name, so ep_0001.txt is written as ep_0001.txt.part in the
    // same directory, which keeps the rename within one file system.
    fs::path part = path;
    part += ".part";
    {
        // The enclosing block closes the stream before the rename, since some platforms refuse to
        // rename a file that is still open.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = std::strerror(errno);
            return false;
        }
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Buffered bytes may fail only when they are handed on to the system, so the flush must
        // come before the check of the stream's state.
        out.flush();
        if (!out) {
            error = "write error";
            out.close();
            std::error_code ec;
            fs::remove(part, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(part, path, ec);
    if (ec) {
        error = ec.message();
        fs::remove(part, ec);
        return false;
    }
    return true;
}

// Gives nullopt when the value has no scalar text or when that text is no integer, so callers can
// skip one bad entry and keep the rest.
std::optional<int> ScalarInt(const json& value) {
    const auto text = LevelReader::ScalarText(value);
    return text ? LevelReader::ParseInt(*text) : std::nullopt;
}

// Does nothing when there is no UIAssistant, so a load does not depend on the UI being there.
void SetPanel(const char* name, bool visible) {
    if (UIAssistant::main) UIAssistant::main->SetPanelVisible(name, visible);
}

// The episode's text as read; an empty text is no episode (and says nothing).
EpisodeContent ReadEpisode(const std::string& key, const std::string& text) {
    // A default EpisodeContent is unreadable, so an empty text meets the same planning as a
    // damaged one, only without the warning.
    EpisodeContent content;
    if (text.empty()) return content;
    content = EpisodeText::Read(text);
    if (!content.readable) engine::Log::Warning("episodes: {} is treated as missing: {}", key, content.why);
    return content;
}

// What a stage's load does with the episode at hand.
struct EpisodePlan {
    enum class Kind {
        Take,          // its levels join the stage
        FetchMissing,  // unreadable but announced: download it, else leave it out
        FetchNewer,    // a newer version is announced: download it, else take this one
        LeaveOut,      // counted, but no levels
        NotThere       // past the last episode
    };
    Kind kind = Kind::Take;
    // Read only for FetchMissing and FetchNewer; the other kinds leave it at 0.
    int version = 0;  // to fetch
};

EpisodePlan PlanEpisode(const std::string& key, const EpisodeContent& content, std::optional<int> announced,
                        std::optional<int> fetched, bool fetchedWhileMissing) {
    using Kind = EpisodePlan::Kind;
    if (!content.readable) {
        // The version map decides where the episodes end: an unreadable episode that was never
        // announced is past the end, while an announced one still takes up its place in the stage.
        if (!announced) return {Kind::NotThere};
        if (fetchedWhileMissing) {
            engine::Log::Warning("episodes: {} is still unreadable after its download; left out", key);
            return {Kind::LeaveOut};
        }
        return {Kind::FetchMissing, *announced};
    }
    // With version 2 at hand and 3 announced the episode is fetched. Once fetched holds 3, the
    // test 3 < 3 fails and the file is taken even if it still calls itself version 2, which keeps
    // the loader from downloading it for ever. An episode without a version of its own is never
    // refreshed.
    if (content.version && announced && *announced > *content.version && (!fetched || *fetched < *announced))
        return {Kind::FetchNewer, *announced};
    return {Kind::Take};
}

std::optional<int> Lookup(const std::map<std::string, int>& versions, const std::string& key) {
    const auto it = versions.find(key);
    return it == versions.end() ? std::nullopt : std::optional<int>(it->second);
}

// The catalogue holds the stage's levels in level order (and the tournament level, whatever the stage).
void ReplaceLevels(std::vector<std::shared_ptr<LevelProfile>>& profiles) {
    // The sort is stable, so levels with the same number stay in the order they were read.
    std::stable_sort(profiles.begin(), profiles.end(),
                     [](const auto& a, const auto& b) { return a->level < b->level; });
    for (auto it = Level::all.begin(); it != Level::all.end();) {
        // erase already returns the next iterator, so only the branch that keeps an entry may
        // advance.
        if (it->first == Level::tournamentLevel)
            ++it;
        else
            it = Level::all.erase(it);
    }
    for (const auto& p : profiles) Level::all.emplace(p->level, p);
}

}  // namespace

void FieldAssistant::Start() { LoadLocalEpiversion(); }

std::string FieldAssistant::GetEpisodeVersionPath() {
    return (fs::path(engine::Application::persistentDataPath()) / "ep_version.json").string();
}

// Episode 7 gives ep_0007. The same key finds the entry in the version maps, the stored file and
// the built-in resource, so a change here must fit all of them.
std::string FieldAssistant::EpisodeKey(int ep) { return fmt::format("ep_{:04d}", ep); }

std::string FieldAssistant::GetEpisodePDPath(int ep) {
    return (fs::path(engine::Application::persistentDataPath()) / (EpisodeKey(ep) + ".txt")).string();
}

std::string FieldAssistant::EpisodeUrl(int ep, int version) {
    // The slash is added only where the base lacks one. Episode 7 in version 3 ends in
    // ep_0007_v03.ep.
    std::string base = contentBaseAddress;
    if (!base.empty() && base.back() != '/') base += '/';
    return base + "games/zentrafoil/episode/" + fmt::format("ep_{:04d}_v{:02d}.ep", ep, version);
}

int FieldAssistant::GetStage(int level) {
    // Levels count from 1, hence the subtraction: with n levels to a stage, level n still belongs
    // to stage 0 and level n + 1 opens stage 1.
    return (level - 1) / (countEpisodePerStage * countLevelsPerEpisode);
}

void FieldAssistant::LoadLocalEpiversion() {
    const std::string path = GetEpisodeVersionPath();
    std::optional<json> doc;
    std::error_code ec;
    if (fs::exists(path, ec)) {
        // A failed read becomes empty text, which is no JSON object, so it takes the same way to
        // the built-in map as a damaged file.
        const std::string text = ReadWhole(path).value_or("");
        auto parsed = engine::ParseJson(text);
        if (parsed.is_object())
            doc = std::move(parsed);
        else
            engine::Log::Warning("episodes: {} is not a JSON object; the built-in version map is used", path);
    }
    // The built-in map is a fallback and is not merged: a usable stored map hides it completely.
    if (!doc) {
        auto parsed = engine::ParseJson(engine::Resources::Load("ep/ep_version").value_or(""));
        if (parsed.is_object()) doc = std::move(parsed);
    }
    // Read again at entry: the map is rebuilt, so an episode no longer announced is gone.
    episodever.clear();
    if (doc) {
        for (const auto& [key, value] : doc->items()) {
            if (const auto v = ScalarInt(value))
                episodever[key] = *v;
            else
                engine::Log::Warning("episodes: version of {} is not an integer, left out", key);
        }
    }
    // The total comes from the number of map entries and not from the files, so it is known before
    // any episode is read. It counts each announced episode as full.
    totalLevels = static_cast<int>(episodever.size()) * countLevelsPerEpisode;
    if (onTotalLevels) onTotalLevels(totalLevels);
}

void FieldAssistant::UpdateEpisodeVer(const std::string& data) {
    const auto received = engine::ParseJson(data);
    if (!received.is_object()) {
        engine::Log::Warning("episodes: the announced versions are not a JSON object; ignored");
        return;
    }
    // The snapshot has to be taken before the merge below changes the map.
    const std::string before = json(episodever).dump();
    // Entries are merged into the map: an announcement naming only ep_0002 sets that version and
    // leaves the others as they are.
    for (const auto& [key, value] : received.items()) {
        if (const auto v = ScalarInt(value))
            episodever[key] = *v;
        else
            engine::Log::Warning("episodes: announced version of {} is not an integer, ignored", key);
    }
    // This only spares a write. Equal text means the merge changed nothing; any difference in the
    // text, even a partial announcement that brings no new version, rewrites the file.
    if (before == received.dump()) return;
    std::string error;
    // After a failed save episodever still holds the merged versions in memory; only the stored
    // copy lags behind.
    if (!WriteWhole(GetEpisodeVersionPath(), json(episodever).dump(), error))
        engine::Log::Warning("episodes: cannot save {} ({})", GetEpisodeVersionPath(), error);
}

// Prefers the stored copy to the built-in one, but only if it reads as an episode, so a damaged
// file falls back to the built-in episode instead of hiding it.
std::string FieldAssistant::LoadEpisodeFromLocal(int ep) {
    const fs::path path = GetEpisodePDPath(ep);
    std::error_code ec;
    if (fs::exists(path, ec)) {
        if (const auto text = ReadWhole(path)) {
            const EpisodeContent c = EpisodeText::Read(*text);
            // Read serves only as a check here; the caller gets the unpacked text and parses it
            // again.
            if (c.readable) return EpisodeText::Plain(*text);
            engine::Log::Warning("episodes: stored {} is passed over: {}", path.string(), c.why);
        } else {
            engine::Log::Warning("episodes: stored {} cannot be read", path.string());
        }
    }
    return engine::Resources::Load("ep/" + EpisodeKey(ep)).value_or("");
}

// Each way out reports once. True comes only after the new file is in place, so the caller can
// read it from the stored path straight away.
engine::Routine FieldAssistant::DownLoadEpisode(int ep, int version, OnDonwloadComplete callback) {
    // callback is a by-value parameter and lives in the coroutine's frame, so the captured
    // reference stays valid across the co_await.
    auto report = [&callback](bool ok) {
        if (callback) callback(ok);
    };
    if (!Utils::IsNetwrokAvailable()) {
        engine::Log::Info("episodes: no network, {} not downloaded", EpisodeKey(ep));
        report(false);
        co_return;
    }
    const std::string url = EpisodeUrl(ep, version);
    if (std::string why; !ContentServerSetting::Allowed(url, why)) {
        engine::Log::Warning("episodes: {} is not fetched: {}; the episode at hand is played", url, why);
        report(false);
        co_return;
    }
    auto request = engine::WebRequest::Get(url);
    // A redirect may not lead from https (or from this machine) to plain http elsewhere.
    request->redirectProtocols = url.rfind("https://", 0) == 0 ? "https" : "http,https";
    request->timeout = downloadTimeOut;
    request->maxResponseBytes = kMaxDownloadBytes;
    co_await request->SendWebRequest();
    if (request->result() != engine::WebRequest::Result::Success) {
        engine::Log::Warning(
            "episodes: download of {} failed: {}", request->url(),
            request->error().empty() ? engine::WebRequest::ResultName(request->result()) : request->error());
        report(false);
        co_return;
    }
    // A damaged answer never replaces the stored copy.
    const EpisodeContent c = EpisodeText::Read(request->text());
    if (!c.readable) {
        engine::Log::Warning("episodes: download of {} is no episode ({}); not saved", request->url(), c.why);
        report(false);
        co_return;
    }
    std::string error;
    // The answer is stored in the form it arrived in, packed or plain; LoadEpisodeFromLocal
    // unpacks it when reading.
    if (!WriteWhole(GetEpisodePDPath(ep), request->text(), error)) {
        engine::Log::Warning("episodes: cannot save {} ({})", GetEpisodePDPath(ep), error);
        report(false);
        co_return;
    }
    engine::Log::Info("episodes: {} version {} downloaded", EpisodeKey(ep), version);
    report(true);
}

engine::Coroutine FieldAssistant::LoadEpisode(int stage, bool showLoading) {
    // The old handle is copied before episodeLoad is overwritten, and the new routine waits for
    // it, so calls made in quick succession form a chain.
    engine::Coroutine previous = episodeLoad;
    episodeLoad = StartCoroutine(OnLoadEpisode(stage, showLoading, previous));
    return episodeLoad;
}

engine::Routine FieldAssistant::OnLoadEpisode(int stage, bool showLoading, engine::Coroutine previous) {
    // Loads run one after the other: they share the counters and the catalogue.
    if (previous.IsRunning()) co_await previous;
    // Tested after the wait, because the load before this one may just have brought in the same
    // stage.
    if (stage == currentStage) co_return;
    if (stage < 0) {
        engine::Log::Warning("episodes: stage {} asked for; stage 0 is loaded", stage);
        stage = 0;
        if (stage == currentStage) co_return;
    }
    // Shown only after the early returns, so a load with nothing to do cannot leave the panel up.
    if (showLoading) SetPanel("LoadingSimple", true);

    std::vector<std::shared_ptr<LevelProfile>> profiles;
    // Episodes count from 1: with two to a stage, stage 0 starts at episode 1 and stage 3 at
    // episode 7.
    int ep = countEpisodePerStage * stage + 1;
    lastStage = false;
    countLoadedEpisodes = 0;
    // Episodes fetched because they were missing, in this load: a second miss is not fetched again.
    std::set<int> fetchedMissing;

    // A pass need not move on to the next episode: after a successful download the same one is
    // read again, and after a step back ep restarts at the earlier stage. Only an episode taken or
    // left out raises the count.
    while (countLoadedEpisodes < countEpisodePerStage) {
        using Kind = EpisodePlan::Kind;
        const std::string key = EpisodeKey(ep);
        EpisodeContent content = ReadEpisode(key, LoadEpisodeFromLocal(ep));
        const EpisodePlan plan = PlanEpisode(key, content, Lookup(episodever, key),
                                             Lookup(fetchedVersion, key), fetchedMissing.count(ep) != 0);
        if (plan.kind == Kind::NotThere) {
            // A stage that already has an episode is simply short. One without any lies past the
            // end, so the loader steps back: with five episodes, two to a stage, stage 4 tries
            // episode 9, stage 3 tries 7, and stage 2 loads episode 5 and stops at 6.
            lastStage = true;
            if (countLoadedEpisodes > 0) break;
            if (stage - 1 < 0) break;
            --stage;
            ep = countEpisodePerStage * stage + 1;
            continue;
        }
        if (plan.kind == Kind::FetchMissing || plan.kind == Kind::FetchNewer) {
            // Marked before the outcome is known: if the download succeeds and the episode still
            // cannot be read, the next pass leaves it out.
            if (plan.kind == Kind::FetchMissing) fetchedMissing.insert(ep);
            bool ok = false;
            // ok lives in this coroutine's frame, which stays alive while the download is awaited,
            // so the callback may write to it.
            co_await DownLoadEpisode(ep, plan.version, [&ok](bool r) { ok = r; });
            if (ok) {
                // Unlike fetchedMissing, this record outlasts the load, so a later load does not
                // ask for the same version again.
                fetchedVersion[key] = plan.version;
                continue;  // read the fresh file
            }
            // FetchNewer is planned only when content.version holds a value, so it can be
            // dereferenced here. The older levels are then taken below.
            if (plan.kind == Kind::FetchNewer)
                engine::Log::Info("episodes: {} stays at version {}", key, *content.version);
        }
        if (plan.kind != Kind::LeaveOut && plan.kind != Kind::FetchMissing)
            for (auto& p : content.levels) profiles.push_back(std::move(p));
        // An episode left out, or missing after a failed download, counts as well; otherwise the
        // stage would reach into the episodes of the next one.
        ++countLoadedEpisodes;
        ++ep;
    }

    // This is the stage really loaded, which may be lower than the one asked for.
    currentStage = stage;
    ReplaceLevels(profiles);
    engine::Log::Info("episodes: stage {} loaded, {} levels{}", stage, profiles.size(),
                      lastStage ? " (the last stage)" : "");

    // Stands for the engine's release of unused assets, which takes a frame.
    co_await engine::NextFrame();
    if (showLoading) SetPanel("LoadingSimple", false);
}

}  // namespace Korvane
