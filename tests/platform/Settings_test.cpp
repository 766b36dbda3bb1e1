#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "foundation/ScratchDir.h"

namespace {

using platform::Settings;

Settings Parsed(std::string_view text)
{
    Settings s;
    s.Parse(text);
    return s;
}

TEST(Settings, NamesMatchWithoutCaseAndTheFirstSpellingIsKept)
{
    Settings s = Parsed("[Options]\r\nEngineMoves=20\r\n[paths]\nRecent1=/tmp/a.txt\n");
    EXPECT_TRUE(s.SectionExists(QStringLiteral("OPTIONS")));
    EXPECT_EQ(s.ReadString(QStringLiteral("options"), QStringLiteral("enginemoves"), QString()), QStringLiteral("20"));
    EXPECT_EQ(s.ReadInteger(QStringLiteral("Options"), QStringLiteral("ENGINEMOVES"), 0), 20);
    s.WriteString(QStringLiteral("PATHS"), QStringLiteral("recent1"), QStringLiteral("/tmp/b.txt"));
    s.WriteString(QStringLiteral("Paths"), QStringLiteral("Recent2"), QStringLiteral("/tmp/c.txt"));
    EXPECT_EQ(s.Render(), "[Options]\r\nEngineMoves=20\r\n\r\n[paths]\r\nRecent1=/tmp/b.txt\r\nRecent2=/tmp/c.txt\r\n\r\n");
}

TEST(Settings, UnknownLinesOrderAndValuesAreKeptVerbatim)
{
    const std::string text =
        "; written by hand\r\n"
        "[Graphics]\r\n"
        "Zzz=keep me\r\n"
        "BackgColor=-2147483633\r\n"
        "; a comment line\r\n"
        "Path=C:\\gry\\\"słowa\".txt;x=y\r\n"
        "Empty=\r\n"
        "\r\n"
        "[Unknown]\r\n"
        "a=1\r\n"
        "\r\n";
    Settings s = Parsed(text);
    EXPECT_EQ(s.Render(), text);
    EXPECT_EQ(s.ReadString(QStringLiteral("Graphics"), QStringLiteral("Path"), QString()),
              QStringLiteral("C:\\gry\\\"słowa\".txt;x=y"));
    EXPECT_EQ(s.ReadString(QStringLiteral("Graphics"), QStringLiteral("Empty"), QStringLiteral("x")), QString());
    EXPECT_EQ(s.Keys(QStringLiteral("graphics")),
              (QStringList{QStringLiteral("Zzz"), QStringLiteral("BackgColor"), QStringLiteral("Path"),
                           QStringLiteral("Empty")}));
    EXPECT_EQ(s.Sections(), (QStringList{QStringLiteral("Graphics"), QStringLiteral("Unknown")}));
}

TEST(Settings, DamagedLinesLoadAsFarAsTheyMakeSense)
{
    Settings s = Parsed("x=before any section\n[A\n[A]\n  k = v  \n=novalue\nnoequals\n[a]\nk=second\nj=2\n[]\n");
    EXPECT_EQ(s.ReadString(QStringLiteral("A"), QStringLiteral("k"), QString()), QStringLiteral(" v"));
    EXPECT_EQ(s.ReadInteger(QStringLiteral("A"), QStringLiteral("j"), 0), 2);
    EXPECT_EQ(s.Sections(), (QStringList{QStringLiteral("A"), QString()}));
    // Read back, the text is the same document.
    EXPECT_EQ(Parsed(s.Render()).Render(), s.Render());
}

TEST(Settings, TypedReadsFallBackAndWritesAreOneLine)
{
    Settings s = Parsed("[O]\nn=12x\nb=True\nz=0\nt=7\n");
    EXPECT_EQ(s.ReadInteger(QStringLiteral("O"), QStringLiteral("n"), 5), 5);
    EXPECT_EQ(s.ReadInteger(QStringLiteral("O"), QStringLiteral("missing"), -1), -1);
    EXPECT_TRUE(s.ReadBool(QStringLiteral("O"), QStringLiteral("b"), true));  // not a number: the fallback
    EXPECT_FALSE(s.ReadBool(QStringLiteral("O"), QStringLiteral("z"), true));
    EXPECT_TRUE(s.ReadBool(QStringLiteral("O"), QStringLiteral("t"), false));
    s.WriteBool(QStringLiteral("O"), QStringLiteral("b"), false);
    s.WriteInteger(QStringLiteral("New"), QStringLiteral("i"), -3);
    s.WriteString(QStringLiteral("O"), QStringLiteral("text"), QStringLiteral("a\r\nInjected=1"));
    EXPECT_FALSE(Parsed(s.Render()).ValueExists(QStringLiteral("O"), QStringLiteral("Injected")));
    EXPECT_EQ(Parsed(s.Render()).ReadString(QStringLiteral("O"), QStringLiteral("text"), QString()),
              QStringLiteral("a  Injected=1"));
    EXPECT_EQ(s.ReadString(QStringLiteral("O"), QStringLiteral("b"), QString()), QStringLiteral("0"));
    EXPECT_EQ(s.ReadString(QStringLiteral("new"), QStringLiteral("I"), QString()), QStringLiteral("-3"));
    s.DeleteKey(QStringLiteral("o"), QStringLiteral("N"));
    EXPECT_FALSE(s.ValueExists(QStringLiteral("O"), QStringLiteral("n")));
    s.EraseSection(QStringLiteral("NEW"));
    EXPECT_FALSE(s.SectionExists(QStringLiteral("New")));
}

TEST(Settings, SaveRewritesTheFileWholeAndLoadReadsItBack)
{
    ScratchDir dir;
    const std::string path = dir.File("lexoran.ini");
    Settings missing(path);
    EXPECT_TRUE(missing.Sections().isEmpty());
    missing.WriteString(QStringLiteral("Paths"), QStringLiteral("Rules"), QStringLiteral("reguły.txt"));
    missing.Save();
    EXPECT_EQ(dir.Read("lexoran.ini"), "[Paths]\r\nRules=regu\xC5\x82y.txt\r\n\r\n");
    Settings again(path);
    EXPECT_EQ(again.ReadString(QStringLiteral("paths"), QStringLiteral("rules"), QString()), QStringLiteral("reguły.txt"));
    // No temporary is left next to it.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

// Any bytes load, and a loaded document written and read again is the same.
TEST(Settings, RandomTextsRenderToAFixedPoint)
{
    std::mt19937 rng(16);
    const char alphabet[] = "[]=\r\n \tab;AB\xC5\x82\0";
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int n = static_cast<int>(rng() % 60);
        for (int i = 0; i < n; ++i)
            text += alphabet[rng() % (sizeof alphabet - 1)];
        const std::string once = Parsed(text).Render();
        ASSERT_EQ(Parsed(once).Render(), once) << text;
    }
}

} // namespace
