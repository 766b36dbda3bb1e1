// Group names on disk: a group's files are named in UTF-8, as every path,
// whatever letters its name has; the groups an older version named in code
// page 1250 bytes still list, open and take new games.
#include "repository/Gamesrep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

#include "foundation/ScratchDir.h"
#include "repository/RepoTestSupport.h"

namespace {

using lxtest::Failure;
using lxtest::M;
using lxtest::S;

const char* const GroupFiles[] = {".log", ".ind", ".sav", ".ana"};

class GroupNames : public ::testing::Test {
protected:
    mn::mstring Dir() const { return M(dir_.path().string()); }
    bool OnDisk(const std::string& bytes) const { return std::filesystem::exists(dir_.path() / bytes); }

    // Creates the group and stores one game (with no record) in it.
    void Make(const mn::mstring& group, int pid)
    {
        gm::Explorer::CreateGroup(group, Dir());
        gm::Explorer e;
        e.Open(group, Dir());
        e.AddLogin(M("ala"));
        e.AddLogin(M("ola"));
        gm::StrHeader h;
        h.pid = pid;
        h.player1 = 0;
        h.player2 = 1;
        EXPECT_EQ(e.AddGames(0, {h}, {}), 1);
        e.Save();
    }

    // The group's files renamed to the code page 1250 bytes of its name,
    // as an older version named them.
    void NameAsOlderVersion(const std::string& utf8, const std::string& cp1250)
    {
        for (const char* extension : GroupFiles)
            std::filesystem::rename(dir_.path() / (utf8 + extension), dir_.path() / (cp1250 + extension));
    }

    std::vector<std::string> Listed() const
    {
        std::vector<std::string> names;
        for (const mn::mstring& group : gm::Explorer::ListGroups(Dir()))
            names.push_back(S(group));
        return names;
    }

    ScratchDir dir_;
};

// A name in program text, with the bytes its files have on disk.
struct Name {
    const char* what;
    std::string cp1250;
    std::string utf8;
};

const Name Names[] = {
    {"plain", "anna", "anna"},
    {"Polish letters", "pr\xF3" "ba", "pr\xC3\xB3" "ba"},
    {"all nine", "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF \xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF",
     "\xC4\x85\xC4\x87\xC4\x99\xC5\x82\xC5\x84\xC3\xB3\xC5\x9B\xC5\xBA\xC5\xBC "
     "\xC4\x84\xC4\x86\xC4\x98\xC5\x81\xC5\x83\xC3\x93\xC5\x9A\xC5\xB9\xC5\xBB"},
    {"blanks and signs", "zwyk\xB3" "a grupa (2)", "zwyk\xC5\x82" "a grupa (2)"},
};

TEST_F(GroupNames, FilesAreNamedInUtf8AndListAsTheNameGiven)
{
    int pid = 1;
    for (const Name& n : Names) {
        Make(M(n.cp1250), pid++);
        for (const char* extension : GroupFiles) {
            EXPECT_TRUE(OnDisk(n.utf8 + extension)) << n.what << extension;
            if (n.utf8 != n.cp1250) {
                EXPECT_FALSE(OnDisk(n.cp1250 + extension)) << n.what << extension;
            }
        }
        EXPECT_TRUE(gm::Explorer::GroupExists(M(n.cp1250), Dir())) << n.what;
        gm::Explorer e;
        e.Open(M(n.cp1250), Dir());
        EXPECT_EQ(e.HeaderCount(), 1u) << n.what;
    }
    std::vector<std::string> expected;
    for (const Name& n : Names)
        expected.push_back(n.cp1250);
    std::vector<std::string> listed = Listed();
    std::sort(expected.begin(), expected.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
}

TEST_F(GroupNames, AGroupAnOlderVersionNamedInCodePage1250StillOpens)
{
    int pid = 1;
    for (const Name& n : Names) {
        if (n.utf8 == n.cp1250)
            continue;
        Make(M(n.cp1250), pid++);
        NameAsOlderVersion(n.utf8, n.cp1250);
    }
    // Names that are no UTF-8 of code page 1250 text are taken byte for
    // byte; bytes that code page 1250 leaves undefined cannot be a group.
    const std::string notLatin = "\xE6\x97\xA5";  // a UTF-8 letter beyond code page 1250
    Make(M("x"), 90);
    NameAsOlderVersion("x", notLatin);
    for (const char* extension : GroupFiles)
        dir_.Write(std::string("undefined\x81") + extension, "");
    dir_.Write(".ind", "");

    std::vector<std::string> expected = {notLatin};
    for (const Name& n : Names)
        if (n.utf8 != n.cp1250)
            expected.push_back(n.cp1250);
    std::vector<std::string> listed = Listed();
    std::sort(expected.begin(), expected.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);

    for (const std::string& group : expected) {
        ASSERT_TRUE(gm::Explorer::GroupExists(M(group), Dir())) << group;
        // Creating it again adds no file: the older files are its files.
        gm::Explorer::CreateGroup(M(group), Dir());
        gm::Explorer e;
        ASSERT_EQ(Failure([&] { e.Open(M(group), Dir()); }), "") << group;
        EXPECT_EQ(e.HeaderCount(), 1u) << group;
        gm::StrHeader h;
        h.pid = 1000;
        h.player1 = 0;
        h.player2 = 1;
        e.AddGames(0, {h}, {});
        e.Save();
        gm::Explorer again;
        again.Open(M(group), Dir());
        EXPECT_EQ(again.HeaderCount(), 2u) << group;
    }
    // No file under another name came up next to the older ones.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, expected.size() * 4 + 4 + 1 + 3);  // the groups, "undefined", ".ind", the shared maps
}

}  // namespace
