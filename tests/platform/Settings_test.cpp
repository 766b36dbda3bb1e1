/*
 * Tests platform::Settings, a reader and writer of sectioned key=value text. Parse or the path
 * constructor loads the text, typed Read and Write calls query and edit it, and Render or Save
 * turn it back into CRLF text. Section and key names match without case, unknown lines keep their
 * place, and damaged lines load as far as they go. Values must read back unchanged through text
 * and file, whether quoted, padded, in code page 1250 or led by a byte order mark. Any text must
 * reach a fixed point after one render.
 */
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "foundation/ScratchDir.h"

namespace {

using platform::Settings;

// Builds a document from text alone, with no file behind it, so the tests can check parsing and
// rendering in memory.
Settings Parsed(std::string_view text)
{
    Settings s;
    s.Parse(text);
    return s;
}

TEST(Settings, NamesMatchWithoutCaseAndTheFirstSpellingIsKept)
{
    // Mixes CRLF and LF endings; the render below shows that both come out as CRLF.
    Settings s = Parsed("[Options]\r\nEngineMoves=20\r\n[paths]\nRecent1=/tmp/a.txt\n");
    EXPECT_TRUE(s.SectionExists(QStringLiteral("OPTIONS")));
    EXPECT_EQ(s.ReadString(QStringLiteral("options"), QStringLiteral("enginemoves"), QString()), QStringLiteral("20"));
    EXPECT_EQ(s.ReadInteger(QStringLiteral("Options"), QStringLiteral("ENGINEMOVES"), 0), 20);
    // "PATHS" and "recent1" find the existing entry, so the value changes but the spellings
    // "paths" and "Recent1" stay.
    s.WriteString(QStringLiteral("PATHS"), QStringLiteral("recent1"), QStringLiteral("/tmp/b.txt"));
    s.WriteString(QStringLiteral("Paths"), QStringLiteral("Recent2"), QStringLiteral("/tmp/c.txt"));
    // Each section ends with a blank line, and the new key Recent2 goes after the last key of its
    // section.
    EXPECT_EQ(s.Render(), "[Options]\r\nEngineMoves=20\r\n\r\n[paths]\r\nRecent1=/tmp/b.txt\r\nRecent2=/tmp/c.txt\r\n\r\n");
}

TEST(Settings, UnknownLinesOrderAndValuesAreKeptVerbatim)
{
    // Comments, blank lines, an unlisted section, a negative number and a value holding quotes,
    // semicolons and "=" must all come back byte for byte.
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
    // Only the first "=" splits the line, and a semicolon inside a value does not start a comment.
    EXPECT_EQ(s.ReadString(QStringLiteral("Graphics"), QStringLiteral("Path"), QString()),
              QStringLiteral("C:\\gry\\\"słowa\".txt;x=y"));
    // A key present with an empty value gives the empty string, not the fallback "x".
    EXPECT_EQ(s.ReadString(QStringLiteral("Graphics"), QStringLiteral("Empty"), QStringLiteral("x")), QString());
    // Comment lines are not keys, and keys come in file order rather than sorted.
    EXPECT_EQ(s.Keys(QStringLiteral("graphics")),
              (QStringList{QStringLiteral("Zzz"), QStringLiteral("BackgColor"), QStringLiteral("Path"),
                           QStringLiteral("Empty")}));
    EXPECT_EQ(s.Sections(), (QStringList{QStringLiteral("Graphics"), QStringLiteral("Unknown")}));
}

TEST(Settings, DamagedLinesLoadAsFarAsTheyMakeSense)
{
    // Trace: "x=before any section" has no section; "[A" has no closing bracket; "  k = v  " trims
    // to k with v; "=novalue" and "noequals" give no key; "[a]" joins A; "[]" makes a section with
    // an empty name.
    Settings s = Parsed("x=before any section\n[A\n[A]\n  k = v  \n=novalue\nnoequals\n[a]\nk=second\nj=2\n[]\n");
    // A holds k twice, "v" and then "second" after [a], and the read returns the first.
    EXPECT_EQ(s.ReadString(QStringLiteral("A"), QStringLiteral("k"), QString()), QStringLiteral("v"));
    EXPECT_EQ(s.ReadInteger(QStringLiteral("A"), QStringLiteral("j"), 0), 2);
    // Sections lists the merged A once, plus the empty name from "[]".
    EXPECT_EQ(s.Sections(), (QStringList{QStringLiteral("A"), QString()}));
    // Read back, the text is the same document.
    EXPECT_EQ(Parsed(s.Render()).Render(), s.Render());
}

TEST(Settings, TypedReadsFallBackAndWritesAreOneLine)
{
    Settings s = Parsed("[O]\nn=12x\nb=True\nz=0\nt=7\n");
    // "12x" is not a whole number, so the fallback 5 comes back rather than 12.
    EXPECT_EQ(s.ReadInteger(QStringLiteral("O"), QStringLiteral("n"), 5), 5);
    EXPECT_EQ(s.ReadInteger(QStringLiteral("O"), QStringLiteral("missing"), -1), -1);
    EXPECT_TRUE(s.ReadBool(QStringLiteral("O"), QStringLiteral("b"), true));  // not a number: the fallback
    // Any number reads as a bool: 0 is false and 7 is true.
    EXPECT_FALSE(s.ReadBool(QStringLiteral("O"), QStringLiteral("z"), true));
    EXPECT_TRUE(s.ReadBool(QStringLiteral("O"), QStringLiteral("t"), false));
    s.WriteBool(QStringLiteral("O"), QStringLiteral("b"), false);
    s.WriteInteger(QStringLiteral("New"), QStringLiteral("i"), -3);
    // The value holds a line break with a would-be line "Injected=1" after it.
    s.WriteString(QStringLiteral("O"), QStringLiteral("text"), QStringLiteral("a\r\nInjected=1"));
    // When rendered, the break becomes blanks, so the value stays on one line and no key named
    // Injected appears; the next check shows two spaces where CR LF was.
    EXPECT_FALSE(Parsed(s.Render()).ValueExists(QStringLiteral("O"), QStringLiteral("Injected")));
    EXPECT_EQ(Parsed(s.Render()).ReadString(QStringLiteral("O"), QStringLiteral("text"), QString()),
              QStringLiteral("a  Injected=1"));
    // WriteBool stores false as "0", the same form ReadBool accepts.
    EXPECT_EQ(s.ReadString(QStringLiteral("O"), QStringLiteral("b"), QString()), QStringLiteral("0"));
    EXPECT_EQ(s.ReadString(QStringLiteral("new"), QStringLiteral("I"), QString()), QStringLiteral("-3"));
    // Deleting keys and erasing sections also match names without case.
    s.DeleteKey(QStringLiteral("o"), QStringLiteral("N"));
    EXPECT_FALSE(s.ValueExists(QStringLiteral("O"), QStringLiteral("n")));
    s.EraseSection(QStringLiteral("NEW"));
    EXPECT_FALSE(s.SectionExists(QStringLiteral("New")));
}

TEST(Settings, SaveRewritesTheFileWholeAndLoadReadsItBack)
{
    ScratchDir dir;
    const std::string path = dir.File("lexoran.ini");
    // A path with no file behind it loads as an empty document.
    Settings missing(path);
    EXPECT_TRUE(missing.Sections().isEmpty());
    missing.WriteString(QStringLiteral("Paths"), QStringLiteral("Rules"), QStringLiteral("reguły.txt"));
    missing.Save();
    // Save writes the whole text as UTF-8 with CRLF endings.
    EXPECT_EQ(dir.Read("lexoran.ini"), "[Paths]\r\nRules=regu\xC5\x82y.txt\r\n\r\n");
    Settings again(path);
    EXPECT_EQ(again.ReadString(QStringLiteral("paths"), QStringLiteral("rules"), QString()), QStringLiteral("reguły.txt"));
    // No temporary is left next to it.
    int files = 0;
    // Counting every entry shows that Save leaves only the one file in the folder.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

// Whatever a value holds, it reads back as it was written, in memory and
// through the file.
TEST(Settings, EveryValueReadsBackExactly)
{
    // The values cover edge blanks, tabs, quotes, text that looks like a section or comment, "="
    // signs, Polish letters, a byte order mark and a character outside the basic plane.
    const QString values[] = {
        QStringLiteral("moja grupa "),
        QStringLiteral(" moja grupa"),
        QStringLiteral("  "),
        QStringLiteral("\tz tabulatorem\t"),
        QString(),
        QStringLiteral("a=b=c"),
        QStringLiteral("=;[Sekcja]"),
        QStringLiteral("; jak komentarz"),
        QStringLiteral("[Sekcja]"),
        QStringLiteral("\"w cudzysłowie\""),
        QStringLiteral("\" z odstępami \""),
        QStringLiteral("\""),
        QStringLiteral("\"\""),
        QStringLiteral("\"otwarty"),
        QStringLiteral("zamknięty\""),
        QStringLiteral("Zażółć gęślą jaźń ŻÓŁW"),
        QStringLiteral("C:\\Gry\\Lexoran\\słowa.txt"),
        QStringLiteral("\xEF\xBB\xBF"),
        QStringLiteral("\uFEFFz znacznikiem"),
        QStringLiteral("emoji \U0001F600 "),
    };
    ScratchDir dir;
    const std::string path = dir.File("lexoran.ini");
    Settings written(path);
    for (size_t i = 0; i < std::size(values); ++i)
        written.WriteString(QStringLiteral("Games"), QStringLiteral("Value%1").arg(i), values[i]);
    written.Save();
    // There are three readers: the writing document, its rendered text parsed again, and the saved
    // file loaded.
    const Settings fromText = Parsed(written.Render());
    const Settings fromFile(path);
    for (size_t i = 0; i < std::size(values); ++i) {
        const QString key = QStringLiteral("Value%1").arg(i);
        EXPECT_EQ(written.ReadString(QStringLiteral("Games"), key, QStringLiteral("?")), values[i]) << i;
        EXPECT_EQ(fromText.ReadString(QStringLiteral("Games"), key, QStringLiteral("?")), values[i]) << i;
        EXPECT_EQ(fromFile.ReadString(QStringLiteral("games"), key, QStringLiteral("?")), values[i]) << i;
    }
    // Only what needs it is quoted.
    const std::string text = written.Render();
    // Value0 ends in a blank, so it is quoted; unquoted, the trimming on read would drop the
    // blank.
    EXPECT_NE(text.find("Value0=\"moja grupa \"\r\n"), std::string::npos);
    // An "=" inside a value needs no quotes, since only the first one splits the line.
    EXPECT_NE(text.find("Value5=a=b=c\r\n"), std::string::npos);
    EXPECT_NE(text.find("Value4=\r\n"), std::string::npos);
    // Value13 has a quote at its start only, so it is written bare and still reads back whole.
    EXPECT_NE(text.find("Value13=\"otwarty\r\n"), std::string::npos);
}

// Files written by hand: blanks around "=" and quotes around a value.
TEST(Settings, HandWrittenLinesReadAsTheyAreMeant)
{
    // Blanks and tabs around the name, the "=" and the value are trimmed, so "\tForm1Top\t=\t-5 "
    // gives Form1Top with -5.
    const Settings s = Parsed("[Visual]\r\nForm1Left = 2500\r\n\tForm1Top\t=\t-5 \r\n"
                              "[Games]\r\nGroupName = \"moja grupa \"\r\nOther = \"\r\n"
                              "[Other]\r\nRules = reguły.txt  \r\nTiles=\r\n");
    EXPECT_EQ(s.ReadInteger(QStringLiteral("Visual"), QStringLiteral("Form1Left"), 0), 2500);
    EXPECT_EQ(s.ReadInteger(QStringLiteral("Visual"), QStringLiteral("Form1Top"), 0), -5);
    // The quotes are removed and the blank inside them is kept, so quoting is how a hand-written
    // value keeps edge blanks.
    EXPECT_EQ(s.ReadString(QStringLiteral("Games"), QStringLiteral("GroupName"), QString()), QStringLiteral("moja grupa "));
    // A single quote has no partner and stays as the value.
    EXPECT_EQ(s.ReadString(QStringLiteral("Games"), QStringLiteral("Other"), QString()), QStringLiteral("\""));
    // The two trailing blanks after reguły.txt are dropped.
    EXPECT_EQ(s.ReadString(QStringLiteral("Other"), QStringLiteral("Rules"), QString()), QStringLiteral("reguły.txt"));
    EXPECT_EQ(s.ReadString(QStringLiteral("Other"), QStringLiteral("Tiles"), QStringLiteral("x")), QString());
}

// The settings of the program's Windows days are code page 1250; a file
// that is not UTF-8 is read so, and written back as UTF-8.
TEST(Settings, ACodePage1250FileReadsWithItsPolishLetters)
{
    ScratchDir dir;
    // The bytes are not valid UTF-8, so the loader reads them as code page 1250.
    const std::string path = dir.Write("lexoran.ini", "[Games]\r\n"
                                                      "GroupName=Mistrzostwa \xA3odzi \r\n"
                                                      "Letters=\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF \xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF\r\n"
                                                      "[Dicts]\r\nWordList=s\xB3owa.txt\r\n");
    Settings s(path);
    // The blank before CRLF is trimmed away, as for any unquoted value.
    EXPECT_EQ(s.ReadString(QStringLiteral("Games"), QStringLiteral("GroupName"), QString()),
              QStringLiteral("Mistrzostwa Łodzi"));
    EXPECT_EQ(s.ReadString(QStringLiteral("Games"), QStringLiteral("Letters"), QString()),
              QStringLiteral("ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ"));
    EXPECT_EQ(s.ReadString(QStringLiteral("Dicts"), QStringLiteral("WordList"), QString()), QStringLiteral("słowa.txt"));
    s.Save();
    // On save each letter takes its UTF-8 form, the trailing blank is gone, and each section again
    // ends in a blank line.
    EXPECT_EQ(dir.Read("lexoran.ini"), "[Games]\r\nGroupName=Mistrzostwa \xC5\x81odzi\r\n"
                                       "Letters=\xC4\x85\xC4\x87\xC4\x99\xC5\x82\xC5\x84\xC3\xB3\xC5\x9B\xC5\xBA\xC5\xBC "
                                       "\xC4\x84\xC4\x86\xC4\x98\xC5\x81\xC5\x83\xC3\x93\xC5\x9A\xC5\xB9\xC5\xBB\r\n\r\n"
                                       "[Dicts]\r\nWordList=s\xC5\x82owa.txt\r\n\r\n");
    // Written back, it is read as UTF-8 with the same letters.
    const Settings again(path);
    // The rewritten file is valid UTF-8, so it now loads as UTF-8 and gives the same name.
    EXPECT_EQ(again.ReadString(QStringLiteral("Dicts"), QStringLiteral("WordList"), QString()),
              QStringLiteral("słowa.txt"));
}

TEST(Settings, AByteOrderMarkBeforeTheFirstSectionIsPassedOver)
{
    // The byte order mark is dropped while reading, so the first section name does not carry it.
    const Settings s = Parsed("\xEF\xBB\xBF[Dicts]\r\nWordList=s\xC5\x82owa.txt\r\n");
    EXPECT_EQ(s.Sections(), QStringList{QStringLiteral("Dicts")});
    EXPECT_EQ(s.ReadString(QStringLiteral("Dicts"), QStringLiteral("WordList"), QString()), QStringLiteral("słowa.txt"));
    // Render does not write the mark back.
    EXPECT_EQ(s.Render(), "[Dicts]\r\nWordList=s\xC5\x82owa.txt\r\n\r\n");
}

// Any bytes load, and a loaded document written and read again is the same.
TEST(Settings, RandomTextsRenderToAFixedPoint)
{
    // A fixed seed makes the 2000 texts the same on every run, so any failure repeats.
    std::mt19937 rng(16);
    // sizeof counts the literal's closing null, so subtracting one still leaves the embedded "\0"
    // in the pool; the texts can hold null bytes.
    const char alphabet[] = "[]=\r\n \tab;AB\xC5\x82\0";
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int n = static_cast<int>(rng() % 60);
        for (int i = 0; i < n; ++i)
            text += alphabet[rng() % (sizeof alphabet - 1)];
        // One render may change the text; the check is that a second parse and render change
        // nothing.
        const std::string once = Parsed(text).Render();
        ASSERT_EQ(Parsed(once).Render(), once) << text;
    }
}

} // namespace
