// Downloaded pictures in the window: the image library's codec (any picture in, JPEG out, as the
// banner cache keeps it) and the run-time sprites the renderer draws them by.
#include <gtest/gtest.h>

#if ZF_HAVE_SDL
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "app/SpriteAtlas.h"
#include "engine/Texture2D.h"
#include "engine/World.h"

namespace fs = std::filesystem;

namespace {

// Tests the image codec on good and bad bytes, and the atlas on pictures handed to it at run time.
// The fixture installs the app's codec in the engine's two hooks and sets them back to null
// afterwards, so later tests do not inherit them. The banner goes from file bytes to RGBA, to JPEG
// and back. A run-time picture goes from a Texture2D into RuntimeSprites, which returns the name
// the atlas finds it by. ReadBytes gives an empty string for a file it cannot open, so a missing
// banner shows up as a failed decode.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class RuntimePictures : public ::testing::Test {
  protected:
    void SetUp() override {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        app::InstallImageCodec();
    }
    void TearDown() override {
        engine::ImageCodec::decode = nullptr;
        engine::ImageCodec::encodeJpeg = nullptr;
    }
};

TEST_F(RuntimePictures, ABannerDecodesAndGoesThroughItsJpegCacheFile) {
    const auto png =
        engine::ImageCodec::Decode(ReadBytes(fs::path(ZF_TEST_FIXTURES) / "../../docs/server/banner.png"));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->width, 600);
    EXPECT_EQ(png->height, 200);
    const std::string jpeg = engine::ImageCodec::EncodeJpeg(*png);
    ASSERT_GT(jpeg.size(), 2u);
    // A JPEG starts with the bytes FF D8. The casts matter because a signed char would turn 0xFF
    // into -1.
    EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);
    const auto back = engine::ImageCodec::Decode(jpeg);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width, 600);
    EXPECT_EQ(back->height, 200);
    // The border of the banner is dark brown; JPEG keeps it close.
    EXPECT_NEAR(back->rgba[0], 120, 24);
    // Four bytes make a pixel, so indexes 0 and 2 are the red and blue of the first one.
    EXPECT_NEAR(back->rgba[2], 20, 24);
    // Bytes that are no picture must give null, not an exception.
    EXPECT_EQ(engine::ImageCodec::Decode("not a picture"), nullptr);
    EXPECT_EQ(engine::ImageCodec::Decode(""), nullptr);
}

TEST_F(RuntimePictures, TheAtlasDrawsRunTimeSpritesAndFollowsANewPicture) {
    engine::World world;
    const fs::path dir = fs::temp_directory_path() / ("zf_runtime_sprites_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "dot.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4">)"
                                      R"(<rect width="4" height="4" fill="#fff"/></svg>)";
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    {
        // The inner block destroys the atlas, and with it its hold on textures, before the
        // renderer that made them.
        app::SpriteAtlas atlas;
        ASSERT_EQ(atlas.Load(renderer, dir.string(), 1.f), 1);
        auto red = std::make_shared<engine::Texture2D>();
        // Width and height differ, so swapping them would show; 2 x 3 pixels need six groups of
        // four bytes.
        red->width = 2;
        red->height = 3;
        for (int i = 0; i < 6; ++i) red->rgba.insert(red->rgba.end(), {255, 0, 0, 255});
        const std::string name = engine::RuntimeSprites::Put("crossads", red);
        const auto* s = atlas.Find(name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->pixelWidth, 2);
        EXPECT_EQ(s->pixelHeight, 3);
        // Without rectangles the 2 x 3 picture is stretched over the whole 4 x 4 target, so its
        // first pixel must be red.
        SDL_RenderCopy(renderer, s->texture, nullptr, nullptr);
        const uint32_t pixel = *static_cast<const uint32_t*>(target->pixels);
        EXPECT_EQ(pixel & 0x00ffffffu, 0x00ff0000u);  // ARGB: red

        auto wide = std::make_shared<engine::Texture2D>();
        wide->width = 5;
        wide->height = 1;
        // 5 x 1 pixels of four bytes are 20 bytes, all opaque white.
        wide->rgba.assign(20, 255);
        engine::RuntimeSprites::Put("crossads", wide);
        // Looked up anew under the name from the first Put: the name stays valid when the picture
        // behind it is replaced, while s was found for the old picture.
        ASSERT_NE(atlas.Find(name), nullptr);
        EXPECT_EQ(atlas.Find(name)->pixelWidth, 5);
        EXPECT_EQ(atlas.Find("runtime:unknown"), nullptr);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    fs::remove_all(dir);
}

}  // namespace

#endif
