// The packed form of episodes and the reading of episode texts in either form.
#include <bzlib.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/CompressionHelper.h"
#include "board/EpisodeText.h"
#include "engine/Log.h"

using Korvane::EpisodeText;
using Korvane::Compress::CompressionHelper;

namespace {

// EVP_EncodeBlock ends its output with a NUL, hence the extra byte in the buffer, and returns the
// length without it, so the resize drops the NUL. Two bytes make a buffer of 4 * ((2 + 2) / 3) + 1
// = 5 characters and a text of 4.
std::string Base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

// One percent and 600 bytes on top of the input is the room bzip2 asks for in the worst case. The
// size variable goes in as the capacity and comes back as the length of the stream, which may
// contain zero bytes, so the string is built from pointer and length.
std::string Bzip2(const std::string& text) {
    std::vector<char> out(text.size() + text.size() / 100 + 601);
    unsigned int size = static_cast<unsigned int>(out.size());
    EXPECT_EQ(BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(text.data()),
                                       static_cast<unsigned int>(text.size()), 9, 0, 0),
              BZ_OK);
    return std::string(out.data(), size);
}

// Shifting makes the byte order independent of the machine: 5 becomes 05 00 00 00.
std::string LittleEndian(uint32_t n) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((n >> (8 * i)) & 0xff);
    return s;
}

// Packed text made by hand: any length field in front of any stream.
std::string Packed(uint32_t length, const std::string& stream) {
    return Base64(LittleEndian(length) + stream);
}

// Binary mode keeps line ends as they are in the file. A file that can't be opened gives an empty
// string, which the reader then reports as unreadable.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The two levels set different fields, so a test can tell that each value landed in its own level.
const std::string kEpisode =
    R"({"version": 3, "levels": [{"number": 4, "width": 6}, {"number": 5, "height": 7}]})";

}  // namespace

TEST(EpisodePacked, UnpacksWhatItPacksAndWhatIsMadeByHand) {
    // The long run of one letter shrinks to a tiny stream, so unpacking has to produce far more
    // bytes than it is given.
    for (const std::string& text : {std::string("{}"), kEpisode, std::string(100000, 'x')}) {
        const auto packed = CompressionHelper::ZipString(text);
        ASSERT_TRUE(packed);
        EXPECT_EQ(packed->find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(CompressionHelper::UnzipString(*packed), text);
        // An independent encoder's output reads the same.
        EXPECT_EQ(CompressionHelper::UnzipString(Packed(static_cast<uint32_t>(text.size()), Bzip2(text))),
                  text);
    }
}

TEST(EpisodePacked, LineBreaksBetweenGroupsAreAllowed) {
    std::string packed = *CompressionHelper::ZipString(kEpisode);
    std::string wrapped;
    // Base64 comes in groups of four characters and 64 is a multiple of four, so no break falls
    // inside a group. The last piece gets a line break too, which covers a trailing one.
    for (size_t i = 0; i < packed.size(); i += 64) wrapped += packed.substr(i, 64) + "\r\n";
    EXPECT_EQ(CompressionHelper::UnzipString(wrapped), kEpisode);
}

TEST(EpisodePacked, TheLengthDecidesHowMuchIsRead) {
    // Shorter than the stream: only the first L bytes.
    EXPECT_EQ(CompressionHelper::UnzipString(Packed(5, Bzip2("abcdefghij"))), "abcde");
    // L = 0 is the empty text.
    EXPECT_EQ(CompressionHelper::UnzipString(Packed(0, Bzip2("abc"))), "");
    // Longer than the stream holds: damaged, nothing is made up.
    engine::LogCapture log;
    EXPECT_FALSE(CompressionHelper::UnzipString(Packed(11, Bzip2("abcdefghij"))));
    EXPECT_TRUE(log.Contains("holds 10 of its 11 bytes"));
}

TEST(EpisodePacked, AHugeLengthIsRefusedBeforeAnythingIsMade) {
    engine::LogCapture log;
    const uint32_t limit = static_cast<uint32_t>(CompressionHelper::maxUnpackedLength);
    EXPECT_FALSE(CompressionHelper::UnzipString(Packed(limit + 1, Bzip2("tiny"))));
    // Taken as a signed 32-bit number this length would be -1 and slip under a plain upper bound.
    EXPECT_FALSE(CompressionHelper::UnzipString(Packed(0xffffffffu, Bzip2("tiny"))));
    EXPECT_TRUE(log.Contains("refused"));
    // Exactly at the limit the length is accepted (and then the short stream is the problem).
    log.Clear();
    EXPECT_FALSE(CompressionHelper::UnzipString(Packed(limit, Bzip2("tiny"))));
    // This holds only because the log was cleared; the messages of the two refusals above would
    // still be in it.
    EXPECT_FALSE(log.Contains("refused"));
    // Packing keeps the same limit, so a text that could not be unpacked again is not packed in
    // the first place.
    EXPECT_FALSE(CompressionHelper::ZipString(std::string(CompressionHelper::maxUnpackedLength + 1, ' ')));
}

TEST(EpisodePacked, DamagedTextGivesNothing) {
    const std::string good = *CompressionHelper::ZipString(kEpisode);
    std::string flipped = Base64(LittleEndian(static_cast<uint32_t>(kEpisode.size())) + Bzip2(kEpisode));
    // Character 20 opens the sixth group and carries the top six bits of byte 15. Less the four
    // length bytes that is byte 11 of the stream, part of the first block's checksum. The
    // replacement always differs from the old character and stays in the Base64 alphabet, so the
    // decoding succeeds and the damage shows only in bzip2.
    flipped[20] = flipped[20] == 'A' ? 'B' : 'A';  // a bit of the bzip2 header or block changes
    // The cases go from the outer layer inwards: the characters and groups of Base64, then the
    // four length bytes, then the bzip2 stream. Each label is printed when its case fails.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"blanks only", " \n "},
        {"plain JSON", kEpisode},
        {"foreign character", good.substr(0, 8) + "-" + good.substr(9)},
        {"group cut short", good.substr(0, good.size() - 1)},
        {"padding in the middle", "QQ==" + good},
        {"too short for a length", Base64("ab")},
        {"not bzip2 after the length", Packed(3, "not a bzip2 stream")},
        {"changed stream", flipped},
        {"stream cut short", Packed(static_cast<uint32_t>(kEpisode.size()), Bzip2(kEpisode).substr(0, 20))},
    };
    for (const auto& [what, text] : cases) EXPECT_FALSE(CompressionHelper::UnzipString(text)) << what;
}

TEST(EpisodePacked, BytesBeyondAsciiReadAsQuestionMarks) {
    // The accented letter is two bytes in UTF-8 and each byte turns into its own question mark, so
    // the text keeps its length in bytes.
    const std::string text = "{\"name\": \"caf\xc3\xa9\"}";
    EXPECT_EQ(CompressionHelper::UnzipString(Packed(static_cast<uint32_t>(text.size()), Bzip2(text))),
              "{\"name\": \"caf??\"}");
}

TEST(EpisodeTextRead, PlainAndPackedReadAlike) {
    const Korvane::EpisodeContent plain = EpisodeText::Read(kEpisode);
    const Korvane::EpisodeContent packed = EpisodeText::Read(*CompressionHelper::ZipString(kEpisode));
    for (const auto* c : {&plain, &packed}) {
        // The two asserts stop the test before the levels are indexed, since an unreadable text
        // has none.
        ASSERT_TRUE(c->readable) << c->why;
        EXPECT_EQ(c->version, 3);
        ASSERT_EQ(c->levels.size(), 2u);
        EXPECT_EQ(c->levels[0]->level, 4);
        EXPECT_EQ(c->levels[0]->width, 6);
        EXPECT_EQ(c->levels[1]->height, 7);
    }
    // The content remembers which form it came from; apart from this flag the two results agree.
    EXPECT_FALSE(plain.packed);
    EXPECT_TRUE(packed.packed);
}

TEST(EpisodeTextRead, TheBuiltInFixturesReadInBothForms) {
    const std::string dir = std::string(ZF_TEST_FIXTURES) + "/episodes/builtin/ep/";
    const auto one = EpisodeText::Read(Slurp(dir + "ep_0001.txt"));
    const auto two = EpisodeText::Read(Slurp(dir + "ep_0002.txt"));
    ASSERT_TRUE(one.readable && two.readable);
    EXPECT_FALSE(one.packed);
    EXPECT_TRUE(two.packed);
    // The first text ends its count at 15 levels and the second, packed one begins with level 16.
    EXPECT_EQ(one.levels.size(), 15u);
    EXPECT_EQ(two.levels.front()->level, 16);
}

TEST(EpisodeTextRead, TextsThatAreNoEpisode) {
    engine::LogCapture log;  // the reader names each damaged level
    // The reason is looked for as a part of the message, so the reader may add details around it.
    // In the seventh text both entries fail, one for a width that is no number and one for not
    // being an object. The last text unpacks well and fails only afterwards, so its message
    // differs from that of plain text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "neither packed text nor a JSON object"},
        {"not json at all", "neither packed text nor a JSON object"},
        {R"([{"number": 1}])", "neither packed text nor a JSON object"},
        {R"({"number": 1, "width": 5})", "no \"levels\" list"},
        {R"({"levels": {"number": 1}})", "no \"levels\" list"},
        {R"({"version": 2, "levels": []})", "\"levels\" list is empty"},
        {R"({"levels": [{"number": 1, "width": "wide"}, 7]})", "none of its levels can be read"},
        {*CompressionHelper::ZipString("[1, 2]"), "packed text is not a JSON object"},
    };
    for (const auto& [text, why] : cases) {
        const auto c = EpisodeText::Read(text);
        EXPECT_FALSE(c.readable) << text;
        EXPECT_NE(c.why.find(why), std::string::npos) << text << " -> " << c.why;
        EXPECT_TRUE(c.levels.empty());
    }
}

TEST(EpisodeTextRead, OneDamagedLevelCostsOnlyItself) {
    engine::LogCapture log;
    const auto c = EpisodeText::Read(
        R"({"version": "2", "levels": [{"number": 1}, {"number": 2, "slot": 5}, {"number": 3}]})");
    ASSERT_TRUE(c.readable);
    ASSERT_EQ(c.levels.size(), 2u);
    // The index counts the surviving levels: number 2 has a plain number where its slots belong
    // and is dropped, so number 3 moves up to index 1.
    EXPECT_EQ(c.levels[1]->level, 3);
    EXPECT_EQ(c.version, 2);  // a version written as text counts too
    // The content is readable and still lists what was dropped, so a caller has to look at both.
    EXPECT_FALSE(c.problems.empty());
}
