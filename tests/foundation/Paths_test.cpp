/*
 * Tests the io path helpers against tables of inputs and expected results: making paths absolute
 * and normalized, telling whether a path already is, checking for files and folders, creating
 * nested folders, wildcard matching and listing a folder through FileSet. Tests that touch the
 * disk use InScratchDir. Its SetUp makes a fresh ScratchDir the current directory and reads cwd
 * back through io::GetCurrentDir. Relative inputs and expected results therefore both refer to
 * that one folder, spelled the way the helpers see it.
 */
#include "foundation/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// Runs a test inside a scratch folder as the current directory.
struct InScratchDir : ::testing::Test {
    ScratchDir dir;
    fs::path previous = fs::current_path();
    std::string cwd;

    void SetUp() override
    {
        fs::current_path(dir.path());
        cwd = io::GetCurrentDir();
    }
    // TearDown runs before the fixture's members are destroyed, so ScratchDir deletes a folder
    // that is no longer current. previous was captured when the fixture was built, before SetUp
    // moved.
    void TearDown() override { fs::current_path(previous); }
};

TEST_F(InScratchDir, MakeAbsolutePathTable)
{
    std::string parent = fs::path(cwd).parent_path().string();
    // Backslashes act as separators, "." and empty segments drop out, and ".." removes one segment
    // but never climbs past the root. No trailing slash is kept, so "" and "./" both give cwd
    // itself.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"games", cwd + "/games"},
        {"../x", parent + "/x"},
        {"..\\x", parent + "/x"},
        {"sub\\dir\\f.ind", cwd + "/sub/dir/f.ind"},
        {"/q/./r", "/q/r"},
        {"/a/../b", "/b"},
        {"/a", "/a"},
        {"/a//b", "/a//b"}, // already absolute: unchanged
        {"/a/b/..", "/a"},
        {"/..", "/"},
        {"/../../x", "/x"}, // never above the root
        {"/", "/"},
        {"./", cwd},
        {"", cwd},
        {"a//b/", cwd + "/a/b"},
        {"\\q\\.\\r", "/q/r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(io::MakeAbsolutePath(c.in), c.out) << c.in;
}

// Every generated path starts with '/', because each segment is preceded by one. Those that
// IsAbsolutePath accepts are skipped, so the rest carry a ".", ".." or empty segment and must
// match lexically_normal. For example, the parts a, ., b and the empty one give "/a/./b/", which
// normalizes to "/a/b/" and is trimmed to "/a/b".
TEST(Paths, MakeAbsolutePathAgreesWithLexicalNormalOnDottedPaths)
{
    const char* parts[] = {"a", "b", "cc", ".", "..", ""};
    std::mt19937 gen(7);
    for (int i = 0; i < 2000; ++i) {
        std::string path;
        int n = 1 + static_cast<int>(gen() % 6);
        for (int j = 0; j < n; ++j)
            path += std::string("/") + parts[gen() % 6];
        if (io::IsAbsolutePath(path))
            continue;
        std::string expected = fs::path(path).lexically_normal().string();
        while (expected.size() > 1 && expected.back() == '/')
            expected.pop_back();
        EXPECT_EQ(io::MakeAbsolutePath(path), expected) << path;
    }
}

// Absolute here means rooted with no "." or ".." segment. Dotted paths are refused, while names
// that merely begin with dots, such as ".hidden" or "..b", are accepted.
TEST(Paths, AbsoluteTest)
{
    struct Case {
        const char* path;
        bool absolute;
    } cases[] = {{"/a", true}, {"/a/b.txt", true}, {"/", true}, {"a", false}, {"", false}, {"/a/./b", false},
        {"/a/../b", false}, {"/a/..", false}, {"/a/.hidden", true}, {"/a/..b", true}};
    for (const Case& c : cases)
        EXPECT_EQ(io::IsAbsolutePath(c.path), c.absolute) << c.path;
}

TEST_F(InScratchDir, ExistenceTests)
{
    dir.Write("f.txt", "x");
    fs::create_directory(dir.path() / "d");
    EXPECT_TRUE(io::FileExists("f.txt"));
    EXPECT_FALSE(io::FileExists("d"));
    EXPECT_FALSE(io::FileExists("none"));
    EXPECT_TRUE(io::DirExists("d"));
    EXPECT_TRUE(io::DirExists(cwd));
    EXPECT_FALSE(io::DirExists("f.txt"));
    EXPECT_FALSE(io::DirExists("none"));
}

TEST_F(InScratchDir, ForceDirectoriesCreatesEveryMissingLevel)
{
    EXPECT_TRUE(io::ForceDirectories("a/b/c"));
    EXPECT_TRUE(io::DirExists(cwd + "/a/b/c"));
    EXPECT_TRUE(io::ForceDirectories("a\\b\\d"));
    EXPECT_TRUE(io::DirExists("a/b/d"));
    EXPECT_TRUE(io::ForceDirectories(cwd + "/a/b")); // already there
    dir.Write("file", "x");
    // A regular file in the way makes creation fail, and nothing is made beneath it.
    EXPECT_FALSE(io::ForceDirectories("file/sub"));
    EXPECT_FALSE(io::DirExists("file/sub"));
}

// Matching is case-sensitive, '*' takes any run of characters including none, and an empty mask
// matches nothing. "*.*" still accepts a name without any dot.
TEST(Paths, WildcardTable)
{
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    } cases[] = {
        {"group.ind", "*.ind", true},
        {"group.ind.bak", "*.ind", false},
        {".ind", "*.ind", true},
        {"group.IND", "*.ind", false},
        {"a", "*", true},
        {"", "*", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"aąc", "a?c", true}, // "?" takes a whole UTF-8 letter
        {"abcbc", "*bc", true},
        {"abcbd", "*bc", false},
        {"mississippi", "m*iss*pi", true},
        {"noext", "*.*", true},
        {"x", "", false},
        {"abc", "abc", true},
        {"abc", "ab", false},
        {"ab", "abc", false},
        {"a*b", "a*b", true},
        {"abc", "**c", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(io::WildcardMatch(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

TEST_F(InScratchDir, FileSetListsMatchingFilesAndFolders)
{
    fs::create_directory(dir.path() / "games");
    dir.Write("games/b.ind", "");
    dir.Write("games/a.ind", "");
    dir.Write("games/a.log", "");
    dir.Write("games/zażółć.ind", "");
    fs::create_directory(dir.path() / "games" / "old.ind");
    fs::create_directory(dir.path() / "games" / "sub");

    // Construction scans at once. The folder part becomes an absolute directory and the rest
    // becomes the mask. Matching files and folders go into separate lists in name order, even
    // though b.ind was written before a.ind. Scan replaces both lists, and a missing folder yields
    // empty lists rather than an error.
    io::FileSet set("games/*.ind");
    EXPECT_EQ(set.directory, cwd + "/games");
    EXPECT_EQ(set.mask, "*.ind");
    EXPECT_EQ(set.files, (std::vector<std::string>{"a.ind", "b.ind", "zażółć.ind"}));
    EXPECT_EQ(set.subdirs, (std::vector<std::string>{"old.ind"}));

    set.Scan("games\\*");
    EXPECT_EQ(set.files.size(), 4u);
    EXPECT_EQ(set.subdirs, (std::vector<std::string>{"old.ind", "sub"}));

    io::FileSet here("*.ind");
    EXPECT_EQ(here.directory, cwd);
    EXPECT_TRUE(here.files.empty());
    EXPECT_TRUE(here.subdirs.empty());

    io::FileSet missing("nowhere/*");
    EXPECT_TRUE(missing.files.empty());
}

} // namespace
