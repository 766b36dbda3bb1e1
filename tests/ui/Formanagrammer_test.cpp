// The anagram window on a small Polish dictionary: searches against a
// brute-force answer, single-word checks, hooks and meanings from a small
// mean.dic, errors that keep the list, and the [Anagrams] settings.
// The model headers come before Qt's keyword macros.
#include "WordstudyFixture.h"
#include "ui/Formanagrammer.h"
#include "ui/Userobjs.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <set>
#include <string>
#include <vector>

#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "dictionary/Lang.h"
#include "platform/WindowTest.h"

namespace {

using namespace wordstudytest;

const std::vector<std::string> kAnagramWords = {"zażółcić", "łza", "ciał", "żółć", "cała", "gęślą", "jaźń", "kot",
                                                "koty",     "skot", "kota", "żal", "ił",  "źle"};

class AnagramWindow : public ::testing::Test {
protected:
    AnagramWindow() : world(PolishRules(), kAnagramWords)
    {
        objects.LoadRules(M(world.rulesPath), nullptr);
        objects.LoadDict(M(world.mainPath));
        objects.LoadMeanings(M(world.WriteMeanings({"kot", "łza"})));
        form.SetUserObjects(&objects);
        form.resize(420, 520);
        form.show();
    }
    void Search(const char* letters, const char* pattern)
    {
        form.txtLetters->setText(QString::fromUtf8(letters));
        form.txtPattern->setText(QString::fromUtf8(pattern));
        QTest::mouseClick(form.btnStart, Qt::LeftButton);
    }
    QStringList Lines() const { return form.txtWords->toPlainText().split(QLatin1Char('\n')); }

    QApplication& app = TestApp();
    StudyWorld world;
    UserObjects objects;
    TfrmAnagrammer form;
    std::vector<QString> boxes;
    platform::ScopedResponder responder{[this](const platform::MessageRequest& r) {
        boxes.push_back(r.text);
        return platform::Answer::Ok;
    }};
};

TEST_F(AnagramWindow, ListsTheWordsTheLettersLayAndDescribesTheFirst)
{
    form.LoadOptions(platform::Settings());
    EXPECT_EQ(QStringLiteral("LEKSORAN?"), form.txtLetters->text());
    form.cbxUseAllLetters->setChecked(false);
    form.cbxUpperCase->setChecked(false);
    form.cbxMarkBlanks->setChecked(false);
    Search("tłzako", "*");
    // By hand: the list's words whose letters t ł z a k o hold.
    const QStringList lines = Lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(QStringLiteral("Znalezionych słów: 3"), lines[0]);
    EXPECT_EQ((std::set<QString>{QStringLiteral("kot"), QStringLiteral("kota"), QStringLiteral("łza")}),
              std::set<QString>(lines.begin() + 1, lines.end()));
    EXPECT_EQ(QStringLiteral("s -- kot -- ay\nkot - kot - kot: opis"), form.txtMeaning->toPlainText());
    // With every letter used and a blank marked.
    form.cbxUseAllLetters->setChecked(true);
    Search("zł?", "*");
    EXPECT_EQ(QStringLiteral("Znalezionych słów: 1"), Lines()[0]);
    SavePng(form, QStringLiteral("anagrams"));
}

// A first run: the boxes as the settings' defaults fill them search at the
// first "Szukaj" in the default alphabet, both as loaded and as made.
TEST_F(AnagramWindow, TheDefaultBoxesSearchAtOnce)
{
    for (bool loaded : {false, true}) {
        if (loaded)
            form.LoadOptions(platform::Settings());
        QTest::mouseClick(form.btnStart, Qt::LeftButton);
        EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? std::string() : boxes[0].toStdString());
        EXPECT_TRUE(Lines()[0].startsWith(QStringLiteral("Znalezionych słów: "))) << Lines()[0].toStdString();
    }
    // Every letter of the defaults is a letter of the alphabet, "?" or "*".
    const sc::Language& polish = *objects.GetLanguage();
    for (const QString& text : {form.txtLetters->text(), form.txtPattern->text()})
        for (const QChar c : text) {
            const mn::mstring one = platform::ToCp1250(QString(c));
            EXPECT_TRUE(polish.IsValidChar(static_cast<unsigned char>(one[0])) || c == QLatin1Char('?') ||
                        c == QLatin1Char('*'))
                << QString(c).toStdString();
        }
    form.resize(420, 560);
    SavePng(form, QStringLiteral("anagrams_default_search"));
}

TEST_F(AnagramWindow, EscClosesTheWindowFromAnyBox)
{
    for (QWidget* target : std::initializer_list<QWidget*>{form.txtLetters->Edit(), form.txtPattern->Edit(),
                                                           form.txtWords, form.btnStart}) {
        form.show();
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible()) << target->metaObject()->className();
    }
    // Other keys leave it open.
    form.show();
    QTest::keyClick(form.txtLetters->Edit(), Qt::Key_A);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(AnagramWindow, APatternWithoutGapsChecksOneWord)
{
    Search("xyz", "łza");
    EXPECT_EQ(QStringLiteral("łza -> ok"), form.txtWords->toPlainText());
    Search("xyz", "łzy");
    EXPECT_EQ(QStringLiteral("łzy -> ndpl"), form.txtWords->toPlainText());
    EXPECT_EQ(QString(), form.txtMeaning->toPlainText());
    // An empty pattern becomes "*".
    form.cbxUseAllLetters->setChecked(false);
    Search("kot", "  ");
    EXPECT_EQ(QStringLiteral("*"), form.txtPattern->text());
    EXPECT_EQ(QStringLiteral("Znalezionych słów: 1"), Lines()[0]);
}

TEST_F(AnagramWindow, ErrorsAndEmptyAnswersKeepWhatIsShown)
{
    form.cbxUseAllLetters->setChecked(false);
    Search("kot", "*");
    const QString words = form.txtWords->toPlainText();
    const QString meaning = form.txtMeaning->toPlainText();
    ASSERT_FALSE(meaning.isEmpty());
    Search("ko1", "*");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Niedozwolony znak: '1'"))) << boxes[0].toStdString();
    EXPECT_EQ(words, form.txtWords->toPlainText());
    Search("ęęę", "*");
    EXPECT_EQ(QStringLiteral("Znalezionych słów: 0"), form.txtWords->toPlainText());
    EXPECT_EQ(meaning, form.txtMeaning->toPlainText());
    // Without loaded objects the search refuses.
    TfrmAnagrammer alone;
    alone.show();
    QTest::mouseClick(alone.btnStart, Qt::LeftButton);
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(QStringLiteral("Dictionary not set"), boxes[1]);
}

TEST_F(AnagramWindow, ADoubleClickedWordShowsItsHooksAndMeanings)
{
    form.cbxUseAllLetters->setChecked(false);
    form.cbxUpperCase->setChecked(false);
    Search("tłzako", "*");
    form.ShowWordInfo(QStringLiteral("ŁZA"));
    EXPECT_EQ(QStringLiteral(" -- łza -- \nłza - łza - łza: opis"), form.txtMeaning->toPlainText());
    // A selection with a digit or a space is no word.
    form.ShowWordInfo(QStringLiteral("kot 1"));
    EXPECT_EQ(QStringLiteral(" -- łza -- \nłza - łza - łza: opis"), form.txtMeaning->toPlainText());
    // A real double click selects the word under the pointer.
    QTextCursor cursor(form.txtWords->document()->findBlockByNumber(1));
    const QRect line = form.txtWords->cursorRect(cursor);
    QTest::mouseDClick(form.txtWords->viewport(), Qt::LeftButton, Qt::NoModifier, line.center() + QPoint(4, 0));
    QCoreApplication::processEvents();
    const QString first = Lines()[1];
    EXPECT_TRUE(form.txtMeaning->toPlainText().contains(QStringLiteral(" -- ") + first + QStringLiteral(" -- ")))
        << form.txtMeaning->toPlainText().toStdString();
}

TEST_F(AnagramWindow, KeepsItsBoxesAndFontInTheAnagramsSection)
{
    platform::Settings settings;
    settings.Parse("[Anagrams]\r\nLetters=abc\r\nPattern=a*\r\nUpperCase=1\r\nUniqueWords=0\r\n"
                   "Font=DejaVu Sans|14|255\r\n");
    form.LoadOptions(settings);
    EXPECT_EQ(QStringLiteral("ABC"), form.txtLetters->text());
    EXPECT_EQ(QStringLiteral("A*"), form.txtPattern->text());
    EXPECT_FALSE(form.cbxUniqueWords->isChecked());
    EXPECT_EQ(14, form.txtWords->font().pointSize());
    EXPECT_EQ(QStringLiteral("DejaVu Sans|14|255"), form.FontText());
    platform::Settings saved;
    form.SaveOptions(saved);
    EXPECT_EQ(QStringLiteral("A*"), saved.ReadString(QStringLiteral("Anagrams"), QStringLiteral("Pattern"), {}));
    EXPECT_EQ(QStringLiteral("0"), saved.ReadString(QStringLiteral("Anagrams"), QStringLiteral("UniqueWords"), {}));
    EXPECT_EQ(QStringLiteral("DejaVu Sans|14|255"), saved.ReadString(QStringLiteral("Anagrams"), QStringLiteral("Font"), {}));
    // A size that is no number: the name is taken, the rest stays, and a box says so.
    form.SetFontText(QStringLiteral("Liberation Sans|duzy|0"));
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(QStringLiteral("Błędny opis czcionki"), boxes[0]);
    EXPECT_EQ(QStringLiteral("Liberation Sans|14|255"), form.FontText());
    // An empty text changes nothing.
    form.SetFontText(QString());
    EXPECT_EQ(QStringLiteral("Liberation Sans|14|255"), form.FontText());
}

} // namespace
