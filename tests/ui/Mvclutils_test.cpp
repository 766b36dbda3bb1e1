/*
 * Tests three helpers: a combo box's most-recently-used list, a logger that gathers written text
 * into lines, and a string splitter. In the list tests, MruFixture stands for typing: it sets the
 * combo's edit text and then calls Add, the same order a dialog would use when an entry is
 * confirmed. Settings are parsed from literal text and rendered back, so whole files can be
 * compared. The logger test writes to a string list, a list widget and a plain text edit.
 */
#include "ui/Mvclutils.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>

#include "platform/Error.h"
#include "platform/Settings.h"
#include "platform/WindowTest.h"

namespace {

// Copies every item text in box order, so a whole list can be compared in one assertion.
QStringList Items(const QComboBox& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

struct MruFixture : ::testing::Test, WithTestApp {
    MruFixture() { box.setEditable(true); }
    QComboBox box;

    // Add reads the edit text set just before, so the two calls must stay in this order.
    void Type(const QString& text, ComboBoxMRUList& list)
    {
        box.setEditText(text);
        list.Add();
    }
};

TEST_F(MruFixture, FullListDropsTheOldestForANewText)
{
    ComboBoxMRUList list(&box, 10);
    // Counting down adds gra10 at index 0 through gra1 at index 9.
    for (int i = 10; i >= 1; --i)
        box.addItem(QStringLiteral("gra%1").arg(i));
    // Adding nowa to a list already at its limit of 10 puts nowa first and drops gra1, the last
    // entry. That leaves gra2 at index 9.
    Type(QStringLiteral("nowa"), list);
    ASSERT_EQ(box.count(), 10);
    EXPECT_EQ(box.itemText(0), QStringLiteral("nowa"));
    EXPECT_EQ(box.itemText(9), QStringLiteral("gra2"));
    EXPECT_EQ(box.currentIndex(), 0);
}

TEST_F(MruFixture, KnownTextMovesUpTrimmedNewTextKeepsItsSpaces)
{
    ComboBoxMRUList list(&box, 10);
    box.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("Słowa.txt"),
                  QStringLiteral("e")});
    // The typed text matches Słowa.txt even though case and surrounding spaces differ. The entry
    // moves to the top and takes the trimmed typed spelling, and the others keep their order.
    Type(QStringLiteral("  SŁOWA.TXT "), list);
    EXPECT_EQ(Items(box), (QStringList{QStringLiteral("SŁOWA.TXT"), QStringLiteral("a"), QStringLiteral("b"),
                                       QStringLiteral("c"), QStringLiteral("e")}));
    EXPECT_EQ(box.currentIndex(), 0);
    // The first entry again: nothing changes.
    Type(QStringLiteral("słowa.txt"), list);
    EXPECT_EQ(box.itemText(0), QStringLiteral("SŁOWA.TXT"));
    EXPECT_EQ(box.count(), 5);
    // A new text is stored with its spaces untouched; only matching trims.
    Type(QStringLiteral("  nowy  "), list);
    EXPECT_EQ(box.itemText(0), QStringLiteral("  nowy  "));
    // An empty text does nothing.
    Type(QStringLiteral("   "), list);
    // The count is the five original entries plus nowy, so the blank entry was not added.
    EXPECT_EQ(box.count(), 6);
}

TEST_F(MruFixture, LimitIsAtLeastOne)
{
    // A limit of 0 is raised to 1, so each new text replaces the only entry.
    ComboBoxMRUList list(&box, 0);
    EXPECT_EQ(list.Limit(), 1);
    Type(QStringLiteral("x"), list);
    Type(QStringLiteral("y"), list);
    EXPECT_EQ(Items(box), QStringList{QStringLiteral("y")});
    list.SetLimit(-4);
    EXPECT_EQ(list.Limit(), 1);
    list.SetLimit(3);
    Type(QStringLiteral("z"), list);
    // With the limit at 3, z goes on top of y, and x is long gone.
    EXPECT_EQ(Items(box), (QStringList{QStringLiteral("z"), QStringLiteral("y")}));
}

TEST_F(MruFixture, LoadReadsUpToTheFirstGapAndSaveLeavesLaterKeys)
{
    platform::Settings settings;
    // Game3 is missing, so Game4 sits past the first gap.
    settings.Parse("[Paths]\nGame1=12345\nGame2=/tmp/gra.txt\nGame4=lost\n");
    ComboBoxMRUList list(&box, 10);
    box.addItem(QStringLiteral("old"));
    // Load replaces the existing item old and reads Game1 and Game2, stopping at the missing
    // Game3.
    list.Load(settings, QStringLiteral("Paths"), QStringLiteral("Game"));
    EXPECT_EQ(Items(box), (QStringList{QStringLiteral("12345"), QStringLiteral("/tmp/gra.txt")}));
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.currentText(), QStringLiteral("12345"));
    Type(QStringLiteral("game"), list);
    // The section is named in lower case but still writes into [Paths]. Game1 to Game3 take the
    // three entries, Game4 is kept, and the new Game3 key is appended after it.
    list.Save(settings, QStringLiteral("paths"), QStringLiteral("Game"));
    EXPECT_EQ(settings.Render(), "[Paths]\r\nGame1=game\r\nGame2=12345\r\nGame4=lost\r\nGame3=/tmp/gra.txt\r\n\r\n");
}

// Write gathers text until NewLine ends the line. A second NewLine with nothing gathered adds an
// empty line, and Clear empties whatever the logger writes into.
TEST(TStringsLogger, WritesGatherIntoOneLineUntilNewLine)
{
    TestApp();
    QStringList lines;
    TStringsLogger logger(&lines);
    logger.Write("Wczytano ");
    logger.Write("regu\xB3y");  // code page 1250
    logger.NewLine();
    logger.NewLine();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Wczytano reguły"), QString()}));
    logger.Error("zły plik");
    // Error adds a line of its own, making three.
    EXPECT_EQ(lines.size(), 3);
    logger.Clear();
    EXPECT_TRUE(lines.isEmpty());

    // A list widget gets one item per Line, and a plain text edit gets the lines joined by a
    // newline.
    QListWidget list;
    TStringsLogger to_list(&list);
    to_list.Line("jeden");
    to_list.Line("dwa");
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("dwa"));
    QPlainTextEdit memo;
    TStringsLogger to_memo(&memo);
    to_memo.Line("a");
    to_memo.Line("b");
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("a\nb"));
    to_memo.Clear();
    EXPECT_TRUE(memo.toPlainText().isEmpty());
}

TEST(SplitString, TrimsAndDropsEmptyPiecesUnlessAskedToKeepThem)
{
    const struct {
        const char* sep;
        const char* text;
        bool keep_empty;
        bool trim;
        QStringList pieces;
    } cases[] = {
        {",", "a, ,b", false, true, {QStringLiteral("a"), QStringLiteral("b")}},
        {",", "a, ,b", false, false, {QStringLiteral("a"), QStringLiteral(" "), QStringLiteral("b")}},
        {",", "a,,b", true, true, {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {";;", "ż;;ó;;", false, true, {QStringLiteral("ż"), QStringLiteral("ó")}},
        {"", " x ", false, true, {QStringLiteral("x")}},
        {",", "", false, false, {}},
    };
    // The case's text is printed with any failure to show which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(SplitString(QString::fromUtf8(c.sep), QString::fromUtf8(c.text), c.keep_empty, c.trim), c.pieces)
            << c.text;
    // Keeping and trimming are both off here, yet the text still throws ConvertError.
    EXPECT_THROW(SplitString(QStringLiteral(","), QStringLiteral("a,ж"), false, false), platform::ConvertError);
}

} // namespace
