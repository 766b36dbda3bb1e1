// The training options window: its [Training] table, the corrections and
// the threshold text read at Start, and the threshold taken from a word.
// The model headers come before Qt's keyword macros.
#include "ui/Unit2.h"
#include "WordstudyFixture.h"
#include "BoardFixture.h"
#include "ui/Formtraining.h"
#include "ui/Formtrainingopts.h"
#include "ui/Userobjs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/WindowTest.h"
#include "ui/Formanagrammer.h"
#include "ui/Formoptions.h"
#include "ui/Unit1.h"

namespace {

using namespace wordstudytest;

// Each test gets a study world over Polish rules with six words, loaded into UserObjects, a
// training window over those objects, and the options window pointed at that training window;
// every message request is answered Ok and its text kept in boxes.
class TrainingOptionsWindow : public ::testing::Test {
protected:
    // BuildBonusMap reads the rules through GetRules, so LoadRules has to run before it; the form
    // gets no user objects here, and tests that need a word's chance hand them over themselves.
    TrainingOptionsWindow() : world(PolishRules(), {"kot", "koty", "trening", "treningi", "ring", "tren"})
    {
        objects.LoadRules(M(world.rulesPath), nullptr);
        objects.LoadTiles(M(uitest::BuiltTilesImage()));
        objects.GetTileSet()->BuildBonusMap(*objects.GetRules());
        objects.LoadDict(M(world.mainPath));
        training.SetUserObjects(&objects);
        form.SetTraining(&training);
    }

    // Members are built in declaration order, so the application exists before any widget below it
    // is constructed.
    QApplication& app = TestApp();
    StudyWorld world;
    UserObjects objects;
    TfrmTraining training;
    TfrmTrainingOpts form;
    std::vector<QString> boxes;
    // boxes is declared before the responder, so the list exists for as long as the lambda can
    // push to it; tests count its entries to see how many boxes a step raised.
    platform::ScopedResponder responder{[this](const platform::MessageRequest& r) {
        boxes.push_back(r.text);
        return platform::Answer::Ok;
    }};
};

TEST_F(TrainingOptionsWindow, KeepsItsValuesInTheTrainingSection)
{
    platform::Settings settings;
    // Empty settings give the defaults; the default threshold is the draw chance of "trening", the
    // same text the word test computes.
    form.LoadOptions(settings);
    EXPECT_EQ(7, form.cseMinLength->value());
    EXPECT_EQ(8, form.cseMaxLength->value());
    EXPECT_EQ(3, form.cseMinLengthG->value());
    EXPECT_EQ(50, form.cseTileSize->value());
    EXPECT_EQ(10, form.cseHintCount->value());
    EXPECT_EQ(-1, form.cseBlankCount->value());
    EXPECT_EQ(QStringLiteral("0,00008396"), form.txtProbValue->text());
    EXPECT_EQ(QStringLiteral("trening"), form.txtProbWord->text());

    // A threshold stored with a dot is accepted; the form has no user objects, so the empty
    // ProbWord does not rewrite the loaded 0.25.
    settings.Parse("[Training]\r\nMinLength=5\r\nBlankCount=2\r\nProbValue=0.25\r\nProbWord=\r\n");
    form.LoadOptions(settings);
    EXPECT_EQ(5, form.cseMinLength->value());
    EXPECT_EQ(2, form.cseBlankCount->value());
    platform::Settings saved;
    form.SaveOptions(saved);
    // The threshold goes back with a comma, as stored files have it.
    EXPECT_EQ(QStringLiteral("0,25"), saved.ReadString(QStringLiteral("Training"), QStringLiteral("ProbValue"), {}));
    EXPECT_EQ(QStringLiteral("5"), saved.ReadString(QStringLiteral("Training"), QStringLiteral("MinLength"), {}));
    // MaxLength was not in the section, so the 8 already in the control is what gets saved.
    EXPECT_EQ(QStringLiteral("8"), saved.ReadString(QStringLiteral("Training"), QStringLiteral("MaxLength"), {}));
}

TEST_F(TrainingOptionsWindow, StartCorrectsTheLengthsAndReadsTheThresholdWithEitherSeparator)
{
    struct Case {
        int minLength, maxLength, minG;
        const char* threshold;
        int wantMin, wantMax, wantMinG;
        double wantProb;
    };
    // First case: a minimum of 9 above the maximum of 8 is pulled down to 8. Second: a MinLengthG
    // of 5 above the minimum of 4 is lowered to 4, and "0,005" is read with its comma. Third:
    // nothing needs correcting and the dot separator is read.
    const std::vector<Case> cases = {
        {9, 8, 3, "0", 8, 8, 3, 0},
        {4, 8, 5, "0,005", 4, 8, 4, 0.005},
        {7, 8, 3, "0.000001", 7, 8, 3, 0.000001},
    };
    for (const Case& c : cases) {
        form.cseMinLength->setValue(c.minLength);
        form.cseMaxLength->setValue(c.maxLength);
        form.cseMinLengthG->setValue(c.minG);
        form.cseBlankCount->setValue(0);
        form.cseTileSize->setValue(30);
        form.txtProbValue->setText(QString::fromUtf8(c.threshold));
        // Each click starts a new set from the controls, so the game's options show what Start
        // applied after its corrections.
        QTest::mouseClick(form.btnStart, Qt::LeftButton);
        EXPECT_EQ(c.wantMin, form.cseMinLength->value());
        EXPECT_EQ(c.wantMinG, form.cseMinLengthG->value());
        const TrainingOptions& o = training.Game().Options();
        EXPECT_EQ(c.wantMin, o.MinLength);
        EXPECT_EQ(c.wantMax, o.MaxLength);
        EXPECT_EQ(c.wantMinG, o.MinLengthG);
        EXPECT_DOUBLE_EQ(c.wantProb, o.ProbValue);
    }
    // A threshold that is no number starts nothing.
    const int level = training.Game().Level();
    // The last case left the options at 7; seeing 7 afterwards shows the failed start applied none
    // of the new values.
    form.cseMinLength->setValue(4);
    form.txtProbValue->setText(QStringLiteral("abc"));
    QTest::mouseClick(form.btnStart, Qt::LeftButton);
    ASSERT_EQ(1u, boxes.size()) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("abc")));
    EXPECT_EQ(7, training.Game().Options().MinLength);
    EXPECT_EQ(level, training.Game().Level());
    // The window stays up from the last good start.
    EXPECT_TRUE(training.isVisible());
}

// A start whose first draw fails (the threshold of the empty word, 100 %,
// is above every rack's chance) shows its reason once and leaves the set on
// screen whole: repainting and typing raise nothing, and the set still
// plays.
TEST_F(TrainingOptionsWindow, AFailedStartKeepsTheSetOnScreenAndPlayable)
{
    // The form needs the objects here, since the threshold is later taken from the empty word.
    form.SetUserObjects(&objects);
    form.cseMinLength->setValue(7);
    form.cseMaxLength->setValue(7);
    form.cseMinLengthG->setValue(3);
    form.cseBlankCount->setValue(0);
    form.cseTileSize->setValue(30);
    form.cseHintCount->setValue(4);
    // The word is set first because setting it rewrites the threshold; the "0" set next replaces
    // that value.
    form.txtProbWord->setText(QStringLiteral("kot"));
    form.txtProbValue->setText(QStringLiteral("0"));
    QTest::mouseClick(form.btnStart, Qt::LeftButton);
    ASSERT_TRUE(boxes.empty()) << boxes[0].toStdString();
    ASSERT_TRUE(training.isVisible());
    // "trening" is the only word of seven letters.
    const std::string rack = S(training.Game().Rack());
    ASSERT_EQ(7u, rack.size());
    // Every cell, row by row, so whole grids can be compared before and after the failed start.
    auto gridTexts = [this] {
        std::vector<std::string> texts;
        for (int row = 0; row < training.stgWords->rowCount(); ++row)
            for (int col = 0; col < training.stgWords->columnCount(); ++col)
                texts.push_back(training.stgWords->Text(row, col).toStdString());
        return texts;
    };
    const std::vector<std::string> grid = gridTexts();
    // The last cell of the first row is the column heading for seven-letter words.
    ASSERT_EQ("7-literowe", grid.at(size_t(training.stgWords->columnCount() - 1)));

    // Clearing the word sets the threshold to 100 %; the new maximum and MinLengthG must not reach
    // the game, as the checks further down confirm.
    form.txtProbWord->setText(QString());
    ASSERT_EQ(QStringLiteral("100,00000000"), form.txtProbValue->text());
    form.cseMaxLength->setValue(8);
    form.cseMinLengthG->setValue(4);
    QTest::mouseClick(form.btnStart, Qt::LeftButton);
    ASSERT_EQ(1u, boxes.size());
    // The message gives the reason first and names the threshold.
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Nie można znaleźć nowych słów.")));
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("próg prawd.")));

    // The window repaints and takes keys without a word.
    SavePng(training, QStringLiteral("training-after-failed-start"));
    // Keys go to the focused widget of the active window, so the training window has to be active
    // first.
    QApplication::setActiveWindow(&training);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&training));
    // A key code of 0 with text sends a typed character; with no focused widget the window itself
    // gets the event.
    auto press = [this](int key, const char* text) {
        QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &training;
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString::fromUtf8(text));
        QApplication::sendEvent(target, &event);
    };
    // Typing the rack's letters lays "trening" on the row, which RowWord shows afterwards.
    for (const char* letter : {"t", "r", "e", "n", "i", "n", "g"})
        press(0, letter);
    training.stgWords->viewport()->repaint();
    EXPECT_EQ(1u, boxes.size()) << boxes.back().toStdString();
    // The set, its options and its grid are those of before.
    EXPECT_EQ(rack, S(training.Game().Rack()));
    EXPECT_EQ(7, training.Game().Options().MaxLength);
    EXPECT_EQ(3, training.Game().Options().MinLengthG);
    EXPECT_EQ(grid, gridTexts());
    EXPECT_EQ(7u, training.RowWord().length());
    // ... and it plays on: the word laid is judged and scored.
    press(Qt::Key_Return, "\r");
    EXPECT_EQ(1u, boxes.size()) << boxes.back().toStdString();
    EXPECT_EQ(1u, training.Game().Found(7).size());
    EXPECT_EQ("trening", training.stgWords->Text(2, training.stgWords->columnCount() - 1).toStdString());
}

TEST_F(TrainingOptionsWindow, AWordSetsTheThresholdToItsDrawChance)
{
    // A threshold of "1" gives a value that would visibly change if the word were applied.
    form.txtProbValue->setText(QStringLiteral("1"));
    // Without the loaded objects the word changes nothing.
    form.txtProbWord->setText(QStringLiteral("kot"));
    EXPECT_EQ(QStringLiteral("1"), form.txtProbValue->text());
    form.SetUserObjects(&objects);
    form.txtProbWord->setText(QStringLiteral("trening"));
    EXPECT_EQ(QStringLiteral("0,00008396"), form.txtProbValue->text());
    // Upper case gives the same chance as lower case.
    form.txtProbWord->setText(QStringLiteral("TRENING"));
    EXPECT_EQ(QStringLiteral("0,00008396"), form.txtProbValue->text());
    form.txtProbWord->setText(QString());
    EXPECT_EQ(QStringLiteral("100,00000000"), form.txtProbValue->text());
    // Not letters of the alphabet: unchanged.
    form.txtProbWord->setText(QStringLiteral("tren1ng"));
    EXPECT_EQ(QStringLiteral("100,00000000"), form.txtProbValue->text());
    // A word the tile set cannot make (three ż of one tile) has chance 0.
    form.txtProbWord->setText(QStringLiteral("żżż"));
    EXPECT_EQ(QStringLiteral("0,00000000"), form.txtProbValue->text());
    // Eight decimals, rounded, with a comma: 1.234567891 becomes "1,23456790".
    EXPECT_EQ(QStringLiteral("1,23456790"), TfrmTrainingOpts::ThresholdText(1.234567891L));
    SavePng(form, QStringLiteral("training-options"));
}

} // namespace

namespace {

// The main window's "Trening" and "Anagramy" load what the word games need
// from the program folder, open them, and keep their settings sections.
TEST(WordGamesFromTheMainWindow, OpenTheWindowsAndKeepTheirSections)
{
    // The main window and its forms need the application; the cast only silences the unused
    // variable.
    QApplication& app = TestApp();
    (void)app;
    StudyWorld world(PolishRules(), {"kot", "koty", "trening", "treningi", "ring", "tren"});
    // The tiles image is copied into the program folder as tiles.bmp, the folder from which the
    // main window loads what the games need.
    std::filesystem::copy_file(uitest::BuiltTilesImage(), world.dir.File("tiles.bmp"));
    // The working directory is restored at the end, so later tests start from the one this test
    // found.
    const QString current = QDir::currentPath();
    TForm1::SetProgramLocation(QString::fromStdString(world.dir.path().string()), QStringLiteral("lexoran"));
    // The settings are written before the windows are made and the main window is shown; the
    // checks right after the show find these values.
    world.dir.Write("lexoran.ini", "[Training]\r\nMinLength=4\r\nMaxLength=4\r\nProbValue=0.001\r\n"
                                   "[Anagrams]\r\nLetters=tren?\r\nUseAllLetters=0\r\nUpperCase=0\r\n");
    std::vector<QString> boxes;
    platform::ScopedResponder responder([&](const platform::MessageRequest& r) {
        boxes.push_back(r.text);
        return platform::Answer::Ok;
    });
    // The globals are wired as the fixture above wires its members: training gets the options
    // window, and the training options get the training window.
    Form1 = new TForm1;
    Form2 = new TForm2;
    frmOptions = new TfrmOptions;
    frmAnagrammer = new TfrmAnagrammer;
    frmTraining = new TfrmTraining;
    frmTrainingOpts = new TfrmTrainingOpts;
    frmTraining->SetOptions(frmOptions);
    frmTrainingOpts->SetTraining(frmTraining);
    Form1->show();
    EXPECT_EQ(4, frmTrainingOpts->cseMinLength->value());
    EXPECT_EQ(QStringLiteral("tren?"), frmAnagrammer->txtLetters->text());

    QTest::mouseClick(Form1->btnTraining, Qt::LeftButton);
    ASSERT_TRUE(frmTrainingOpts->isVisible());
    QTest::mouseClick(frmTrainingOpts->btnStart, Qt::LeftButton);
    EXPECT_TRUE(frmTraining->isVisible());
    // MinLength and MaxLength of 4 from the file give a four-tile rack.
    EXPECT_EQ(4, frmTraining->Game().RackLength());
    QTest::mouseClick(Form1->btnAnagrammer, Qt::LeftButton);
    ASSERT_TRUE(frmAnagrammer->isVisible());
    QTest::mouseClick(frmAnagrammer->btnStart, Qt::LeftButton);
    EXPECT_TRUE(frmAnagrammer->txtWords->toPlainText().startsWith(QStringLiteral("Znalezionych słów: ")));
    EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();

    // Closing the main window writes the sections back: the changed HintCount is saved, the
    // dot-read 0.001 comes back with a comma, and the Anagrams section is kept.
    frmTrainingOpts->cseHintCount->setValue(7);
    Form1->close();
    const std::string ini = world.dir.Read("lexoran.ini");
    EXPECT_NE(std::string::npos, ini.find("HintCount=7\r\n"));
    EXPECT_NE(std::string::npos, ini.find("ProbValue=0,001\r\n"));
    EXPECT_NE(std::string::npos, ini.find("[Anagrams]\r\nLetters=tren?\r\n"));

    // The windows are deleted in the reverse order of their creation, and each global is nulled,
    // so no later code reaches a freed window.
    delete frmTrainingOpts;
    frmTrainingOpts = nullptr;
    delete frmTraining;
    frmTraining = nullptr;
    delete frmAnagrammer;
    frmAnagrammer = nullptr;
    delete frmOptions;
    frmOptions = nullptr;
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
    // The program location is cleared so later tests do not read settings from this scratch
    // folder.
    TForm1::SetProgramLocation(QString(), QString());
    QDir::setCurrent(current);
}

} // namespace
