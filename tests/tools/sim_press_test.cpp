// The "press PANEL/PATH" step walks the interface as a player's pointer does, and says why when the
// button is not there to press.
#include "SimProcess.h"

namespace simtest {
namespace {

class SimPress : public SimTest {};

TEST_F(SimPress, APressOpensThePageOfItsButtonOrSaysWhyNot) {
    if (!HasInterface()) GTEST_SKIP() << "the simulator runs without the interface";
    struct Case {
        const char* steps;
        int exitCode;
        const char* page;  // of the last dump; null: no dump looked at
        const char* err;   // part of standard error
    };
    for (const Case& c : {
             Case{"--do 'press Field/BottomBar/Settings' --do dump", 0, "Settings", ""},
             Case{"--do 'press Field/BottomBar/Settings' --do 'press Settings/Window/Leave' --do dump", 0,
                  "LeaveLevel", ""},
             Case{"--do 'press Settings/Window/Leave'", 0, nullptr, "\"Settings/Window/Leave\" is not shown"},
             Case{"--do 'press Nowhere/Button'", 0, nullptr, "there is no panel \"Nowhere\""},
             Case{"--do 'press'", 2, nullptr, "\"press\" takes PANEL/PATH"},
         }) {
        SCOPED_TRACE(c.steps);
        const Result r = Run("run " + Fixture("sim_line3.json") + " --no-final-dump " + c.steps);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        if (c.page) {
            const auto dumps = r.Dumps();
            ASSERT_FALSE(dumps.empty());
            EXPECT_EQ(dumps.back()["page"], c.page);
        }
    }
}

}  // namespace
}  // namespace simtest
