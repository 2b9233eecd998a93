/*
 * Wraps the codec hooks so that a missing hook or a bad picture gives an empty result, and keeps a
 * process-wide map of run-time pictures that a world reset clears. Put returns the prefixed name,
 * and Find needs that full name, not the bare key.
 */
#include "engine/Texture2D.h"

#include <map>

#include "engine/World.h"

namespace engine {

std::function<std::shared_ptr<Texture2D>(const std::string&)> ImageCodec::decode;
std::function<std::string(const Texture2D&)> ImageCodec::encodeJpeg;

namespace {
std::map<std::string, std::shared_ptr<const Texture2D>, std::less<>>& Sprites() {
    static std::map<std::string, std::shared_ptr<const Texture2D>, std::less<>> sprites;
    return sprites;
}
// Pictures belong to the world that made them; the codec (set by the program) stays.
ResetHook resetRuntimeSprites([] { Sprites().clear(); });
}  // namespace

std::shared_ptr<Texture2D> ImageCodec::Decode(const std::string& bytes) {
    // Calling an empty std::function would throw.
    if (!decode || bytes.empty()) return nullptr;
    auto image = decode(bytes);
    // The decoder's result is checked as well, so callers get null or pixels that match the size.
    return image && image->Valid() ? image : nullptr;
}

std::string ImageCodec::EncodeJpeg(const Texture2D& image) {
    return encodeJpeg && image.Valid() ? encodeJpeg(image) : std::string();
}

std::string RuntimeSprites::Put(const std::string& key, std::shared_ptr<const Texture2D> image) {
    std::string name = std::string(kRuntimeSpritePrefix) + key;
    Sprites()[name] = std::move(image);
    return name;
}

std::shared_ptr<const Texture2D> RuntimeSprites::Find(std::string_view spriteName) {
    // On a name shorter than the prefix, substr gives the whole name, which simply doesn't match.
    if (spriteName.substr(0, kRuntimeSpritePrefix.size()) != kRuntimeSpritePrefix) return nullptr;
    const auto it = Sprites().find(spriteName);
    return it == Sprites().end() ? nullptr : it->second;
}

}  // namespace engine
