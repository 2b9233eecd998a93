// Runs the game program off-screen and reads back the picture it saved.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "GameProcess.h"

#if ZF_HAVE_SDL
#include <SDL.h>
#include <SDL_image.h>
#endif

using namespace gametest;

namespace {

// Without ZF_HAVE_SDL the bodies of these tests are empty, so they pass without starting the game.
// Checking the exit status first puts the program's own output in the failure message.
TEST_F(Screenshot, SavesAPictureOfTheWindowSizeWithSomethingDrawn) {
#if ZF_HAVE_SDL
    const fs::path out = dir / "out.png";
    const GameRun r = RunGame("--screenshot '" + out.string() + "' --frames 30");
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(fs::exists(out)) << r.output;
    Picture p;
    ASSERT_TRUE(Load(out, p));
    EXPECT_EQ(p.w, 540);
    EXPECT_EQ(p.h, 960);
    // The set drops repeated colours, so its size counts the different ones; a window that was
    // merely cleared would give one.
    std::set<uint32_t> colours(p.rgb.begin(), p.rgb.end());
    EXPECT_GT(colours.size(), 200u) << "the picture is nearly a single flat colour";
    // The middle (where the board goes) differs from the top corner (background).
    EXPECT_NE(p.At(p.w / 2, p.h / 2), p.At(2, 2));
#endif
}

TEST_F(Screenshot, LevelBoardIsDrawnWithCheckeredCellsAndPieces) {
#if ZF_HAVE_SDL
    const fs::path out = dir / "board.png";
    const std::string level = std::string(ZF_TEST_FIXTURES) + "/levels/window_board.json";
    const GameRun r = RunGame("--level '" + level + "' --screenshot '" + out.string() + "' --frames 30");
    ASSERT_EQ(r.status, 0) << r.output;
    Picture p;
    ASSERT_TRUE(Load(out, p));
    // The board camera fits the 9 x 9 board (0.7 units a cell) into the page's field area; at this
    // window shape that is within a pixel or two of the board plus 12 % of the width, centred, which
    // is close enough for looking at a cell's corner and middle.
    const float orthoSize = 0.7f * 9 * 1.12f * 0.5f * p.h / p.w;
    // The picture's height cancels out, leaving w / (9 * 1.12). At 540 x 960 orthoSize is 6.272
    // and a cell about 53.6 pixels, so the board spans about 482 and leaves some 29 on each side.
    const float cell = 0.7f * p.h / (2 * orthoSize);
    // Cell 4,4 lies in the middle of the picture; dx and dy are offsets from a cell's middle, in
    // cells. Board y grows upwards but picture rows grow downwards, hence the minus. Cell 0,0 with
    // offsets -0.42, 0.42 gives pixel 33,671, near the tile's upper left corner.
    auto centre = [&](int x, int y, float dx, float dy) {
        return p.At(static_cast<int>(p.w / 2.f + (x - 4 + dx) * cell),
                    static_cast<int>(p.h / 2.f - (y - 4 + dy) * cell));
    };
    // Sums the differences of the three 8-bit channels, from 0 to 765. The casts to int come
    // before the subtraction because unsigned values would wrap below zero.
    auto distance = [](uint32_t a, uint32_t b) {
        return std::abs(int(a >> 16 & 255) - int(b >> 16 & 255)) +
               std::abs(int(a >> 8 & 255) - int(b >> 8 & 255)) + std::abs(int(a & 255) - int(b & 255));
    };
    // A cell's tile shows in its corners; the two shades alternate like a checkerboard.
    const uint32_t shade[2] = {centre(0, 0, -0.42f, 0.42f), centre(1, 0, -0.42f, 0.42f)};
    EXPECT_GT(distance(shade[0], shade[1]), 12) << "the two cell shades look the same";
    int piecesSeen = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            SCOPED_TRACE(testing::Message() << "cell " << x << "," << y);
            const uint32_t corner = centre(x, y, -0.42f, 0.42f);
            // Parity picks the shade: cell 1,0 gives shade[1], and cell 3,4 also does, as 7 % 2 is
            // 1.
            EXPECT_LE(distance(corner, shade[(x + y) % 2]), 12);
            // Column 2 is left of the board. It is read at this cell's height, so a background
            // that changes from top to bottom does not upset the comparison.
            EXPECT_GT(distance(corner, p.At(2, static_cast<int>(p.h / 2.f - (y - 4) * cell))), 30)
                << "a tile, not the background beside the board";
            // Adds 1 when the cell's middle stands out from its own tile. Of 81 cells, six may
            // fall short before the check below fails.
            piecesSeen += distance(centre(x, y, 0, 0), corner) > 90;
        }
    EXPECT_GE(piecesSeen, 75) << "the pieces of the level are not drawn in their cells";
#endif
}

TEST_F(Screenshot, SizeOptionSetsThePictureSize) {
#if ZF_HAVE_SDL
    const fs::path out = dir / "small.png";
    const GameRun r = RunGame("--size 360x640 --screenshot '" + out.string() + "' --frames 2");
    ASSERT_EQ(r.status, 0) << r.output;
    Picture p;
    ASSERT_TRUE(Load(out, p));
    // Neither side matches the 540 x 960 that a run without --size gives, so an ignored option
    // cannot pass.
    EXPECT_EQ(p.w, 360);
    EXPECT_EQ(p.h, 640);
#endif
}

TEST_F(Screenshot, BadOptionsAreRefusedWithAMessage) {
#if ZF_HAVE_SDL
    struct Case {
        const char* args;
        const char* says;
    };
    const Case cases[] = {
        {"--size 12 --screenshot x.png", "--size"},
        {"--size 100000x5 --screenshot x.png", "--size"},
        {"--frames 3", "screenshot"},  // frames only make sense with a screenshot
        {"--frames 0 --screenshot x.png", "frames"},
        {"--level-number -4 --screenshot x.png", "level-number"},
        {"--benchmark-frames 3 --screenshot x.png", "excludes"},
        {"--lang Klingon --screenshot x.png", "--lang"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const GameRun r = RunGame(std::string(c.args));
        EXPECT_NE(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    EXPECT_FALSE(fs::exists("x.png"));
#endif
}

TEST_F(Screenshot, BenchmarkPrintsTheTimePerFrame) {
#if ZF_HAVE_SDL
    const std::string level = std::string(ZF_TEST_FIXTURES) + "/levels/window_board.json";
    const GameRun r = RunGame("--level '" + level + "' --benchmark-frames 5");
    ASSERT_EQ(r.status, 0) << r.output;
    // The measured times differ from run to run, so only the fixed words around them are matched.
    EXPECT_NE(r.output.find("benchmark: 5 frames at 540x960, renderer software: step "), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find(" ms of CPU a frame"), std::string::npos) << r.output;
#endif
}

TEST_F(Screenshot, MissingOrDamagedLevelEndsTheProgramWithALogLine) {
#if ZF_HAVE_SDL
    // The cases fail at successive stages: no file, a file without a usable level, and a good file
    // that lacks the level number asked for.
    const struct {
        std::string args, says;
    } cases[] = {
        {"--level '" + (dir / "none.json").string() + "'", "cannot read"},
        {"--level '" + std::string(ZF_TEST_FIXTURES) + "/levels/bad_width.json'", "holds no usable level"},
        {"--level '" + std::string(ZF_TEST_FIXTURES) + "/levels/window_board.json' --level-number 9",
         "has no level 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const GameRun r = RunGame(c.args + " --screenshot '" + (dir / "x.png").string() + "' --frames 1");
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(dir / "x.png"));
    }
#endif
}

TEST_F(Screenshot, UnwritablePathFailsWithALogLine) {
#if ZF_HAVE_SDL
    // The parent directories do not exist, and the game has to fail rather than create them.
    const GameRun r =
        RunGame("--screenshot '" + (dir / "no" / "such" / "dir" / "out.png").string() + "' --frames 1");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("cannot write"), std::string::npos) << r.output;
#endif
}

}  // namespace
