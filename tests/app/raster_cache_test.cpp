// Rasters kept on disk: a second load reads them back with the very pixels the rasteriser gave,
// and a damaged cache file is rasterised again and rewritten.
#include <gtest/gtest.h>

#if ZF_HAVE_SDL
#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/SpriteAtlas.h"

namespace fs = std::filesystem;

namespace {

// Loads two small SVG pictures into sprite atlases, with and without a cache folder, and compares
// what they draw bit for bit. The fixture writes the pictures under a temporary root and makes a
// target the size of one picture. The test depends on its order: an atlas without a cache gives
// the reference, the next fills the cache folder, another loads with the files in place, and the
// last meets a file cut in half. Each atlas lives in its own block and is gone before the next one
// loads.
constexpr int kSide = 24;

class RasterCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test runs at the same time apart; anything left under the same name
        // is removed, since old cache files would upset the counts.
        root = fs::temp_directory_path() / ("zf_raster_cache_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "sprites");
        Write("solid", R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">)"
                       R"(<rect width="24" height="24" fill="#3080c0"/></svg>)");
        // The round edge and the 0.7 opacity give partly transparent pixels, so the cache has to
        // keep alpha as well as colour.
        Write("dot", R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">)"
                     R"(<circle cx="12" cy="12" r="7" fill="#e04020" opacity="0.7"/></svg>)");
        target = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
        fs::remove_all(root);
    }
    void Write(const std::string& name, const std::string& svg) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // an atlas reads it.
        std::ofstream(root / "sprites" / (name + ".svg")) << svg;
    }
    // Each picture drawn alone over a clear target, pixel by pixel, with its opaque flag.
    std::vector<uint32_t> Pixels(app::SpriteAtlas& atlas) {
        std::vector<uint32_t> out;
        for (const char* name : {"solid", "dot"}) {
            const auto* s = atlas.Find(name);
            if (!s) return {};
            // Cleared to transparent for each picture, or the dot would be blended over the solid
            // square drawn before it.
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, s->texture, nullptr, nullptr);
            for (int y = 0; y < kSide; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                                    y * target->pitch);
                out.insert(out.end(), row, row + kSide);
            }
            // The flag follows the pixels, so a full result holds 2 * (24 * 24 + 1) = 1154 values.
            out.push_back(s->opaque ? 1u : 0u);
        }
        return out;
    }
    std::vector<fs::path> CacheFiles() const {
        std::vector<fs::path> files;
        // directory_iterator throws on a missing folder, so a cache that was never made counts as
        // no files.
        if (fs::is_directory(root / "cache"))
            for (const auto& e : fs::directory_iterator(root / "cache")) files.push_back(e.path());
        return files;
    }

    fs::path root;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(RasterCacheTest, SecondLoadReadsTheSamePixelsBackAndDamageIsRepaired) {
    std::vector<uint32_t> fresh, cached, repaired;
    {
        app::SpriteAtlas plain;  // no cache at all
        ASSERT_EQ(plain.Load(renderer, (root / "sprites").string(), 1.f), 2);
        fresh = Pixels(plain);
    }
    // Pixels returns nothing when a picture is missing; without this check, two empty results
    // would compare as equal.
    ASSERT_FALSE(fresh.empty());
    {
        app::SpriteAtlas first;
        first.SetCacheDir((root / "cache").string());
        ASSERT_EQ(first.Load(renderer, (root / "sprites").string(), 1.f), 2);
        EXPECT_EQ(Pixels(first), fresh);
    }
    const std::vector<fs::path> files = CacheFiles();
    ASSERT_EQ(files.size(), 2u);
    const auto fullSize = fs::file_size(files[0]);
    {
        app::SpriteAtlas second;
        second.SetCacheDir((root / "cache").string());
        ASSERT_EQ(second.Load(renderer, (root / "sprites").string(), 1.f), 2);
        cached = Pixels(second);
    }
    EXPECT_EQ(cached, fresh);
    // The file is still there but short, so its presence alone must not make the atlas accept it.
    // Directory order is unspecified, so either picture may be the one damaged.
    fs::resize_file(files[0], fullSize / 2);
    {
        app::SpriteAtlas third;
        third.SetCacheDir((root / "cache").string());
        ASSERT_EQ(third.Load(renderer, (root / "sprites").string(), 1.f), 2);
        repaired = Pixels(third);
    }
    EXPECT_EQ(repaired, fresh);
    // The full size shows the damaged file was written again, and the count below that it was
    // replaced, not joined by another.
    EXPECT_EQ(fs::file_size(files[0]), fullSize);
    EXPECT_EQ(CacheFiles().size(), 2u);
}

}  // namespace
#endif
