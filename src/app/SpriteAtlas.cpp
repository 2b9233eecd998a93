/*
 * Turns a folder of SVG pictures into SDL textures and hands them out by name. Load rasterises
 * each picture at one scale, Find looks it up, and Sized offers an extra raster at an exact pixel
 * size once that size has been asked for in enough consecutive frames. Load and Sized both go
 * through Raster, which tries a disk cache before rasterising. Names with the runtime prefix take
 * another path, where FindRuntime uploads pixels registered in engine::RuntimeSprites. EndFrame
 * must run once per frame, since it advances the counter and resets the budget that Sized depends
 * on.
 */
#include "app/SpriteAtlas.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace app {

namespace {

constexpr char kCacheMagic[4] = {'Z', 'F', 'P', 'X'};

// The cache file of one raster: FNV-1a of the picture's text and the pixel size.
std::string CacheFile(const std::string& dir, const std::string& svg, int w, int h) {
    uint64_t x = 1469598103934665603ull;
    auto mix = [&x](unsigned char c) { x = (x ^ c) * 1099511628211ull; };
    for (char c : svg) mix(static_cast<unsigned char>(c));
    // Each dimension goes in as four bytes, lowest first: 300 gives 2C 01 00 00. Width comes
    // before height, so 64x32 and 32x64 get different keys.
    for (int v : {w, h})
        for (int i = 0; i < 4; ++i) mix(static_cast<unsigned char>(v >> (8 * i)));
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.argb", static_cast<unsigned long long>(x));
    return dir + "/" + name;
}

// Magic, width, height (32 bits each), then the ARGB8888 rows; null when absent or damaged.
SDL_Surface* ReadCached(const std::string& path, int w, int h) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    char magic[4];
    uint32_t dims[2] = {0, 0};
    in.read(magic, 4);
    in.read(reinterpret_cast<char*>(dims), sizeof dims);
    if (!in || std::memcmp(magic, kCacheMagic, 4) != 0 || dims[0] != static_cast<uint32_t>(w) ||
        dims[1] != static_cast<uint32_t>(h)) {
        engine::Log::Warning("sprites: cached raster {} is damaged; rasterising again", path);
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    // Rows are stored without padding but the surface may pad its own, hence the step by pitch and
    // the read of 4 * w bytes.
    for (int y = 0; y < h && in; ++y) in.read(static_cast<char*>(s->pixels) + y * s->pitch, 4 * w);
    // The length must match exactly: a 2x3 raster takes 4 + 8 + 24 = 36 bytes. A shorter file
    // fails the read, and a longer one still has a byte to peek at.
    if (!in || in.peek() != std::char_traits<char>::eof()) {
        engine::Log::Warning("sprites: cached raster {} is damaged; rasterising again", path);
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

// Written beside and renamed, so a reader never sees half a file.
void WriteCached(const std::string& path, const SDL_Surface* s) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string tmp = path + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        const uint32_t dims[2] = {static_cast<uint32_t>(s->w), static_cast<uint32_t>(s->h)};
        out.write(kCacheMagic, 4);
        out.write(reinterpret_cast<const char*>(dims), sizeof dims);
        for (int y = 0; y < s->h; ++y)
            out.write(static_cast<const char*>(s->pixels) + y * s->pitch, 4 * s->w);
        if (!out) {
            engine::Log::Debug("sprites: raster cache {} not written", path);
            out.close();
            std::filesystem::remove(tmp, ec);
            return;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) std::filesystem::remove(tmp, ec);
}

// Width and height of the <svg> element (falls back to its viewBox); false when neither is readable.
bool ReadSvgSize(const std::string& text, float& w, float& h, float border[4]) {
    const size_t tag = text.find("<svg");
    if (tag == std::string::npos) return false;
    const size_t end = text.find('>', tag);
    const std::string head = text.substr(tag, end == std::string::npos ? std::string::npos : end - tag);
    // The space before the name keeps "width" from matching inside "stroke-width". Only
    // double-quoted values are found.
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
        // All four borders must parse. With "8 8 8" the fourth read fails and every border becomes
        // 0.
        if (!in) border[0] = border[1] = border[2] = border[3] = 0;
    }
    // strtof stops at the first character that is no number, so "64px" reads as 64. A zero or
    // unreadable size goes on to the viewBox, where "0 0 64 32" gives 64 by 32.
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

void SpriteAtlas::ClearSized() {
    for (auto& [_, r] : sized)
        if (r.texture) {
            // Forget the pointer before the texture goes: a later texture could get the same
            // address and would wrongly count as opaque.
            opaqueTextures.erase(r.texture);
            Drop(r.texture);
        }
    sized.clear();
}

void SpriteAtlas::Clear() {
    ClearSized();
    for (auto& [_, r] : runtime)
        if (r.sprite.texture) Drop(r.sprite.texture);
    runtime.clear();
    for (auto& [_, s] : sprites)
        if (s.texture) Drop(s.texture);
    sprites.clear();
    opaqueTextures.clear();
}

SDL_Texture* SpriteAtlas::Raster(const std::string& svg, const std::string& name, int w, int h,
                                 bool& opaque) {
    const std::string cached = cacheDir.empty() ? std::string() : CacheFile(cacheDir, svg, w, h);
    SDL_Surface* surface = cached.empty() ? nullptr : ReadCached(cached, w, h);
    if (!surface) {
        SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
        SDL_Surface* raster = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!raster) {
            engine::Log::Warning("sprites: {} did not load: {}", name, IMG_GetError());
            return nullptr;
        }
        // The format render targets use, so drawing needs no conversion.
        surface = SDL_ConvertSurfaceFormat(raster, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raster);
        if (!surface) return nullptr;
        // The rasteriser may return a size other than the one asked for. Such a raster is not
        // cached, because ReadCached expects exactly w by h.
        if (!cached.empty() && surface->w == w && surface->h == h) WriteCached(cached, surface);
    }
    // Opaque means that every pixel has full alpha, which is the top byte in ARGB8888: 0xFF102030
    // passes, 0x80102030 ends the scan.
    opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                            y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
    }
    SDL_Texture* tex = Numbered(SDL_CreateTextureFromSurface(renderer, surface));
    SDL_FreeSurface(surface);
    if (!tex) {
        engine::Log::Warning("sprites: no texture for {}: {}", name, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    if (opaque) opaqueTextures.insert(tex);
    return tex;
}

int SpriteAtlas::Load(SDL_Renderer* r, const std::string& dir, float scale) {
    // Pointers obtained earlier from Find are invalid from here on, as are the textures they held.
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
        std::ifstream in(entry.path(), std::ios::binary);
        Sprite s;
        s.name = entry.path().stem().string();
        s.svg.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!ReadSvgSize(s.svg, s.width, s.height, s.border)) {
            engine::Log::Warning("sprites: {} has no readable size; skipped", entry.path().string());
            continue;
        }
        // Units to pixels: 24 x 10 at scale 1.5 gives 36 x 15. The minimum of 1 keeps a tiny
        // picture from rounding to an empty raster.
        const int pw = std::max(1, static_cast<int>(std::lround(s.width * scale)));
        const int ph = std::max(1, static_cast<int>(std::lround(s.height * scale)));
        s.texture = Raster(s.svg, entry.path().string(), pw, ph, s.opaque);
        if (!s.texture) continue;
        // Keeps the size actually produced, which Sized compares with the requested one.
        SDL_QueryTexture(s.texture, nullptr, nullptr, &s.pixelWidth, &s.pixelHeight);
        sprites[s.name] = std::move(s);
    }
    engine::Log::Info("sprites: {} pictures from {} at {:.2f} px per unit", sprites.size(), dir, scale);
    return static_cast<int>(sprites.size());
}

SDL_Texture* SpriteAtlas::Sized(const Sprite& s, int w, int h) {
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || s.svg.empty()) return nullptr;
    if (w == s.pixelWidth && h == s.pixelHeight) return s.texture;
    std::string key = s.name;
    key += '@' + std::to_string(w) + 'x' + std::to_string(h);
    SizedRaster& r = sized[key];
    // Counts consecutive frames, however many calls each has. Requests in frames 10, 11 and 12
    // give 1, 2 and 3; skipping 13 makes frame 14 start again at 1. A size that changes during a
    // zoom thus never earns a raster.
    if (r.lastFrame != frame) r.streak = r.lastFrame == frame - 1 ? r.streak + 1 : 1;
    r.lastFrame = frame;
    // The per-frame limit spreads the rasterising cost over several frames. The size check counts
    // entries still waiting for a texture, including the one just added.
    if (!r.texture && !r.failed && r.streak >= kFramesBeforeSized && madeThisFrame < kSizedPerFrame &&
        sized.size() <= kMaxSized) {
        ++madeThisFrame;
        bool opaque = false;
        r.texture = Raster(s.svg, s.name, w, h, opaque);
        // A failure is remembered so the same raster is not tried again each frame; the mark lasts
        // until the entry is removed.
        r.failed = !r.texture;
    }
    return r.texture;
}

void SpriteAtlas::EndFrame() {
    ++frame;
    madeThisFrame = 0;
    for (auto it = sized.begin(); it != sized.end();) {
        // An entry last used in frame 10 survives at 130 and goes at 131.
        if (frame - it->second.lastFrame > 120) {
            if (it->second.texture) {
                opaqueTextures.erase(it->second.texture);
                Drop(it->second.texture);
            }
            it = sized.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteAtlas::Rescale(float scale) {
    if (!renderer || scale <= 0) return;
    const float ratio = scale / loadedScale;
    // Small changes keep the current rasters, since a reload redoes every picture. From a loaded
    // scale of 2, 2.5 (ratio 1.25) changes nothing and 3 (ratio 1.5) reloads.
    if (ratio < 1.4f && ratio > 1.f / 1.4f) return;
    // Load receives a reference to the member itself, so Clear must leave directory alone.
    Load(renderer, directory, scale);
}

const SpriteAtlas::Sprite* SpriteAtlas::FindRuntime(std::string_view name) const {
    const auto image = engine::RuntimeSprites::Find(name);
    auto it = runtime.find(std::string(name));
    // An image that is no longer registered or valid also takes its texture with it, at the next
    // lookup.
    if (!image || !image->Valid() || !renderer) {
        if (it != runtime.end()) {
            if (it->second.sprite.texture) Drop(it->second.sprite.texture);
            runtime.erase(it);
        }
        return nullptr;
    }
    // The texture is reused while the name still refers to the same image object; its address is
    // compared, not its pixels.
    if (it != runtime.end() && it->second.source == image.get()) return &it->second.sprite;
    if (it != runtime.end() && it->second.sprite.texture) Drop(it->second.sprite.texture);
    // On little-endian machines ABGR8888 lies in memory as R, G, B, A, the byte order of the rgba
    // data.
    SDL_Texture* tex = Numbered(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888,
                                                  SDL_TEXTUREACCESS_STATIC, image->width, image->height));
    if (!tex) return nullptr;
    SDL_UpdateTexture(tex, nullptr, image->rgba.data(), image->width * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    RuntimeSprite& r = runtime[std::string(name)];
    r.source = image.get();
    // The svg text stays empty, so Sized returns null for runtime sprites. One unit equals one
    // pixel here.
    r.sprite = Sprite{};
    r.sprite.texture = tex;
    r.sprite.pixelWidth = image->width;
    r.sprite.pixelHeight = image->height;
    r.sprite.width = static_cast<float>(image->width);
    r.sprite.height = static_cast<float>(image->height);
    r.sprite.name = std::string(name);
    return &r.sprite;
}

const SpriteAtlas::Sprite* SpriteAtlas::Find(std::string_view name) const {
    if (name.empty()) return nullptr;
    if (name.substr(0, engine::kRuntimeSpritePrefix.size()) == engine::kRuntimeSpritePrefix)
        return FindRuntime(name);
    auto it = sprites.find(std::string(name));
    if (it != sprites.end()) return &it->second;
    // insert reports whether the name is new, so each missing name is logged once, even across
    // reloads.
    if (reportedMissing.insert(std::string(name)).second)
        engine::Log::Warning("sprites: no picture named \"{}\"", name);
    return nullptr;
}

}  // namespace app
