// Runs the built simulator on the level fixtures and checks what a level designer sees.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the simulator named by ZF_SIM through the shell and compares its exit code, output lines
// and error text with what a designer should read. SetUp must find the program first; Run then
// sends both streams to scratch files and reads them back into a Result. The tests pin exit code 0
// for no problems, 1 for problems found, 2 for wrong usage and 3 for a file that cannot be read.
struct Result {
    int exitCode = -1;
    std::vector<std::string> out;  // standard output, by line
    std::string err;
};

// A newline at the end adds no empty line, so "a\nb\n" gives two entries and an empty text none.
// The exact size checks below depend on this.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class SimValidate : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* sim = std::getenv("ZF_SIM");
        // The null test comes first because a stream must not be built from a null path. Skipping
        // here keeps the test body from running with an empty simPath.
        if (!sim || !std::ifstream(sim)) GTEST_SKIP() << "ZF_SIM does not name the built simulator";
        simPath = sim;
    }

    // A scratch path of this test alone: ctest runs the tests of this program side by side.
    static std::string Scratch(const std::string& name) {
        return ::testing::TempDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
               "_" + std::to_string(getpid()) + "_" + name;
    }

    static std::string Fixture(const std::string& name) {
        return std::string(ZF_TEST_FIXTURES) + "/levels/" + name;
    }

    // Runs the simulator with args (already quoted) from the fixture folder's parent.
    Result Run(const std::string& args) {
        // A second Run in the same test overwrites these files, which is harmless because the
        // Result already holds their text.
        const std::string out = Scratch("out.txt");
        const std::string err = Scratch("err.txt");
        const std::string cmd = "'" + simPath + "' " + args + " >'" + out + "' 2>'" + err + "'";
        const int status = std::system(cmd.c_str());
        Result r;
        // system() returns a wait status, not the exit code: on Linux, exit 3 arrives as 768. If
        // the shell did not exit normally, -1 remains, which no test expects.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = Lines(Slurp(out));
        r.err = Slurp(err);
        return r;
    }

    std::string simPath;
};

}  // namespace

TEST_F(SimValidate, SoundLevelPasses) {
    const Result r = Run("validate '" + Fixture("sound.json") + "'");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.out.size(), 1u);
    EXPECT_EQ(r.out[0], "1 file checked, 1 level read, no problems");
    EXPECT_EQ(r.err, "");
}

TEST_F(SimValidate, EachDamagedFixtureGivesItsLine) {
    struct Case {
        const char* file;
        const char* line;  // after "FILE: "
    } cases[] = {
        {"bad_teleport.json", "level 12: \"teleport\" is not two integers"},
        {"bad_width.json", "level 7: \"width\" is not an integer"},
        {"slot_not_array.json", "level 8: \"slot\" is not an array of objects"},
        {"episode_one_damaged.json", "level 12: \"teleport\" is not two integers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Fixture(c.file);
        const Result r = Run("validate '" + path + "'");
        EXPECT_EQ(r.exitCode, 1);
        // Guards out[0] and out[1] below. A failure here leaves the whole test, so later cases do
        // not run.
        ASSERT_EQ(r.out.size(), 2u);
        EXPECT_EQ(r.out[0], path + ": " + c.line);
        EXPECT_NE(r.out[1].find("1 problem"), std::string::npos) << r.out[1];
    }
}

TEST_F(SimValidate, ManyFilesOneSummary) {
    const Result r = Run("validate '" + Fixture("sound.json") + "' '" + Fixture("bad_width.json") + "' '" +
                         Fixture("episode_one_damaged.json") + "'");
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_EQ(r.out.size(), 3u);
    // The sound file prints no line of its own, so two problem lines and the summary make three.
    EXPECT_EQ(r.out[2], "3 files checked, 3 levels read, 2 problems");
}

TEST_F(SimValidate, DesignProblemsOfReadableLevels) {
    const std::string path = Scratch("design_problems.json");
    {
        // The inner block closes the stream, so the text is on disk before the simulator opens it.
        std::ofstream out(path);
        // Width 2 and height 1 leave only cells (0, 0) and (1, 0), so x 2 lies outside and the
        // teleport to (1, 5) leads nowhere.
        out << R"([{"number": 3, "width": 2, "height": 1, "color_count": 7, "slot": [
                     {"x": 0, "y": 0, "teleport": "1,5"}, {"x": 1, "y": 0}, {"x": 1, "y": 0}, {"x": 2, "y": 0},
                     {"x": 0, "y": 0, "gravity": "Down"}]},
                   {"number": 3, "width": 13}, {"number": 3}])";
    }
    const Result r = Run("validate '" + path + "'");
    EXPECT_EQ(r.exitCode, 1);
    // The reader's lines come first; a side outside 1..12 leaves that level out.
    const std::vector<std::string> expected = {
        path + ": level 3: \"gravity\" of slot (0, 0): \"Down\" is not a Side name, Bottom used",
        path + ": level 3: slot (2, 0) lies outside the 2x1 board, left out",
        path + ": level 3: \"width\" 13 is outside 1..12",
        path + ": level 3: \"color_count\" 7 is outside 1..6",
        path + ": level 3: cell (1, 0) is listed twice; the first entry is used",
        path + ": level 3: cell (0, 0) is listed twice; the first entry is used",
        path + ": level 3: \"teleport\" of slot (0, 0) leads to (1, 5), which is not a cell of the level",
        path + ": level 3: appears 2 times; the first one is used",
        "1 file checked, 2 levels read, 8 problems",
    };
    // Comparing whole vectors pins the order too. Of the three levels numbered 3, the one with
    // width 13 is dropped, hence 2 levels read and "appears 2 times".
    EXPECT_EQ(r.out, expected);
}

TEST_F(SimValidate, TextThatIsNoLevel) {
    const std::string path = Scratch("not_json.json");
    {
        std::ofstream out(path);
        out << "{\"number\": 1,";
    }
    const Result r = Run("validate '" + path + "'");
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_EQ(r.out.size(), 2u);
    // The text is 13 bytes long, so byte 14 is the point just past its end.
    EXPECT_EQ(r.out[0], path + ": is not a JSON text (error at byte 14)");
}

TEST_F(SimValidate, UnreadableFileExits3WithOneLine) {
    const Result r = Run("validate /nonexistent/level.json '" + Fixture("sound.json") + "'");
    // One unreadable file decides the exit code, even with a sound file beside it.
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "zentrafoil-sim: /nonexistent/level.json: cannot be read (No such file or directory)\n");
    ASSERT_FALSE(r.out.empty());
    EXPECT_NE(r.out.back().find("1 file could not be read"), std::string::npos);
}

TEST_F(SimValidate, UsageErrorsExit2) {
    // In turn: no command, a command without files, an unknown command and an unknown flag.
    for (const char* args : {"", "validate", "frobnicate", "validate --no-such-flag x.json"}) {
        SCOPED_TRACE(args);
        const Result r = Run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("Usage"), std::string::npos) << r.err;
    }
    EXPECT_EQ(Run("--help").exitCode, 0);
}
