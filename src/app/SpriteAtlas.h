#pragma once
// The game's SVG pictures, rasterised once at the size the screen needs and kept as textures.
// A picture drawn at one size for a few frames running also gets a raster of exactly that size,
// so it is copied rather than scaled (which matters on the software renderer).
#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace app {

class SpriteAtlas {
  public:
    struct Sprite {
        SDL_Texture* texture = nullptr;
        int pixelWidth = 0, pixelHeight = 0;  // the raster
        float width = 0, height = 0;          // the picture's own size (its SVG width and height)
        // Nine-slice borders left, top, right, bottom in the picture's own units, from the SVG's
        // data-slice="l t r b" attribute (zero when absent).
        float border[4] = {0, 0, 0, 0};
        bool opaque = false;  // every pixel fully covered: may be copied without blending
        bool HasBorder() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
        std::string name;
        std::string svg;  // the source, for rasters of other sizes
    };

    // Picture units per world unit: a 128-unit piece or cell picture is 1.6 world units, which the
    // board's cells (scaled by 0.4375) turn into one 0.7-unit cell step.
    static constexpr float kPixelsPerUnit = 80.f;

    SpriteAtlas() = default;
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // Rasterises every .svg of dir at scale pixels per SVG unit. Pictures that fail to load are
    // logged and left out. Returns the number loaded.
    int Load(SDL_Renderer* renderer, const std::string& dir, float scale);
    // Keeps rasters in this folder, named by a hash of the picture's text and size, and reads them
    // back instead of rasterising again (a damaged file is rasterised anew). Empty: no cache.
    void SetCacheDir(std::string dir) { cacheDir = std::move(dir); }
    // Rasterises again when the needed scale moved far from the one loaded (a big window resize).
    void Rescale(float scale);
    float Scale() const { return loadedScale; }

    // Whether a texture of the atlas covers every pixel it is drawn on.
    bool IsOpaque(SDL_Texture* t) const { return t && opaqueTextures.count(t) > 0; }

    // Null for an unknown name (logged once per name).
    const Sprite* Find(std::string_view name) const;
    size_t Count() const { return sprites.size(); }

    // The picture rastered at exactly w x h pixels, once that size has been asked for on a few
    // frames running; null until then (draw the shared raster scaled meanwhile).
    SDL_Texture* Sized(const Sprite& s, int w, int h);
    // Ages the sized rasters: those not asked for in a while are dropped. Once per frame.
    void EndFrame();
    size_t SizedCount() const { return sized.size(); }
    // A number for each texture of the atlas, never given twice: unlike its address, which a texture
    // made after another was dropped may get. Zero for a texture the atlas does not hold.
    uint64_t Serial(SDL_Texture* t) const {
        const auto it = serials.find(t);
        return it == serials.end() ? 0 : it->second;
    }

    static constexpr int kFramesBeforeSized = 3;
    static constexpr int kSizedPerFrame = 24;
    static constexpr size_t kMaxSized = 600;

  private:
    struct SizedRaster {
        SDL_Texture* texture = nullptr;
        long lastFrame = -10;
        int streak = 0;
        bool failed = false;
    };
    // A texture of the SVG at w x h; null (logged) when it does not raster.
    SDL_Texture* Raster(const std::string& svg, const std::string& name, int w, int h, bool& opaque);
    void Clear();
    void ClearSized();
    void Drop(SDL_Texture* t) const {
        serials.erase(t);
        SDL_DestroyTexture(t);
    }
    SDL_Texture* Numbered(SDL_Texture* t) const {
        if (t) serials[t] = ++lastSerial;
        return t;
    }
    mutable std::unordered_map<SDL_Texture*, uint64_t> serials;
    mutable uint64_t lastSerial = 0;
    std::unordered_map<std::string, SizedRaster> sized;  // name + size
    long frame = 0;
    int madeThisFrame = 0;
    SDL_Renderer* renderer = nullptr;
    std::string directory;
    std::string cacheDir;
    float loadedScale = 1.f;
    std::unordered_map<std::string, Sprite> sprites;
    mutable std::unordered_set<std::string> reportedMissing;
    // Pictures made at run time (a downloaded banner), as textures made when first drawn.
    struct RuntimeSprite {
        const void* source = nullptr;  // the pixels it was made from; a new picture makes it again
        Sprite sprite;
    };
    mutable std::unordered_map<std::string, RuntimeSprite> runtime;
    const Sprite* FindRuntime(std::string_view name) const;
    std::unordered_set<SDL_Texture*> opaqueTextures;
};

}  // namespace app
