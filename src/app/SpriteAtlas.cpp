#include "app/SpriteAtlas.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace app {

namespace {

// Width and height of the <svg> element (falls back to its viewBox); false when neither is readable.
bool ReadSvgSize(const std::string& text, float& w, float& h, float border[4]) {
    const size_t tag = text.find("<svg");
    if (tag == std::string::npos) return false;
    const size_t end = text.find('>', tag);
    const std::string head = text.substr(tag, end == std::string::npos ? std::string::npos : end - tag);
    auto attr = [&](const char* name, std::string& out) {
        const std::string key = std::string(" ") + name + "=\"";
        const size_t at = head.find(key);
        if (at == std::string::npos) return false;
        const size_t from = at + key.size();
        const size_t to = head.find('"', from);
        if (to == std::string::npos) return false;
        out = head.substr(from, to - from);
        return true;
    };
    std::string ws, hs, vb, slice;
    if (attr("data-slice", slice)) {
        std::istringstream in(slice);
        for (int i = 0; i < 4; ++i) in >> border[i];
        if (!in) border[0] = border[1] = border[2] = border[3] = 0;
    }
    if (attr("width", ws) && attr("height", hs)) {
        w = std::strtof(ws.c_str(), nullptr);
        h = std::strtof(hs.c_str(), nullptr);
        if (w > 0 && h > 0) return true;
    }
    if (attr("viewBox", vb)) {
        std::istringstream in(vb);
        float x = 0, y = 0;
        in >> x >> y >> w >> h;
        return w > 0 && h > 0;
    }
    return false;
}

}  // namespace

SpriteAtlas::~SpriteAtlas() { Clear(); }

void SpriteAtlas::Clear() {
    for (auto& [_, s] : sprites)
        if (s.texture) SDL_DestroyTexture(s.texture);
    sprites.clear();
}

int SpriteAtlas::Load(SDL_Renderer* r, const std::string& dir, float scale) {
    Clear();
    renderer = r;
    directory = dir;
    loadedScale = scale;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        engine::Log::Error("sprites: no picture folder at {}", dir);
        return 0;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() != ".svg") continue;
        const std::string name = entry.path().stem().string();
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        float w = 0, h = 0;
        Sprite s;
        if (!ReadSvgSize(text, w, h, s.border)) {
            engine::Log::Warning("sprites: {} has no readable size; skipped", entry.path().string());
            continue;
        }
        const int pw = std::max(1, static_cast<int>(std::lround(w * scale)));
        const int ph = std::max(1, static_cast<int>(std::lround(h * scale)));
        SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
        SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, pw, ph) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!surface) {
            engine::Log::Warning("sprites: {} did not load: {}", entry.path().string(), IMG_GetError());
            continue;
        }
        SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, surface);
        s.texture = tex;
        s.pixelWidth = surface->w;
        s.pixelHeight = surface->h;
        s.width = w;
        s.height = h;
        SDL_FreeSurface(surface);
        if (!tex) {
            engine::Log::Warning("sprites: no texture for {}: {}", name, SDL_GetError());
            continue;
        }
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        sprites[name] = s;
    }
    engine::Log::Info("sprites: {} pictures from {} at {:.2f} px per unit", sprites.size(), dir, scale);
    return static_cast<int>(sprites.size());
}

void SpriteAtlas::Rescale(float scale) {
    if (!renderer || scale <= 0) return;
    const float ratio = scale / loadedScale;
    if (ratio < 1.4f && ratio > 1.f / 1.4f) return;
    Load(renderer, directory, scale);
}

const SpriteAtlas::Sprite* SpriteAtlas::Find(std::string_view name) const {
    if (name.empty()) return nullptr;
    auto it = sprites.find(std::string(name));
    if (it != sprites.end()) return &it->second;
    if (reportedMissing.insert(std::string(name)).second)
        engine::Log::Warning("sprites: no picture named \"{}\"", name);
    return nullptr;
}

}  // namespace app
