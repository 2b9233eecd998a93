/*
 * Serves pictures by address from two maps: finished images and downloads still under way.
 * GetTexture looks in the first, joins or starts a request in the second, and moves a decoded
 * result into the first before calling back.
 */
#include "services/WebTextureCacheAssistant.h"

#include "engine/Log.h"
#include "profile/ProjectParameters.h"

namespace Korvane {

WebTextureCacheAssistant* WebTextureCacheAssistant::main = nullptr;

WebTextureCacheAssistant::WebTextureCacheAssistant() { main = this; }

WebTextureCacheAssistant::~WebTextureCacheAssistant() {
    if (main == this) main = nullptr;
}

void WebTextureCacheAssistant::Awake() { main = this; }

// The address and callback are taken by value because the coroutine outlives the caller's
// arguments while it waits.
engine::Routine WebTextureCacheAssistant::GetTexture(std::string url, Callback callback) {
    if (url.empty()) {
        if (callback) callback(nullptr);
        co_return;
    }
    // A cached address skips the loop and goes straight to the callback.
    for (int attempt = 0; attempt < kTries && !imageCache.count(url); ++attempt) {
        std::shared_ptr<engine::WebRequest> request;
        if (auto it = requestCache.find(url); it != requestCache.end()) {
            request = it->second;
        } else {
            request = engine::WebRequest::Get(url);
            request->timeout = ProjectParameters::main ? ProjectParameters::main->server_time_out : 5;
            // Banners are small; a server sending more is not taken at its word.
            request->maxResponseBytes = size_t{8} << 20;
            requestCache[url] = request;
        }
        co_await request->SendWebRequest();
        // After a failure, another waiter may already have started a new request for this address;
        // comparing the pointers keeps that one in the map.
        if (auto it = requestCache.find(url); it != requestCache.end() && it->second == request)
            requestCache.erase(it);
        // Someone sharing the download may have decoded it already.
        if (imageCache.count(url)) break;
        if (request->result() != engine::WebRequest::Result::Success) continue;
        if (auto image = engine::ImageCodec::Decode(request->text())) {
            imageCache[url] = std::move(image);
            break;
        }
        // A reply that does not decode uses up a try, just like a failed download.
        engine::Log::Info("web pictures: {} is no picture that decodes", url);
    }
    const auto it = imageCache.find(url);
    if (callback) callback(it == imageCache.end() ? nullptr : it->second);
}

}  // namespace Korvane
