// The window playing a script: the simulator's steps, one after another as frames pass, with the
// dumps on standard output and a picture of where the steps left the board.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameProcess.h"

using namespace gametest;

namespace {

class Script : public Screenshot {
  protected:
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path f = dir / name;
        std::ofstream(f) << text;
        return f.string();
    }
    static std::string Level(const char* name) {
        return "--level '" + std::string(ZF_TEST_FIXTURES) + "/levels/" + name + "'";
    }
};

}  // namespace

// Row 4 of the board reads 1 1 2 1 3: a swap, a drag and two taps each complete the line of three.
TEST_F(Script, SwapDragAndTapsPlayInTheWindowAndTheDumpsSaySo) {
#if ZF_HAVE_SDL
    for (const char* move : {"swap 2 4 Right", "drag 2 4 Right", "tap 2 4\ntap 3 4", "drag 3 4 Left"}) {
        SCOPED_TRACE(move);
        const fs::path out = dir / "after.png";
        const std::string script =
            Write("steps.txt", "dump  # the board before\n" + std::string(move) + "\nsettle\n");
        const GameRun r = RunGame(Level("sim_line3.json") + " --script '" + script + "' --screenshot '" +
                                  out.string() + "'");
        ASSERT_EQ(r.status, 0) << r.output;
        const auto dumps = Dumps(r.output);
        ASSERT_EQ(dumps.size(), 2u) << "the dump step and the final dump: " << r.output;
        EXPECT_EQ(dumps[0]["session"]["score"], 0);
        EXPECT_EQ(dumps[0]["page"], "Field");
        EXPECT_EQ(dumps[1]["session"]["score"], 100);
        EXPECT_EQ(dumps[1]["session"]["movesCount"], dumps[0]["session"]["movesCount"].get<int>() - 1);
        for (const auto& c : dumps[1]["cells"])
            if (c["y"] == 4 && c["x"].get<int>() <= 2) {
                EXPECT_TRUE(c["chip"].is_null()) << c.dump();
            }
        Picture p;
        ASSERT_TRUE(Load(out, p)) << r.output;
        EXPECT_EQ(p.w, 540);
        EXPECT_EQ(p.h, 960);
        fs::remove(out);
    }
#endif
}

// The picture is taken where the steps left the game: the board before any move, and the same
// board after a match, differ.
TEST_F(Script, ScreenshotShowsTheBoardAsTheStepsLeftIt) {
#if ZF_HAVE_SDL
    const fs::path before = dir / "before.png", after = dir / "after.png";
    const GameRun a = RunGame(Level("sim_line3.json") + " --script '" + Write("a.txt", "settle\n") +
                              "' --screenshot '" + before.string() + "'");
    const GameRun b =
        RunGame(Level("sim_line3.json") + " --script '" + Write("b.txt", "swap 2 4 Right\nsettle\n") +
                "' --screenshot '" + after.string() + "'");
    ASSERT_EQ(a.status, 0) << a.output;
    ASSERT_EQ(b.status, 0) << b.output;
    Picture pa, pb;
    ASSERT_TRUE(Load(before, pa));
    ASSERT_TRUE(Load(after, pb));
    ASSERT_EQ(pa.rgb.size(), pb.rgb.size());
    size_t differ = 0;
    for (size_t i = 0; i < pa.rgb.size(); ++i) differ += pa.rgb[i] != pb.rgb[i];
    // Three pieces gone and the score shown: thousands of pixels, not a few.
    EXPECT_GT(differ, 2000u);
#endif
}

TEST_F(Script, BadScriptsAreRefusedBeforeAnythingPlays) {
#if ZF_HAVE_SDL
    const std::string shot = " --screenshot '" + (dir / "x.png").string() + "'";
    const std::string bad = Write("bad.txt", "frames 3\nswap 1 2 Up\n");
    const std::string good = Write("good.txt", "frames 3\n");
    const std::string empty = Write("empty.txt", "# nothing yet\n\n");
    struct Case {
        std::string args, says;
    } cases[] = {
        {Level("sim_line3.json") + " --script '" + bad + "'" + shot, bad + ":2: SIDE \"Up\""},
        {Level("sim_line3.json") + " --script '" + (dir / "none.txt").string() + "'" + shot,
         "none.txt: the script cannot be read"},
        {Level("sim_line3.json") + " --script '" + empty + "'" + shot, "holds no step"},
        {"--script '" + good + "'" + shot, "give --level or --level-number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const GameRun r = RunGame(c.args);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_EQ(r.output.rfind("zentrafoil --script: ", 0), 0u) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_TRUE(Dumps(r.output).empty());
        EXPECT_FALSE(fs::exists(dir / "x.png"));
    }
    const GameRun both = RunGame(Level("sim_line3.json") + " --script '" + good + "' --benchmark-frames 3");
    EXPECT_NE(both.status, 0);
    EXPECT_NE(both.output.find("excludes"), std::string::npos) << both.output;
#endif
}

// A step that cannot be done says so on standard error and the script goes on. The window is 960
// pixels high, so a drag must go beyond 48 of them.
TEST_F(Script, AStepThatCannotBeDoneIsReportedAndTheRestPlays) {
#if ZF_HAVE_SDL
    const std::string script = Write("s.txt", "drag 2 4 Right 40\nswap 2 4 Right\nsettle\n");
    const GameRun r = RunGame(Level("sim_line3.json") + " --script '" + script + "' --screenshot '" +
                              (dir / "x.png").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("s.txt:1 (\"drag 2 4 Right 40\"): no swap"), std::string::npos) << r.output;
    const auto dumps = Dumps(r.output);
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["session"]["score"], 100);
#endif
}
