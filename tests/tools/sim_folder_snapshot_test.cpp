// The simulator's snapshot of a data folder: whatever a run did to the folder, putting it back gives
// the files of the snapshot, in the same files where they still exist.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "tools/sim/FolderSnapshot.h"

namespace fs = std::filesystem;

namespace {

// Takes a snapshot of a small data folder, changes the folder in one of several ways, restores it
// and compares the whole tree with the one recorded before. The comparison covers names, bytes and
// empty folders. A file handle opened before the change is read after the restore, to show that
// the file was put back in place and not replaced by a new one.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every file and folder below root: path to bytes ("/" for a folder).
std::map<std::string, std::string> Tree(const fs::path& root) {
    // Sorted by path, so two trees compare equal whatever order the directory was walked in.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        out[e.path().lexically_relative(root).generic_string()] = e.is_directory() ? "/" : Read(e.path());
    return out;
}

struct Change {
    const char* name;
    std::function<void(const fs::path&)> apply;
    // Lets the test framework print a parameter by its name instead of dumping the bytes of the
    // struct.
    friend void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }
};

class FolderSnapshotTest : public ::testing::TestWithParam<Change> {
  protected:
    void SetUp() override {
        // A parameterised test's name contains a slash, as in
        // "RestoreGivesTheSnapshotBack/Appended", which would make a nested folder; it is replaced
        // by an underscore.
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : test)
            if (c == '/') c = '_';
        root = fs::path(::testing::TempDir()) / ("snapshot_" + test + "_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "cache" / "deep");
        // The length is given because the text has a zero byte inside: 15 characters, the zero,
        // then 5 more make 21. Without it the string would end at the zero.
        Write(root / "prefs.sqlite", std::string("SQLite format 3\0pages", 21));
        Write(root / "events.jsonl", "[\"start\"]\n");
        Write(root / "cache" / "deep" / "a.jpg", "jpeg");
        // An empty folder has no file to bring it back, so the snapshot must record folders as
        // well.
        fs::create_directories(root / "empty");
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};

TEST_P(FolderSnapshotTest, RestoreGivesTheSnapshotBack) {
    sim::FolderSnapshot snap;
    std::string why;
    ASSERT_TRUE(snap.Take(root.string(), why)) << why;
    // Read after the snapshot is taken, so a snapshot that altered the folder would not go
    // unnoticed in the change it is compared with.
    const auto before = Tree(root);
    // A handle kept open across the run, as the preferences' store keeps its file.
    const int held = ::open((root / "prefs.sqlite").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);

    GetParam().apply(root);
    ASSERT_TRUE(snap.Restore(root.string(), why)) << why;
    EXPECT_EQ(Tree(root), before);

    // Larger than the 21 bytes of the original, so a tail left over by a longer rewrite would be
    // read and show up.
    char buf[64] = {};
    // Reads through the old handle. Had the restore put a new file under this name, the handle
    // would still show the bytes of the old one.
    const ssize_t n = ::pread(held, buf, sizeof buf, 0);
    ::close(held);
    ASSERT_TRUE(fs::exists(root / "prefs.sqlite"));
    // A failed read returns -1; the maximum makes that an empty string instead of an enormous
    // length.
    EXPECT_EQ(std::string(buf, static_cast<size_t>(std::max<ssize_t>(n, 0))), Read(root / "prefs.sqlite"))
        << "the open handle no longer reads the restored file";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FolderSnapshotTest,
    ::testing::Values(Change{"Nothing", [](const fs::path&) {}},
                      Change{"RewrittenInPlace",
                             [](const fs::path& r) {
                                 const int fd = ::open((r / "prefs.sqlite").c_str(), O_WRONLY);
                                 // Writing 36 bytes from offset 4 makes the file 40 bytes long
                                 // instead of 21, so the restore has to shorten it as well as put
                                 // the old bytes back.
                                 ASSERT_EQ(::pwrite(fd, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", 36, 4), 36);
                                 ::close(fd);
                             }},
                      Change{"Appended",
                             [](const fs::path& r) {
                                 std::ofstream(r / "events.jsonl", std::ios::app) << "more\n";
                             }},
                      Change{"Truncated", [](const fs::path& r) { fs::resize_file(r / "events.jsonl", 0); }},
                      Change{"FilesAdded",
                             [](const fs::path& r) {
                                 // New files appear at the top, in a new nested folder and in a
                                 // folder the snapshot knows; all must go while the known folder
                                 // stays.
                                 Write(r / "prefs.sqlite-journal", "journal");
                                 fs::create_directories(r / "new" / "sub");
                                 Write(r / "new" / "sub" / "x", "x");
                                 Write(r / "cache" / "b.jpg", "b");
                             }},
                      Change{"FilesRemoved",
                             [](const fs::path& r) {
                                 // Here the restore has to create again: a file, a nested folder
                                 // with its file, and the empty folder.
                                 fs::remove(r / "events.jsonl");
                                 fs::remove_all(r / "cache");
                                 fs::remove(r / "empty");
                             }},
                      Change{"FileBecameFolderAndFolderFile",
                             [](const fs::path& r) {
                                 // The names survive but change kind both ways, so the restore
                                 // must clear what stands there before it can put the original
                                 // back.
                                 fs::remove(r / "events.jsonl");
                                 fs::create_directories(r / "events.jsonl" / "inner");
                                 fs::remove_all(r / "cache");
                                 Write(r / "cache", "now a file");
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
