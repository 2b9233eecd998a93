#pragma once
// Pictures made at run time (downloaded banners): decoded pixels, the codec seam the back end
// fills in (the window uses its image library; headless runs have none unless a test sets one),
// and the names under which the renderer finds them as sprites.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Texture2D {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, top row first
    bool Valid() const {
        return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4;
    }
};

struct ImageCodec {
    // Any picture file's bytes to pixels; null when they are no picture (or there is no codec).
    static std::function<std::shared_ptr<Texture2D>(const std::string& bytes)> decode;
    // Pixels to a JPEG file's bytes; empty on failure.
    static std::function<std::string(const Texture2D& image)> encodeJpeg;
    static std::shared_ptr<Texture2D> Decode(const std::string& bytes);
    static std::string EncodeJpeg(const Texture2D& image);
};

// Sprite names of run-time pictures start with this; the rest is the caller's key.
inline constexpr std::string_view kRuntimeSpritePrefix = "runtime:";

class RuntimeSprites {
  public:
    // Keeps the picture under "runtime:<key>" (replacing one of that key) and returns the name.
    static std::string Put(const std::string& key, std::shared_ptr<const Texture2D> image);
    // The picture of a sprite name; null for others.
    static std::shared_ptr<const Texture2D> Find(std::string_view spriteName);
};

}  // namespace engine
