/*
 * Tests the ini reader and writer by writing text to real files in a scratch directory, loading
 * it, and then checking the parsed sections, options and comments, the exact saved bytes, or the
 * text of each parse error. The fixture's helpers give each test its own directory and do the file
 * round trip. Tests without the fixture build sections and values in memory and check lookups,
 * value conversion and name checks.
 */
#include "foundation/Inifile.h"

#include <gtest/gtest.h>

#include <string>

#include "MstringText.h"
#include "ScratchDir.h"

namespace {

using lxtest::S;
using mn::mstring;
using mn::ini::file;

// Each test gets a fresh ScratchDir, so file names such as in.ini can be reused across tests
// without clashing.
struct IniFixture : ::testing::Test {
    ScratchDir dir;

    // Exceptions from Load pass straight to the test; use LoadError when a parse failure is
    // expected.
    file LoadText(const std::string& text)
    {
        file doc;
        doc.Load(dir.Write("in.ini", text).c_str());
        return doc;
    }
    // The saved file is read back as raw bytes, so CR LF endings and blank lines are compared
    // exactly.
    std::string SaveText(const file& doc)
    {
        doc.Save(dir.File("out.ini").c_str());
        return dir.Read("out.ini");
    }
    // The message of the invalidformat that loading text throws ("" when none).
    std::string LoadError(const std::string& text)
    {
        file doc;
        try {
            doc.Load(dir.Write("bad.ini", text).c_str());
        } catch (const mn::ini::ex::invalidformat& e) {
            return S(e.msg());
        }
        // Reaching here means Load accepted the text; other exception types still propagate and
        // fail the test.
        return "";
    }
};

TEST_F(IniFixture, LoadTrimsLineAndValueAndSavesWithCrLf)
{
    // The line "x = 1 " yields key "x" and value "1": both the line and the value are trimmed.
    file doc = LoadText("[A]\nx = 1 \ny=2\n");
    ASSERT_EQ(doc.sections.size(), 1u);
    const mn::ini::section& a = doc.sections.Get("A");
    ASSERT_EQ(a.options.size(), 2u);
    EXPECT_EQ(S(a.options.Get("x").value.text()), "1");
    EXPECT_EQ(S(a.options.Get("y").value.text()), "2");
    EXPECT_EQ(a.Get<long>("x"), 1);
    // The document was loaded from plain lines: the section keeps no comments.
    EXPECT_EQ(SaveText(doc), "\r\n[A]\r\nx=1\r\ny=2\r\n\r\n");
}

TEST_F(IniFixture, ReadsCrLfAndLfAlike)
{
    file lf = LoadText("[S]\nk=v w\n");
    file crlf = LoadText("[S]\r\nk=v w\r\n");
    EXPECT_EQ(SaveText(lf), SaveText(crlf));
    EXPECT_EQ(S(crlf.sections.Get("S").options.Get("k").value.text()), "v w");
}

// Keys are checked with the same rule as IsValidName. "  x y = 2" loses its leading spaces but
// keeps the inner one, so the key "x y" is rejected. "=1" gives an empty key, so its message ends
// right after the colon.
TEST_F(IniFixture, EveryParseErrorHasItsText)
{
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"x=1\n", "Value not contained in any section"},
        {"[A\n", "Closing ']' not found in section name"},
        {"[A]\n[B]\n[A]\n", "Duplicated section: [A]"},
        {"[A]\na-b=1\n", "Section name contains illegal characters: a-b"},
        {"[A]\n=1\n", "Section name contains illegal characters: "},
        {"[A]\nhello\n", "Invalid line: hello"},
        {"hello\n", "Invalid line: hello"},
        {"[A]\n  x y = 2\n", "Section name contains illegal characters: x y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadError(c.text), c.message) << c.text;
}

// The failure on "oops" comes after [B] was added, so Load is not all-or-nothing and keeps both
// sections.
TEST_F(IniFixture, ErrorLeavesWhatWasReadSoFar)
{
    file doc;
    EXPECT_THROW(doc.Load(dir.Write("p.ini", "[A]\nx=1\n[B]\noops\n").c_str()), mn::ini::ex::invalidformat);
    EXPECT_EQ(doc.sections.size(), 2u);
    EXPECT_TRUE(doc.sections.Get("A").options.contains("x"));
}

// Unlike keys, section names are neither trimmed nor checked: a name with spaces, an empty name
// and one holding '=' are all stored as written.
TEST_F(IniFixture, SectionNamesAreTakenAsWritten)
{
    file doc = LoadText("[ A ]\n[]\n[a=b]\n");
    ASSERT_EQ(doc.sections.size(), 3u);
    EXPECT_TRUE(doc.sections.contains(" A "));
    EXPECT_TRUE(doc.sections.contains(""));
    EXPECT_TRUE(doc.sections.contains("a=b"));
    EXPECT_FALSE(doc.sections.contains("A"));
}

// The second x=2 overwrites the value but does not move x, so it still comes before y.
TEST_F(IniFixture, RepeatedKeyKeepsOneOptionWithTheLaterValue)
{
    file doc = LoadText("[A]\nx=1\ny=5\nx=2\n");
    const auto& opts = doc.sections.Get("A").options;
    ASSERT_EQ(opts.size(), 2u);
    EXPECT_EQ(opts.Get("x").Get<long>(), 2);
    EXPECT_EQ(opts.begin()->name, "x"); // keeps its first place
}

// Comments and blank lines pile up until the next section or option takes them. Lines before the
// first section go to [A] rather than to the file, a blank line becomes an empty comment, and the
// trailing comment is dropped. On save each comment gets a "# " prefix, so "#head" becomes "#
// #head".
TEST_F(IniFixture, CommentsTravelWithTheFollowingItem)
{
    file doc = LoadText("#head\n"
                        "\n"
                        "# about A\n"
                        "[A]\n"
                        "#about x\n"
                        "x=1\n"
                        "# lost at the end\n");
    EXPECT_EQ(doc.comments.size(), 0u);
    const auto& a = doc.sections.Get("A");
    ASSERT_EQ(a.comments.size(), 3u);
    EXPECT_EQ(S(a.comments[0]), "#head");
    EXPECT_EQ(S(a.comments[1]), "");
    EXPECT_EQ(S(a.comments[2]), "# about A");
    ASSERT_EQ(a.options.Get("x").comments.size(), 1u);
    EXPECT_EQ(SaveText(doc),
        "\r\n"
        "# #head\r\n"
        "# \r\n"
        "# # about A\r\n"
        "[A]\r\n"
        "# #about x\r\n"
        "x=1\r\n"
        "\r\n");
}

// Trace: #c1 attaches to the first x. At x=2 the option takes #c2, and its earlier #c1 moves to y.
TEST_F(IniFixture, RepeatedKeyHandsItsEarlierCommentsToTheNextItem)
{
    file doc = LoadText("[A]\n#c1\nx=1\n#c2\nx=2\ny=3\n");
    const auto& opts = doc.sections.Get("A").options;
    ASSERT_EQ(opts.Get("x").comments.size(), 1u);
    EXPECT_EQ(S(opts.Get("x").comments[0]), "#c2");
    ASSERT_EQ(opts.Get("y").comments.size(), 1u);
    EXPECT_EQ(S(opts.Get("y").comments[0]), "#c1");
}

// File comments come first, followed by a blank line. Booleans save as 1 and 0, an option with no
// value saves as "Empty=", and the same key may appear in two sections.
TEST_F(IniFixture, BuiltDocumentSavesByteExactAndLoadsBack)
{
    file doc;
    doc.comments.push_back("Rules file");
    mn::ini::section& general = doc.AddSection("General");
    general.comments.push_back("board");
    general.AddOption("Size").SetValue(15L);
    general.AddOption("Name").SetValue("Scrabble PL");
    mn::ini::section& flags = doc.AddSection("Flags");
    flags.AddOption("Open").SetValue(true);
    flags.AddOption("Closed").SetValue(false);
    flags.AddOption("Size").value.Set(mstring("x"));
    general.AddOption("Empty"); // reference to General still valid after adding Flags

    const std::string expected = "# Rules file\r\n"
                                 "\r\n"
                                 "# board\r\n"
                                 "[General]\r\n"
                                 "Size=15\r\n"
                                 "Name=Scrabble PL\r\n"
                                 "Empty=\r\n"
                                 "\r\n"
                                 "[Flags]\r\n"
                                 "Open=1\r\n"
                                 "Closed=0\r\n"
                                 "Size=x\r\n"
                                 "\r\n";
    EXPECT_EQ(SaveText(doc), expected);

    file back = LoadText(expected);
    EXPECT_EQ(back.sections.size(), 2u);
    EXPECT_EQ(back.sections.Get("General").Get<long>("Size"), 15);
    EXPECT_EQ(S(back.sections.Get("General").Get<mstring>("Name")), "Scrabble PL");
    EXPECT_TRUE(back.sections.Get("Flags").Get<bool>("Open"));
    EXPECT_FALSE(back.sections.Get("Flags").Get<bool>("Closed"));
    EXPECT_EQ(S(back.sections.Get("General").Get<mstring>("Empty")), "");
}

// A second Load replaces the earlier content instead of merging, so only B remains.
TEST_F(IniFixture, LoadEmptiesTheDocumentFirst)
{
    file doc = LoadText("[A]\nx=1\n");
    doc.Load(dir.Write("second.ini", "[B]\n").c_str());
    EXPECT_EQ(doc.sections.size(), 1u);
    EXPECT_TRUE(doc.sections.contains("B"));
}

// TryGet returns null for a missing key, while Get and section Get throw notfound_ex naming the
// key. operator[] creates the item, and AddOption returns the existing option for a known name.
TEST(IniList, LookupOfMissingItems)
{
    mn::ini::section sec;
    sec.AddOption("a").SetValue(7L);
    EXPECT_EQ(sec.options.TryGet("k"), nullptr);
    EXPECT_NE(sec.options.TryGet("a"), nullptr);
    try {
        sec.options.Get("k");
        FAIL() << "no exception";
    } catch (const mn::notfound_ex& e) {
        EXPECT_EQ(S(e.msg()), "Item not found ('k')");
    }
    try {
        sec.Get<long>("missing");
        FAIL() << "no exception";
    } catch (const mn::notfound_ex& e) {
        EXPECT_EQ(S(e.msg()), "Item not found ('missing')");
    }
    EXPECT_EQ(sec.options["b"].value.text(), ""); // operator[] appends
    EXPECT_EQ(sec.options.size(), 2u);
    EXPECT_EQ(&sec.AddOption("a"), sec.options.TryGet("a")); // no duplicate
}

// TryGet reports success and fills the int. Set(long) stores the decimal text, which Get<long>
// reads back.
TEST(IniValue, TryGetIntWritesTheNumber)
{
    mn::ini::strvalue v;
    v.Set("42");
    int out = -1;
    EXPECT_TRUE(v.TryGet(out));
    EXPECT_EQ(out, 42);
    v.Set(-7L);
    EXPECT_EQ(S(v.text()), "-7");
    EXPECT_EQ(v.Get<long>(), -7);
}

// Valid names are non-empty and use only ASCII letters, digits and underscore, so a non-ASCII
// letter fails.
TEST(IniNames, ValidKeyCharacters)
{
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {{"abc", true}, {"A_z09", true}, {"_", true}, {"", false}, {"a b", false}, {"a-b", false},
        {"x.y", false}, {"ą", false}, {"[a]", false}, {"Zz9", true}};
    for (const Case& c : cases)
        EXPECT_EQ(mn::ini::IsValidName(c.text), c.valid) << c.text;
}

// A missing file raises io_mexception, not invalidformat, so LoadError would not catch it.
TEST_F(IniFixture, MissingFileIsAFileError)
{
    file doc;
    EXPECT_THROW(doc.Load(dir.File("none.ini").c_str()), mn::io_mexception);
}

} // namespace
