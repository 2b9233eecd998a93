#pragma once
// The game's SVG pictures, rasterised once at the size the screen needs and kept as textures.
#include <SDL.h>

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
        bool HasBorder() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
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
    // Rasterises again when the needed scale moved far from the one loaded (a big window resize).
    void Rescale(float scale);
    float Scale() const { return loadedScale; }

    // Null for an unknown name (logged once per name).
    const Sprite* Find(std::string_view name) const;
    size_t Count() const { return sprites.size(); }

private:
    void Clear();
    SDL_Renderer* renderer = nullptr;
    std::string directory;
    float loadedScale = 1.f;
    std::unordered_map<std::string, Sprite> sprites;
    mutable std::unordered_set<std::string> reportedMissing;
};

}  // namespace app
