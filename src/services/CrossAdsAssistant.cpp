/*
 * Reads a promotion list for the current store, loads the picture of one entry and publishes it as
 * a run-time sprite. GenerateCrossAds has to fill the list before LoadCrossAds can choose from it;
 * UpdateCrossAdsImg then tries the cache file and falls back to a download. The promotion rows
 * poll isLoaded on the shared instance and copy its sprite name once it is set. A tap goes back to
 * that instance, which opens the link of the entry chosen last.
 */
#include "services/CrossAdsAssistant.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/FileRead.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "profile/StoreAssistant.h"
#include "services/PurchaseService.h"
#include "services/TrackingAssistant.h"
#include "services/WebTextureCacheAssistant.h"

namespace Korvane {

namespace fs = std::filesystem;
using json = nlohmann::json;

CrossAdsAssistant* CrossAdsAssistant::main = nullptr;
std::function<std::string()> CrossAdsAssistant::storeName;

namespace {
engine::ResetHook resetStoreName([] { CrossAdsAssistant::storeName = nullptr; });

// The storeName override wins over the purchase service. With neither, the empty name makes
// StoreMember pick \"OneLink\".
std::string AppStore() {
    if (CrossAdsAssistant::storeName) return CrossAdsAssistant::storeName();
    if (StoreAssistant::main)
        if (PurchaseService* s = StoreAssistant::main->Service()) return s->StoreName();
    return std::string();
}

// Writes the whole file next to its place and moves it there, so a crash leaves no half picture.
bool WriteFile(const fs::path& path, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // The temporary file lies in the same folder, so the rename stays within one file system and
    // replaces an older picture in one step.
    const fs::path tmp = path.string() + ".part";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes, so the loop goes on from done until everything is
        // written or a call fails.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool ok = done == bytes.size() && ::close(fd) == 0;
    if (!ok) {
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, path, ec);
    return !ec;
}
}  // namespace

// The newest instance takes main, and Awake claims it again. The destructor clears it only if it
// still points here.
CrossAdsAssistant::CrossAdsAssistant() { main = this; }

CrossAdsAssistant::~CrossAdsAssistant() {
    if (main == this) main = nullptr;
}

void CrossAdsAssistant::Awake() { main = this; }

std::string CrossAdsAssistant::StoreMember(const std::string& store) {
    if (store == "GooglePlay") return "Google";
    if (store == "AppleAppStore") return "Apple";
    if (store == "AmazonApps") return "Amazon";
    // Stores not named above, and an empty name, share this member.
    return "OneLink";
}

// Entries are added to those already in crossAds, so a second call with the same list doubles
// them.
void CrossAdsAssistant::GenerateCrossAds(const std::string& text) {
    if (text.empty()) return;
    const json doc = engine::ParseJson(text);
    if (!doc.is_object() || doc.empty()) {
        engine::Log::Warning("cross promotion: the list is not a JSON object with stores; no promotion");
        return;
    }
    const std::string member = StoreMember(AppStore());
    const auto list = doc.find(member);
    if (list == doc.end()) return;
    if (!list->is_array()) {
        engine::Log::Warning("cross promotion: \"{}\" is not an array; no promotion", member);
        return;
    }
    for (const json& e : *list) {
        auto str = [&](const char* key) -> const json* {
            const auto it = e.find(key);
            // A missing key and a value of another type both give null, so one test below covers
            // both.
            return it != e.end() && it->is_string() ? &*it : nullptr;
        };
        if (!e.is_object() || !str("title") || !str("img") || !str("id")) {
            engine::Log::Warning(
                "cross promotion: an entry of \"{}\" is not {{title, img, id}} strings; skipped", member);
            continue;
        }
        // The entry's \"id\" becomes the link that GotoPromotion opens.
        crossAds.push_back({*str("title"), *str("img"), *str("id")});
    }
}

// The title is the whole cache key: two entries with the same title share one file, and a new
// picture address under an old title still finds the old file.
std::string CrossAdsAssistant::CacheFile(const std::string& title) {
    if (title.empty() || title.find_first_not_of('.') == std::string::npos) return {};
    for (unsigned char c : title)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return {};
    return (fs::path(engine::Application::persistentDataPath()) / "cache" / (title + ".jpg")).string();
}

const CrossAdsAssistant::CrossAds* CrossAdsAssistant::Current() const {
    // cross_rotation is -1 until the first load, which gives null here.
    if (cross_rotation < 0 || cross_rotation >= static_cast<int>(crossAds.size())) return nullptr;
    return &crossAds[static_cast<size_t>(cross_rotation)];
}

engine::Routine CrossAdsAssistant::LoadCrossAds(bool random) {
    if (crossAds.empty()) co_return;
    const int n = static_cast<int>(crossAds.size());
    // With three entries the next after 2 is (2 + 1) % 3 = 0, and the initial -1 also leads to 0.
    cross_rotation = random ? engine::Random::Range(0, n) : (cross_rotation + 1) % n;
    // Copied, because the list may grow and move its elements while the routine waits for the
    // picture.
    const CrossAds entry = crossAds[static_cast<size_t>(cross_rotation)];
    co_await StartCoroutine(UpdateCrossAdsImg(entry.title, entry.imgUrl));
}

// The strings are taken by value so that they live in the routine's frame across the download.
engine::Routine CrossAdsAssistant::UpdateCrossAdsImg(std::string title, std::string imgUrl) {
    const std::string path = CacheFile(title);
    if (path.empty())
        engine::Log::Info("cross promotion: \"{}\" cannot name a cache file; its banner is not kept", title);
    std::shared_ptr<engine::Texture2D> image;
    std::error_code ec;
    bool fromCache = false;
    if (!path.empty() && fs::exists(path, ec)) {
        std::string error;
        // Reading is capped at 8 MiB. A file that is too large, empty or undecodable leaves image
        // null and leads to the download.
        const auto bytes = engine::ReadFileCapped(path, size_t{8} << 20, error);
        if (bytes && !bytes->empty()) image = engine::ImageCodec::Decode(*bytes);
        fromCache = image != nullptr;
        // A damaged file would hide the banner for good; it is fetched again instead.
        if (!image)
            engine::Log::Warning("cross promotion: the cached banner {} does not read; fetched again", path);
    }
    if (!fromCache && !imgUrl.empty() && WebTextureCacheAssistant::main) {
        // The callback shares ownership of the slot, so it can still write there if this routine
        // has ended first.
        auto slot = std::make_shared<std::shared_ptr<engine::Texture2D>>();
        engine::Coroutine download =
            WebTextureCacheAssistant::main->StartCoroutine(WebTextureCacheAssistant::main->GetTexture(
                imgUrl, [slot](std::shared_ptr<engine::Texture2D> t) { *slot = std::move(t); }));
        co_await download;
        image = *slot;
        if (image && !path.empty()) {
            // Only downloads are written, re-encoded as JPEG whatever format came in. A failed
            // write is just logged and the banner is still shown.
            const std::string jpeg = engine::ImageCodec::EncodeJpeg(*image);
            if (jpeg.empty() || !WriteFile(path, jpeg))
                engine::Log::Info("cross promotion: the banner could not be kept in {}", path);
        }
    }
    // When neither source gives a picture, an earlier banner and isLoaded stay as they were.
    if (!image) co_return;
    bannerSprite = engine::RuntimeSprites::Put("crossads", image);
    if (crossAdsImage) crossAdsImage->sprite = bannerSprite;
    // Set last: the waiting rows read bannerSprite as soon as this is true.
    isLoaded = true;
}

void CrossAdsAssistant::GotoPromotion() {
    const CrossAds* entry = Current();
    const std::string title = entry ? entry->title : std::string();
    const std::string link = entry ? entry->link : std::string();
    if (!link.empty()) engine::Application::OpenURL(link);
    // Logged even without a link or an entry; the title is then empty.
    TrackingAssistant::LogEvent("c_cross_ad", title);
}

void InnerAd::Start() {
    if (objLoading) objLoading->SetActive(true);
    if (objLoadingText) objLoadingText->SetActive(true);
    StartCoroutine(WaitForBanner());
}

engine::Routine InnerAd::WaitForBanner() {
    // Testing main on each poll lets the row start before the assistant exists. Without a banner
    // the wait goes on and the loading objects stay visible.
    co_await engine::Until([] { return CrossAdsAssistant::main && CrossAdsAssistant::main->isLoaded; });
    if (imgBanner) {
        imgBanner->sprite = CrossAdsAssistant::main->bannerSprite;
        // Full white leaves the picture's own colours unchanged and makes it opaque.
        imgBanner->color = engine::Color(1.f, 1.f, 1.f, 1.f);
    }
    if (objLoading) objLoading->SetActive(false);
    if (objLoadingText) objLoadingText->SetActive(false);
}

void InnerAd::GotoPromotion() {
    if (CrossAdsAssistant::main) CrossAdsAssistant::main->GotoPromotion();
}

}  // namespace Korvane
