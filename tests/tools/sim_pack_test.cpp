// zentrafoil-sim pack and unpack, and the other commands on packed episodes.
#include "tools/SimProcess.h"

using simtest::Result;

namespace {

class SimPack : public simtest::SimTest {};

// Kept as the exact text that goes on the command line, because the validate test looks for this
// path at the start of the output lines and puts the packed file's path in its place.
const std::string kEpisode = std::string(ZF_TEST_FIXTURES) + "/levels/episode_one_damaged.json";

}  // namespace

TEST_F(SimPack, PackThenUnpackGivesTheTextBack) {
    const Result packed = Run("pack '" + kEpisode + "'");
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    ASSERT_EQ(packed.lines.size(), 1u);
    // The search finds the first character outside the Base64 alphabet, so npos means there is
    // none. Together with the line count above, this holds packed text to one line of plain ASCII.
    EXPECT_EQ(packed.lines[0].find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    const std::string file = WriteScratch("episode.ep", packed.out);
    const Result unpacked = Run("unpack '" + file + "'");
    EXPECT_EQ(unpacked.exitCode, 0) << unpacked.err;
    // Compared byte for byte with the file on disk: packing that parsed the JSON and wrote it out
    // again would change spacing and fail here.
    EXPECT_EQ(unpacked.out, simtest::Slurp(kEpisode));
}

TEST_F(SimPack, PackedEpisodesValidateAndRunLikePlainOnes) {
    const std::string file = WriteScratch("episode.ep", Run("pack '" + kEpisode + "'").out);
    const Result plain = Run("validate '" + kEpisode + "'");
    const Result packed = Run("validate '" + file + "'");
    EXPECT_EQ(packed.exitCode, plain.exitCode);
    // Without this, two empty outputs would have equal sizes and the loop below would compare
    // nothing.
    ASSERT_FALSE(plain.lines.empty());
    // Same problems, same summary; only the file name differs.
    ASSERT_EQ(packed.lines.size(), plain.lines.size());
    for (size_t i = 0; i < plain.lines.size(); ++i) {
        std::string expected = plain.lines[i];
        // rfind with position 0 tests only the start of the line, so a line that does not begin
        // with the path, such as a summary, is compared unchanged.
        if (expected.rfind(kEpisode, 0) == 0) expected = file + expected.substr(kEpisode.size());
        EXPECT_EQ(packed.lines[i], expected);
    }

    const Result runPlain = Run("run '" + kEpisode + "' --level 33 --do 'frames 5'");
    const Result runPacked = Run("run '" + file + "' --level 33 --do 'frames 5'");
    EXPECT_EQ(runPacked.exitCode, 0) << runPacked.err;
    EXPECT_EQ(runPacked.out, runPlain.out);
}

TEST_F(SimPack, BadInputsExit3WithOneLine) {
    const std::string plain = WriteScratch("plain.json", "{\"levels\": []}");
    const std::string packed = WriteScratch("packed.ep", Run("pack '" + plain + "'").out);
    const std::string notJson = WriteScratch("not_json.txt", "{\"levels\": [");
    // Offsets count bytes from 0: the opening {\"name\": \"caf takes bytes 0 to 12, so the first
    // byte of the accented letter is at 13, the number the message must give.
    const std::string nonAscii = WriteScratch("accent.json", "{\"name\": \"caf\xc3\xa9\"}");
    const std::string damaged = WriteScratch("damaged.ep", "QlpoOTFBWSZTWQ==\n");
    struct Case {
        std::string args;
        std::string message;
    } cases[] = {
        {"pack /nonexistent/episode.json", "/nonexistent/episode.json: cannot be read"},
        {"pack '" + notJson + "'", "is not a JSON text"},
        {"pack '" + packed + "'", "is packed already"},
        {"pack '" + nonAscii + "'", "not ASCII at offset 13"},
        {"unpack '" + plain + "'", "is not packed text"},
        {"unpack '" + damaged + "'", "is not packed text, or its packed text is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = Run(c.args);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(simtest::Lines(r.err).size(), 1u) << r.err;
    }
    // A missing file name is a fault of the command line and exits with 2, unlike the unusable
    // files above, which exit with 3.
    EXPECT_EQ(Run("pack").exitCode, 2);
    EXPECT_EQ(Run("unpack").exitCode, 2);
}

TEST_F(SimPack, ValidateNamesADamagedPackedFile) {
    const std::string damaged = WriteScratch("damaged.ep", "QlpoOTFBWSZTWQ==\n");
    const Result r = Run("validate '" + damaged + "'");
    // To validate, damage is a finding: it goes to standard output with exit code 1, while unpack
    // refuses the same text on standard error with 3.
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(r.lines[0], damaged + ": is a packed episode that does not unpack (damaged)");
}
