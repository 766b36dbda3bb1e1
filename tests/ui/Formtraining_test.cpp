// The training window on a small Polish world: the grid of a seeded set,
// the keys (Polish letters typed as text and as Alt with the Latin letter,
// the key left of 1 by its scan code), the buttons, blanks, meanings,
// giving up, and a failed draw.
// The model headers come before Qt's keyword macros.
#include "WordstudyFixture.h"
#include "BoardFixture.h"
#include "ui/Formtraining.h"
#include "ui/Userobjs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/WindowTest.h"
#include "ui/Formblank.h"
#include "ui/Formoptions.h"
#include "ui/Paintbox.h"

namespace {

using namespace wordstudytest;

// "zażółcić" is the only word of eight letters.
const std::vector<std::string> kTrainingWords = {"zażółcić", "łza", "ciał", "żółć", "cała", "gęślą", "jaźń",
                                                 "kot",      "koty", "żal", "ił",   "źle",  "caza"};

struct Key {
    int key;
    Qt::KeyboardModifiers mods;
    const char* text;  // UTF-8
    quint32 scan;
};

Key Text(const char* utf8) { return Key{0, Qt::NoModifier, utf8, 0}; }
Key Alt(int key) { return Key{key, Qt::AltModifier, "", 0}; }
Key Plain(int key) { return Key{key, Qt::NoModifier, "", 0}; }

class TrainingWindow : public ::testing::Test {
protected:
    explicit TrainingWindow(const std::vector<std::string>& words = kTrainingWords) : world(PolishRules(), words)
    {
        objects.LoadRules(M(world.rulesPath), nullptr);
        objects.LoadTiles(M(uitest::BuiltTilesImage()));
        objects.GetTileSet()->BuildBonusMap(*objects.GetRules());
        objects.LoadDict(M(world.mainPath));
        objects.LoadMeanings(M(world.WriteMeanings({"łza", "żółć", "zażółcić"})));
        options.pnlBgColor->SetColor(platform::RgbToWinColor(230, 240, 230));
        options.cbxBlockRatio->setChecked(true);
        options.cbxSmoothScaling->setChecked(true);
        form = std::make_unique<TfrmTraining>();
        form->SetOptions(&options);
        form->SetUserObjects(&objects);
    }

    void Start(int blanks = 0)
    {
        TrainingOptions o;
        o.MinLength = 8;
        o.MaxLength = 8;
        o.MinLengthG = 2;
        o.TileSize = 40;
        o.HintCount = 5;
        o.BlankCount = blanks;
        form->Game().Generator().SetSeed(11);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->Start(o);
    }

    void Press(const Key& k)
    {
        QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : form.get();
        QKeyEvent press(QEvent::KeyPress, k.key, k.mods, k.scan, 0, 0, QString::fromUtf8(k.text));
        QApplication::sendEvent(target, &press);
    }
    static std::string Sorted(std::string codes)
    {
        codes.erase(std::remove(codes.begin(), codes.end(), '\0'), codes.end());
        std::sort(codes.begin(), codes.end(), [](char a, char b) {
            return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
        });
        return codes;
    }
    // The word row as UTF-8 text (letters laid with a blank in capitals).
    std::string Row() const { return Shown(form->RowWord()); }
    std::string Shown(const mn::mstring& codes) const
    {
        const sc::Language& lang = objects.GetRules()->Language;
        std::string text;
        for (unsigned i = 0; i < codes.length(); ++i) {
            const unsigned char c = static_cast<unsigned char>(codes[i]);
            text += static_cast<char>(c & 0x80 ? lang.ToCapital(c) : lang.ToChar(c));
        }
        return platform::FromCp1250(text).toStdString();
    }
    std::string Cell(int row, int col) const
    {
        return form->stgWords->Text(row, col).toStdString();
    }
    QString Lights() const
    {
        QString s;
        for (const platform::Light* l : {form->shpGreen, form->shpYellow, form->shpRed})
            s += l->Color().value() == 255 && l->Color().saturation() == 255 ? QStringLiteral("*")
                                                                               : QStringLiteral(".");
        return s;
    }
    QPoint SlotCentre(int slot) const
    {
        const bmp::Rect r = form->Painter().TileRect(mn::coord<int>(-1, slot));
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    QApplication& app = TestApp();
    StudyWorld world;
    UserObjects objects;
    TfrmOptions options;
    std::unique_ptr<TfrmTraining> form;
    std::vector<QString> boxes;
    platform::ScopedResponder responder{[this](const platform::MessageRequest& r) {
        boxes.push_back(r.text);
        return answer;
    }};
    platform::Answer answer = platform::Answer::No;
};

TEST_F(TrainingWindow, TheGridHidesEveryWordOfTheRack)
{
    Start();
    EXPECT_EQ(Sorted(world.Codes(Cp1250("zażółcić"))), S(form->Game().Rack()));
    // Counted by hand: the words of the list that z a ż ó ł c i ć lay.
    const std::map<int, int> counts = {{2, 1}, {3, 1}, {4, 2}, {8, 1}};  // ił; łza; ciał żółć; zażółcić
    ASSERT_EQ(7, form->stgWords->columnCount());
    ASSERT_EQ(2 + 2, form->stgWords->rowCount());
    for (int len = 2; len <= 8; ++len) {
        const int col = len - 2;
        const int n = counts.count(len) ? counts.at(len) : 0;
        EXPECT_EQ(std::to_string(len) + "-literowe", Cell(0, col));
        EXPECT_EQ("0 z " + std::to_string(n), Cell(1, col));
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(i < n ? std::string(size_t(len), '-') : std::string(), Cell(2 + i, col));
    }
    EXPECT_EQ("1", form->lblLevel->text().toStdString());
    EXPECT_EQ("5", form->lblHints->text().toStdString());
}

// Every column shows its title and its count whole, in bold as a selected
// cell is drawn, however narrow the grid's usual columns.
TEST_F(TrainingWindow, TheGridsTitlesAreNotCut)
{
    Start();
    QFont bold = form->stgWords->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    ASSERT_EQ(7, form->stgWords->columnCount());
    for (int c = 0; c < form->stgWords->columnCount(); ++c)
        for (int row = 0; row < 2; ++row) {
            const QString text = form->stgWords->Text(row, c);
            EXPECT_GE(form->stgWords->columnWidth(c), metrics.horizontalAdvance(text) + 8) << text.toStdString();
        }
    SavePng(*form, QStringLiteral("training-titles"));
}

TEST_F(TrainingWindow, KeysLayAndTakeBackTiles)
{
    Start();
    struct Case {
        const char* what;
        std::vector<Key> keys;
        std::string row;
    };
    const std::vector<Case> cases = {
        {"typed letters", {Text("ł"), Text("z"), Text("a")}, "łza"},
        {"Alt with Latin letters", {Alt(Qt::Key_Z), Alt(Qt::Key_O), Alt(Qt::Key_L), Alt(Qt::Key_C)}, "żółć"},
        {"AltGr gives the letter as text", {Key{Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier, "ż", 0}}, "ż"},
        {"Alt with a letter without a Polish form", {Alt(Qt::Key_I), Alt(Qt::Key_Z)}, "iż"},
        {"capitals type the letter", {Text("Ł"), Plain(Qt::Key_I)}, "łi"},
        {"a letter not in the rack", {Text("ł"), Text("k")}, "ł"},
        {"a letter the rack holds once", {Text("c"), Text("c")}, "c"},
        {"Backspace", {Text("ł"), Text("z"), Plain(Qt::Key_Backspace)}, "ł"},
        {"Backspace on an empty row", {Plain(Qt::Key_Backspace)}, ""},
        {"Delete", {Text("ł"), Text("z"), Plain(Qt::Key_Delete)}, ""},
        {"Escape", {Text("ł"), Plain(Qt::Key_Escape)}, ""},
        {"Space shuffles only the rack", {Text("ł"), Plain(Qt::Key_Space)}, "ł"},
        {"other keys do nothing", {Plain(Qt::Key_Tab), Text("1"), Text("ł")}, "ł"},
    };
    const std::string rack = S(form->Game().Rack());
    for (const Case& c : cases) {
        Press(Plain(Qt::Key_Delete));
        for (const Key& k : c.keys)
            Press(k);
        EXPECT_EQ(c.row, Row()) << c.what;
        // Every tile is on the row or in the rack.
        EXPECT_EQ(rack, Sorted(S(form->RowWord()) + S(form->RackLetters()))) << c.what;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TrainingWindow, EnterJudgesTheWordAndLaysTheLastOneAgain)
{
    Start();
    for (const char* letter : {"ł", "z", "a"})
        Press(Text(letter));
    Press(Plain(Qt::Key_Return));
    EXPECT_EQ("", Row());
    EXPECT_EQ(QStringLiteral("*.."), Lights());
    // Kwadrin values: ł 3, z 1, a 1.
    EXPECT_EQ("5", form->lblPoints->text().toStdString());
    EXPECT_EQ("1 z 1", Cell(1, 1));
    // Enter on an empty row lays the last word again; sent again it is yellow.
    Press(Plain(Qt::Key_Return));
    EXPECT_EQ("łza", Row());
    Press(Plain(Qt::Key_Return));
    EXPECT_EQ(QStringLiteral(".*."), Lights());
    EXPECT_EQ("5", form->lblPoints->text().toStdString());
    // A word that is no word: red.
    for (const char* letter : {"z", "a", "c"})
        Press(Text(letter));
    Press(Plain(Qt::Key_Enter));
    EXPECT_EQ(QStringLiteral("..*"), Lights());
    // The whole rack, partly typed as Alt with Latin letters: the word and
    // the all-tiles bonus.
    for (const Key& k : {Text("z"), Text("a"), Alt(Qt::Key_Z), Alt(Qt::Key_O), Alt(Qt::Key_L), Text("c"),
                         Text("i"), Alt(Qt::Key_C)})
        Press(k);
    EXPECT_EQ("zażółcić", Row());
    Press(Plain(Qt::Key_Return));
    EXPECT_EQ(QStringLiteral("*.."), Lights());
    // z 1, a 1, ż 5, ó 5, ł 3, c 2, i 1, ć 5 + 50.
    EXPECT_EQ(std::to_string(5 + 23 + 50), form->lblPoints->text().toStdString());
    EXPECT_EQ("zażółcić", Cell(2, 6));
    EXPECT_EQ("zażółcić", form->stgWords->currentIndex().data().toString().toStdString());
    SavePng(*form, QStringLiteral("training-found"));
    // Two timer ticks dim the lights.
    QMetaObject::invokeMethod(form->Timer1, "timeout");
    EXPECT_EQ(QStringLiteral("*.."), Lights());
    QMetaObject::invokeMethod(form->Timer1, "timeout");
    EXPECT_EQ(QStringLiteral("..."), Lights());
}

TEST_F(TrainingWindow, TheKeyLeftOfOneAsksBeforeGivingUpAndAFailedDrawKeepsTheSet)
{
    Start();
    const Key leftOfOne{Qt::Key_QuoteLeft, Qt::NoModifier, "`", TfrmTraining::IsKeyLeftOfOne(41) ? 41u : 49u};
    // By its key code alone the key is nothing (another layout may put
    // another key there).
    Press(Key{Qt::Key_QuoteLeft, Qt::NoModifier, "`", 0});
    EXPECT_TRUE(boxes.empty());
    Press(leftOfOne);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(QStringLiteral("Nie odgadłeś żadnego wyrazu 8-literowego. Czy chcesz się poddać?"), boxes[0]);
    EXPECT_EQ("1", form->lblLevel->text().toStdString());
    EXPECT_EQ("--------", Cell(2, 6));
    // F5 shows nothing before a word of the rack's length is found.
    Press(Plain(Qt::Key_F5));
    EXPECT_EQ("--------", Cell(2, 6));

    for (const char* letter : {"z", "a", "ż", "ó", "ł", "c", "i", "ć"})
        Press(Text(letter));
    Press(Plain(Qt::Key_Return));
    // The only eight-letter word is used: the next draw fails, the set stays.
    const mn::mstring rack = form->Game().Rack();
    Press(leftOfOne);
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(QStringLiteral("Nie można znaleźć nowych słów."), boxes[1]);
    EXPECT_EQ("2", form->lblLevel->text().toStdString());
    EXPECT_EQ(S(rack), S(form->Game().Rack()));
    EXPECT_EQ("zażółcić", Cell(2, 6));
    // Revealing now shows the rest in capitals; found words stay small.
    Press(Plain(Qt::Key_F5));
    EXPECT_EQ("zażółcić", Cell(2, 6));
    EXPECT_EQ("IŁ", Cell(2, 0));
}

TEST_F(TrainingWindow, GivingUpRevealsAndStartRestarts)
{
    Start();
    answer = platform::Answer::Yes;
    Press(Plain(Qt::Key_F2));
    EXPECT_EQ("Start", form->btnNext->text().toStdString());
    EXPECT_EQ("ZAŻÓŁCIĆ", Cell(2, 6));
    SavePng(*form, QStringLiteral("training-given-up"));
    // After giving up words and hints do nothing.
    Press(Text("ł"));
    Press(Plain(Qt::Key_Return));
    Press(Plain(Qt::Key_F3));
    EXPECT_EQ("0", form->lblPoints->text().toStdString());
    EXPECT_EQ("5", form->lblHints->text().toStdString());
}

TEST_F(TrainingWindow, ButtonsClickedWithTheMouseActAndOthersSendTheWord)
{
    Start();
    Press(Text("ł"));
    Press(Text("z"));
    Press(Text("a"));
    // A click that no mouse press started is the Enter key.
    form->btnHint->click();
    EXPECT_EQ("", Row());
    EXPECT_EQ("5", form->lblPoints->text().toStdString());
    EXPECT_EQ("5", form->lblHints->text().toStdString());
    QTest::mouseClick(form->btnHint, Qt::LeftButton);
    EXPECT_EQ("4", form->lblHints->text().toStdString());
    Press(Text("ł"));
    QTest::mouseClick(form->btnClear, Qt::LeftButton);
    EXPECT_EQ("", Row());
    // The right button lays a rack tile on the row.
    QTest::mouseClick(form->pbxRacks, Qt::RightButton, Qt::NoModifier, SlotCentre(0));
    EXPECT_FALSE(Row().empty());
    Press(Plain(Qt::Key_F1));
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes.back().startsWith(QStringLiteral("Skróty klawiaturowe:\n")));
    EXPECT_TRUE(boxes.back().contains(QStringLiteral("Backspace\tcofnięcie litery\n")));
    EXPECT_TRUE(boxes.back().contains(QStringLiteral("F2, [~]\t\tnastępny skład\n")));
}

TEST_F(TrainingWindow, BlanksTakeTypedLettersAndTheBlankWindowsChoice)
{
    Start(2);
    const mn::mstring rack = form->Game().Rack();
    ASSERT_EQ(2, std::count(rack.begin(), rack.end(), char(0x80)));
    // Letters the rack lacks go to the blanks, in slot order.
    Press(Text("k"));
    Press(Text("g"));
    EXPECT_EQ("KG", Row());
    Press(Text("t"));
    EXPECT_EQ("KG", Row());
    // Back in the rack a blank keeps its letter until F6.
    Press(Plain(Qt::Key_Backspace));
    EXPECT_EQ("K", Row());
    const mn::mstring letters = form->RackLetters();
    EXPECT_EQ(1, std::count(letters.begin(), letters.end(), char(0x80 | objects.GetRules()->Language.CharToCode('g'))));
    Press(Plain(Qt::Key_F6));
    const mn::mstring plain = form->RackLetters();
    EXPECT_EQ(1, std::count(plain.begin(), plain.end(), char(0x80)));
    // The blank window gives a blank in the rack its letter.
    TfrmBlank blank;
    form->SetBlankWindow(&blank);
    Press(Plain(Qt::Key_Delete));
    int slot = 0;
    while (form->RackLetters()[slot] != char(0x80))
        ++slot;
    QTimer::singleShot(0, [&] {
        PaintBox* choice = blank.findChild<PaintBox*>();
        ASSERT_NE(nullptr, choice);
        QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));  // the first letter: a
    });
    QTest::mouseClick(form->pbxRacks, Qt::RightButton, Qt::ShiftModifier, SlotCentre(slot));
    EXPECT_EQ(char(0x81), form->RackLetters()[slot]);
    SavePng(*form, QStringLiteral("training-blanks"));
}

// A bare blank sent on the word row is no letter: the word is judged as
// laid, and laid again only its letters come back; the blank stays a bare
// blank in the rack.
TEST_F(TrainingWindow, ABareBlankSentOnTheRowIsNotTypedAgain)
{
    Start(2);
    const std::string rack = S(form->Game().Rack());
    struct Case {
        const char* what;
        std::vector<bool> blankFirst;  // per tile laid: the bare blank (true) or a plain letter
    };
    const std::vector<Case> cases = {
        {"a letter, then the bare blank", {false, true}},
        {"the bare blank, then a letter", {true, false}},
        {"the bare blank alone", {true}},
    };
    for (const Case& c : cases) {
        Press(Plain(Qt::Key_Delete));
        std::string letters;
        for (bool blank : c.blankFirst) {
            const mn::mstring inRack = form->RackLetters();
            int slot = 0;
            while (slot < int(inRack.length()) &&
                   (inRack[slot] == 0 || (static_cast<unsigned char>(inRack[slot]) == 0x80) != blank))
                ++slot;
            ASSERT_LT(slot, int(inRack.length())) << c.what;
            if (!blank)
                letters += Shown(mn::mstring(&inRack[slot], 1));
            QTest::mouseClick(form->pbxRacks, Qt::RightButton, Qt::NoModifier, SlotCentre(slot));
        }
        ASSERT_EQ(c.blankFirst.size(), form->RowWord().length()) << c.what;
        Press(Plain(Qt::Key_Return));
        EXPECT_EQ("", Row()) << c.what;
        Press(Plain(Qt::Key_Return));
        EXPECT_EQ(letters, Row()) << c.what;
        // Both blanks are bare blanks, on the row or in the rack.
        EXPECT_EQ(rack, Sorted(S(form->RowWord()) + S(form->RackLetters()))) << c.what;
        EXPECT_TRUE(boxes.empty()) << c.what << ": " << boxes.front().toStdString();
        boxes.clear();
    }
    SavePng(*form, QStringLiteral("training-bare-blank"));
}

TEST_F(TrainingWindow, APressOnAWordShowsItsMeaning)
{
    Start();
    for (const char* letter : {"ł", "z", "a"})
        Press(Text(letter));
    Press(Plain(Qt::Key_Return));
    QWidget* grid = form->stgWords->viewport();
    const QRect cell = form->stgWords->CellRect(2, 1);
    QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_TRUE(form->MeaningShown());
    EXPECT_EQ(QStringLiteral("łza - łza - łza: opis"), form->Memo1->toPlainText());
    SavePng(*form, QStringLiteral("training-meaning"));
    QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_FALSE(form->MeaningShown());
    // A hidden word has no meaning to show; F4 toggles, Esc hides.
    Press(Plain(Qt::Key_F4));
    EXPECT_TRUE(form->MeaningShown());
    Press(Plain(Qt::Key_Escape));
    EXPECT_FALSE(form->MeaningShown());
    const QRect hidden = form->stgWords->CellRect(3, 1);
    QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, hidden.center());
    EXPECT_EQ(QString(), form->Memo1->toPlainText());
    QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, hidden.center());
}

} // namespace

namespace {

// "zażółcić" and every three-letter string of its distinct letters: a
// column of 336 words, far longer than the grid.
std::vector<std::string> LongColumnWords()
{
    const std::vector<std::string> letters = {"z", "a", "ż", "ó", "ł", "c", "i", "ć"};
    std::vector<std::string> words = {"zażółcić"};
    for (size_t a = 0; a < letters.size(); ++a)
        for (size_t b = 0; b < letters.size(); ++b)
            for (size_t c = 0; c < letters.size(); ++c)
                if (a != b && b != c && a != c)
                    words.push_back(letters[a] + letters[b] + letters[c]);
    return words;
}

class LongColumnsWindow : public TrainingWindow {
protected:
    LongColumnsWindow() : TrainingWindow(LongColumnWords()) {}
};

// The two header rows (lengths and counts) stay at the top of the grid
// however far a long column is scrolled, at the default size and at the
// smallest the window allows.
TEST_F(LongColumnsWindow, TheHeaderRowsStayInSightInLongColumns)
{
    Start();
    ASSERT_EQ(2 + 336, form->stgWords->rowCount());
    ASSERT_EQ("0 z 336", Cell(1, 1));
    answer = platform::Answer::Yes;
    Press(Plain(Qt::Key_F2));  // gives up: every word in capitals
    ASSERT_EQ("Start", form->btnNext->text().toStdString());
    struct Size {
        const char* name;
        QSize size;
    };
    for (const Size& size : {Size{"default", form->size()}, Size{"small", form->minimumSize()}}) {
        form->resize(size.size);
        QApplication::processEvents();
        WordGrid& grid = *form->stgWords;
        grid.scrollToTop();
        const QImage top = grid.grab().toImage();
        grid.scrollToBottom();
        QApplication::processEvents();
        const QImage bottom = grid.grab().toImage();
        // Two rows of the grid's own height below its frame, left of the
        // scroll bar.
        const int headerBottom = grid.frameWidth() + 2 * grid.verticalHeader()->defaultSectionSize();
        const int width = grid.frameWidth() + grid.viewport()->width();
        ASSERT_LT(headerBottom + 20, top.height()) << size.name;
        EXPECT_TRUE(top.copy(0, 0, width, headerBottom) == bottom.copy(0, 0, width, headerBottom)) << size.name;
        EXPECT_FALSE(top.copy(0, headerBottom, width, top.height() - headerBottom) ==
                     bottom.copy(0, headerBottom, width, bottom.height() - headerBottom))
            << size.name;
        SavePng(*form, QStringLiteral("training-long-columns-") + QString::fromUtf8(size.name));
    }
    EXPECT_TRUE(boxes.size() == 1) << boxes.size();
}

} // namespace

namespace {

// The long column's world with a few more words: a four-letter column of
// two words, a two-letter one, and a second rack ("kotyżala", which lays
// "kot" and "koty") for the set after.
std::vector<std::string> RevealWords()
{
    std::vector<std::string> words = LongColumnWords();
    for (const char* w : {"ił", "ciał", "żółć", "kotyżala", "kot", "koty"})
        words.push_back(w);
    return words;
}

class RevealWindow : public TrainingWindow {
protected:
    RevealWindow() : TrainingWindow(RevealWords()) {}

    // Row 1 of every column, lengths 2 to 8.
    std::vector<std::string> Counts() const
    {
        std::vector<std::string> counts;
        for (int col = 0; col < form->stgWords->columnCount(); ++col)
            counts.push_back(Cell(1, col));
        return counts;
    }
    // The grid row of a word (UTF-8).
    int RowOf(const std::string& word) const
    {
        const std::vector<mn::mstring>& order = form->Game().Order(int(Cp1250(word).size()));
        const auto at = std::find(order.begin(), order.end(), M(world.Codes(Cp1250(word))));
        return WordGrid::FixedRows + int(at - order.begin());
    }
    void Send(const std::vector<const char*>& letters)
    {
        for (const char* letter : letters)
            Press(Text(letter));
        Press(Plain(Qt::Key_Return));
    }
};

// The count row tells what the player found, typed or uncovered whole by
// hints; words shown by revealing or giving up are not counted.
TEST_F(RevealWindow, TheCountRowKeepsThePlayersFindsWhenWordsAreRevealed)
{
    Start();
    ASSERT_EQ(Sorted(world.Codes(Cp1250("zażółcić"))), S(form->Game().Rack()));
    Send({"z", "a", "ż", "ó", "ł", "c", "i", "ć"});
    Send({"ż", "ó", "ł", "ć"});
    Send({"ł", "z", "a"});
    Send({"c", "i", "ż"});
    // With the rack's word found the hints go to the longest column left,
    // "ciał": the fourth uncovers its last letter and finds it.
    for (int i = 0; i < 4; ++i)
        Press(Plain(Qt::Key_F3));
    EXPECT_EQ(QStringLiteral("*.."), Lights());
    EXPECT_EQ("ciał", Cell(RowOf("ciał"), 2));
    // The last hint uncovers one letter of a three-letter word.
    Press(Plain(Qt::Key_F3));
    EXPECT_EQ("0", form->lblHints->text().toStdString());
    const std::vector<std::string> found = {"0 z 1", "2 z 336", "2 z 2", "0 z 0", "0 z 0", "0 z 0", "1 z 1"};
    ASSERT_EQ(found, Counts());

    Press(Plain(Qt::Key_F5));
    EXPECT_EQ(found, Counts());
    // The grid shows every word: the revealed ones in capitals.
    EXPECT_EQ("IŁ", Cell(2, 0));
    for (int col : {0, 1, 2, 6})
        for (int row = 2; row < form->stgWords->rowCount(); ++row)
            EXPECT_EQ(std::string::npos, Cell(row, col).find('-')) << row << ", " << col;
    form->stgWords->scrollToTop();
    SavePng(*form, QStringLiteral("training-revealed-counts"));

    // The next set counts from nothing; giving it up reveals it and counts
    // nothing either.
    Press(Plain(Qt::Key_F2));
    ASSERT_EQ(Sorted(world.Codes(Cp1250("kotyżala"))), S(form->Game().Rack()));
    const std::vector<std::string> none = {"0 z 0", "0 z 1", "0 z 1", "0 z 0", "0 z 0", "0 z 0", "0 z 1"};
    EXPECT_EQ(none, Counts());
    answer = platform::Answer::Yes;
    Press(Plain(Qt::Key_F2));
    ASSERT_EQ("Start", form->btnNext->text().toStdString());
    EXPECT_EQ("KOTYŻALA", Cell(2, 6));
    EXPECT_EQ(none, Counts());
    SavePng(*form, QStringLiteral("training-given-up-counts"));
}

} // namespace
