// Typed preferences: what each kind stores as text and how text that does not parse reads.
#include <gtest/gtest.h>

#include "engine/PlayerPrefs.h"
#include "profile/KorvanePrefs.h"
#include "profile/ProfileTestSupport.h"

using namespace Korvane;

namespace {
class ProfilePrefs : public Korvane::testing::PrefsFolder {};
}  // namespace

// Values are written through KorvanePrefs and read back as raw text through engine::PlayerPrefs,
// which pins the stored form: booleans are the words True and False, integers plain decimal.
TEST_F(ProfilePrefs, StoredTextsAndReadings) {
    KorvanePrefs::SetBool("b", true);
    KorvanePrefs::SetInt("i", -42);
    // An empty text counts as stored, so HasKey is true and the default is not used.
    KorvanePrefs::SetString("s", "");
    EXPECT_EQ(engine::PlayerPrefs::GetString("b"), "True");
    EXPECT_EQ(engine::PlayerPrefs::GetString("i"), "-42");
    EXPECT_TRUE(KorvanePrefs::HasKey("s"));
    EXPECT_EQ(KorvanePrefs::GetString("s", "default"), "");
    KorvanePrefs::SetBool("b", false);
    EXPECT_EQ(engine::PlayerPrefs::GetString("b"), "False");

    // The defaults passed below are true, 7 and 7.f, so a false or 0 in this table shows that
    // unparsable text reads as zero and not as the default.
    struct Case {
        const char* text;
        bool b;
        int i;
        float f;
    } cases[] = {
        {"True", true, 0, 0.f},   {"false", false, 0, 0.f},
        {" TRUE ", true, 0, 0.f}, {"yes", false, 0, 0.f},
        {"17", false, 17, 17.f},  {"-3", false, -3, -3.f},
        {"2.5", false, 0, 2.5f},  {"", false, 0, 0.f},
        {"12abc", false, 0, 0.f}, {"99999999999", false, 0, 99999999999.f},
        {"nan", false, 0, 0.f},
    };
    // For example 99999999999 does not fit an int and reads as 0, while the float reading keeps
    // it.
    for (const auto& c : cases) {
        engine::PlayerPrefs::SetString("k", c.text);
        EXPECT_EQ(KorvanePrefs::GetBool("k", true), c.b) << c.text;
        EXPECT_EQ(KorvanePrefs::GetInt("k", 7), c.i) << c.text;
        EXPECT_FLOAT_EQ(KorvanePrefs::GetFloat("k", 7.f), c.f) << c.text;
    }
    // Missing keys read as the default.
    EXPECT_TRUE(KorvanePrefs::GetBool("none", true));
    EXPECT_EQ(KorvanePrefs::GetInt("none", 7), 7);
    EXPECT_FLOAT_EQ(KorvanePrefs::GetFloat("none", 0.5f), 0.5f);
    EXPECT_EQ(KorvanePrefs::GetString("none", "d"), "d");

    KorvanePrefs::DeleteAll();
    EXPECT_FALSE(KorvanePrefs::HasKey("b"));
}
