// The analysis window driven with real widgets offscreen: the whole road of
// an analysis, the clicks on the board and the lists, the options, and the
// worker stopped by a new analysis, a reload and the window's end.
#include "AnalysisFixture.h"
#include "rules/RandomGame.h"
#include "GreedyGame.h"
#include "dictionary/Dictmaker.h"
#include "rules/Gparser.h"
#include "rules/Gvalid.h"
#include "ui/Unit2.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "foundation/Mexception.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/WindowTest.h"
#include "ui/Formblank.h"
#include "ui/Formoptions.h"
#include "ui/Gtileset.h"
#include "ui/Paintbox.h"
#include "ui/Propertymap.h"

namespace {

using analysistest::M;
using analysistest::S;

// A tiles image of 5 rows of 24-pixel pictures, a column per letter of the
// alphabet: the letters on cream, the blanks' letters on white, the bare
// blank, the start square, the empty slot and the bonus squares in their
// colours.
std::string WriteTiles(const ScratchDir& dir, const sc::Language& lang)
{
    const int side = 24, columns = std::max(10, static_cast<int>(lang.Size()));
    QImage image(columns * side, 5 * side, QImage::Format_RGB32);
    image.fill(QColor(200, 200, 200));
    QPainter p(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    for (int c = 0; c < columns; ++c) {
        const unsigned char code = static_cast<unsigned char>(c + 1);
        const QString letter = platform::FromCp1250(std::string(1, char(lang.ToCapital(code))));
        for (int row : {0, 1, 2, 3}) {
            const QRect r(c * side, row * side, side, side);
            p.fillRect(r.adjusted(1, 1, -1, -1), row < 2 ? QColor(240, 220, 160) : QColor(255, 255, 255));
            p.setPen(row < 2 ? Qt::black : Qt::darkRed);
            p.drawText(r, Qt::AlignCenter, row < 2 ? letter : letter.toLower());
        }
    }
    const QColor row4[] = {QColor(255, 255, 255), QColor(250, 150, 180), QColor(150, 150, 150), QColor(0, 0, 0),
                           QColor(30, 120, 60),   QColor(140, 200, 240), QColor(30, 80, 200),  QColor(250, 180, 190),
                           QColor(220, 40, 40),   QColor(200, 200, 0)};
    for (int c = 0; c < 10; ++c)
        p.fillRect(QRect(c * side + 1, 4 * side + 1, side - 2, side - 2), row4[c]);
    p.end();
    const std::string path = dir.File("tiles.bmp");
    image.save(QString::fromStdString(path), "BMP");
    return path;
}

// The first and last rows of ink (pixels darker than mid grey) in a part
// of an image; last < first when there is none.
std::pair<int, int> InkRows(const QImage& image, const QRect& part)
{
    int first = 0, last = -1;
    const QRect inside = part.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (last < first)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

int InkHeight(const QImage& image, const QRect& part)
{
    const auto [first, last] = InkRows(image, part);
    return std::max(0, last - first + 1);
}

// How tall the text's ink is when drawn alone in the font: nothing cut.
int WholeInkHeight(const QFont& font, const QString& text)
{
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 20, 4 * metrics.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPoint(10, 2 * metrics.height()), text);
    p.end();
    return InkHeight(image, image.rect());
}

// A row of a list shows its text whole: as much ink as the text has when
// drawn alone, accents on capitals included.
void ExpectRowWhole(QAbstractItemView* list, const QModelIndex& index)
{
    const QString text = index.data().toString();
    const QImage shown = list->viewport()->grab().toImage();
    const QRect row = list->visualRect(index);
    EXPECT_EQ(WholeInkHeight(list->font(), text), InkHeight(shown, row))
        << text.toStdString() << " in a row of " << row.height() << " px";
}

// The loaded world, the options and the window.
class AnalysisWindow : public ::testing::Test {
protected:
    AnalysisWindow()
    {
        analysistest::LoadWorld(objects);
        objects.LoadTiles(M(WriteTiles(dir, *objects.GetLanguage())));
        objects.GetTileSet()->BuildBonusMap(*objects.GetRules());
        options.rgrDisplayMode->SetItemIndex(0);
        options.cseEngineMoves->setValue(30);
        options.cseShownMoves->setValue(12);
        options.cseSampleCount->setValue(10);
        options.cbxBlockRatio->setChecked(true);
        options.cbxSaveBoardDim->setChecked(false);
        options.pnlBgColor->SetColor(platform::clWhite);
        form = std::make_unique<TForm2>(&options);
        form->SetUserObjects(&objects);
        form->Analysis().SetSeed(9);
    }
    ~AnalysisWindow() override { form.reset(); }

    // Runs the event loop until the running analysis has handed over its end.
    void WaitForEnd()
    {
        while (!form->AnalysisEnded())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    }
    std::string Line(int i) const { return platform::ToCp1250(form->lbxGame->item(i)->text()).c_str(); }
    void UseRandomGame(int moves, unsigned seed)
    {
        gp::Game game = lxtest::RandomGame(*objects.GetRules(), seed).Make(moves);
        GValidator::DecodeMoves(*objects.GetLanguage(), game);
        objects.SetGame(game);
    }
    QPoint CellCentre(int row, int col) const { return CentreOf(form->Painter().TileRect(mn::coord<int>(row, col))); }
    static QPoint CentreOf(const bmp::Rect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

    // The application comes before every widget.
    QApplication& app = TestApp();
    ScratchDir dir;
    UserObjects objects;
    TfrmOptions options;
    std::unique_ptr<TForm2> form;
};

TEST_F(AnalysisWindow, AGameIsAnalysedAndBrowsedWithTheMouse)
{
    form->show();
    form->StartAnalysis();
    WaitForEnd();
    GVisualizer& view = form->View();
    ASSERT_EQ(7, form->lbxGame->count());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(S(view.MoveLine(i)), Line(i));
        EXPECT_GT(form->Analysis().GetBestScore(i), 0);
    }
    EXPECT_EQ(0, form->lbxGame->currentRow());
    EXPECT_EQ(2, form->lbxPlayers->count());
    EXPECT_EQ(12, form->lsvMoves->topLevelItemCount());
    EXPECT_EQ(7, form->lsvMoves->columnCount());
    SavePng(*form, QStringLiteral("analysis-start"));

    // At the end of the game a tile laid by the last move selects that
    // move's line.
    QTest::mouseClick(form->lbxGame->viewport(), Qt::LeftButton, Qt::NoModifier,
                      form->lbxGame->visualItemRect(form->lbxGame->item(6)).center());
    EXPECT_EQ(6, form->lbxGame->currentRow());
    EXPECT_EQ(0, form->lsvMoves->topLevelItemCount());
    QTest::mouseClick(form->PaintBox1, Qt::LeftButton, Qt::NoModifier, CellCentre(5, 9));
    EXPECT_EQ(5, form->lbxGame->currentRow());
    EXPECT_FALSE(form->txtMeaning->toPlainText().isEmpty());
    // The line of move 4 (a word with a blank) by a click on the list.
    QListWidgetItem* item = form->lbxGame->item(4);
    QTest::mouseClick(form->lbxGame->viewport(), Qt::LeftButton, Qt::NoModifier,
                      form->lbxGame->visualItemRect(item).center());
    EXPECT_EQ(4, form->lbxGame->currentRow());
    EXPECT_TRUE(form->txtMeaning->toPlainText().startsWith(QStringLiteral(" -- den -- ")) ||
                form->txtMeaning->toPlainText().contains(QStringLiteral(" -- den -- ")));
    SavePng(*form, QStringLiteral("analysis-move5"));

    // A candidate shown on the board, then the list sorted by points twice.
    // The row may be wider than the list: it is clicked in its first column.
    QTreeWidgetItem* row = form->lsvMoves->topLevelItem(0);
    QTest::mouseClick(form->lsvMoves->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(form->lsvMoves->columnWidth(0) / 2, form->lsvMoves->visualItemRect(row).center().y()));
    EXPECT_TRUE(row->isSelected());
    SavePng(*form, QStringLiteral("analysis-alternative"));
    QHeaderView* header = form->lsvMoves->header();
    const QPoint points(header->sectionViewportPosition(3) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, points);
    EXPECT_EQ(4, view.SortOrder().Key());
    const int top = form->lsvMoves->topLevelItem(0)->text(3).toInt();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, points);
    EXPECT_EQ(-4, view.SortOrder().Key());
    EXPECT_LE(form->lsvMoves->topLevelItem(0)->text(3).toInt(), top);

    // Player 2's moves only, then a right click brings every move back.
    QTest::mouseClick(form->lbxPlayers->viewport(), Qt::LeftButton, Qt::NoModifier,
                      form->lbxPlayers->visualItemRect(form->lbxPlayers->item(1)).center());
    EXPECT_EQ(1, view.PlayerFilter());
    EXPECT_EQ(4, form->lbxGame->count());
    EXPECT_TRUE(form->lbxPlayers->item(0)->text().startsWith(QStringLiteral(" 1 ")));
    SavePng(*form, QStringLiteral("analysis-filter"));
    QTest::mouseClick(form->lbxPlayers->viewport(), Qt::RightButton, Qt::NoModifier,
                      form->lbxPlayers->visualItemRect(form->lbxPlayers->item(0)).center());
    EXPECT_EQ(-1, view.PlayerFilter());
    EXPECT_EQ(7, form->lbxGame->count());
}

TEST_F(AnalysisWindow, ShowEndAndTheDisplayModeFromTheOptions)
{
    options.cbxShowEnd->setChecked(true);
    form->show();
    form->StartAnalysis();
    EXPECT_EQ(6, form->lbxGame->currentRow());  // mode 0: the empty end line
    EXPECT_EQ(0, form->lsvMoves->topLevelItemCount());
    WaitForEnd();
    form->lbxGame->setCurrentRow(3);
    QTimer::singleShot(0, [this] {
        options.rgrDisplayMode->SetItemIndex(1);
        QTest::mouseClick(options.btnOk, Qt::LeftButton);
    });
    form->btnOptionsClick();
    EXPECT_EQ(1, form->View().DisplayMode());
    EXPECT_EQ(3, form->lbxGame->currentRow());
    EXPECT_EQ("", Line(0));
    EXPECT_EQ(S(form->View().MoveLine(0)), Line(1));
}

TEST_F(AnalysisWindow, ARightPressOnABlankChoosesTheLetterItPlays)
{
    TfrmBlank blank;
    form->SetBlankWindow(&blank);
    form->show();
    form->StartAnalysis();
    WaitForEnd();
    form->View().SelectMove(4);  // anna holds the blank in slot 4
    const mn::coord<int> slot(-1, 4);
    ASSERT_EQ(GTileSet::BlankTileIndex(), form->Painter().GetTiles().At(slot));
    // A press on a letter tile opens nothing.
    QTest::mouseClick(form->PaintBox1, Qt::RightButton, Qt::NoModifier, CentreOf(form->Painter().TileRect({-1, 0})));
    QTimer::singleShot(0, [&] {
        PaintBox* letters = blank.findChild<PaintBox*>();
        ASSERT_NE(nullptr, letters);
        QTest::mouseClick(letters, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    });
    QTest::mouseClick(form->PaintBox1, Qt::RightButton, Qt::NoModifier, CentreOf(form->Painter().TileRect(slot)));
    EXPECT_EQ(GTileSet::TileIndex(1, false), form->Painter().GetTiles().At(slot));
    SavePng(*form, QStringLiteral("analysis-blank"));
}

// The settings give the right part and the move list their widths before
// the window was ever shown; they hold when it is shown and when it grows.
TEST_F(AnalysisWindow, ThePanelWidthsOfTheSettingsHold)
{
    // A window that fits on the screen, where it opens.
    form->resize(780, 560);
    WidthProperty<QWidget> right(form->Panel6), moves(form->Panel3);
    right.SetInt(500);
    moves.SetString(QStringLiteral("260"));
    form->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(500, form->Panel6->width());
    EXPECT_EQ(260, form->Panel3->width());
    EXPECT_EQ(500, right.GetInt());
    form->resize(1300, 750);
    QCoreApplication::processEvents();
    EXPECT_EQ(500, form->Panel6->width());
    EXPECT_EQ(260, form->Panel3->width());
    // A shown window takes the widths as a drag of the handles would.
    right.SetInt(450);
    moves.SetInt(180);
    QCoreApplication::processEvents();
    EXPECT_EQ(450, form->Panel6->width());
    EXPECT_EQ(180, form->Panel3->width());
    EXPECT_EQ(1300 - 450 - form->Splitter1->handleWidth(), form->Panel1->width());
    // A window narrower than the right part keeps a board in sight.
    form->resize(520, 750);
    QCoreApplication::processEvents();
    EXPECT_GE(form->Panel1->width(), 160);
    EXPECT_GT(form->PaintBox1->width(), 0);
}

// Every title of the best-moves list is shown whole, however narrow the
// column's own width.
TEST_F(AnalysisWindow, TheBestMovesTitlesAreNotCut)
{
    QTreeWidget* list = form->lsvMoves;
    const QFontMetrics metrics = list->header()->fontMetrics();
    ASSERT_EQ(7, list->columnCount());
    for (int c = 0; c < list->columnCount(); ++c) {
        const QString title = list->headerItem()->text(c);
        EXPECT_GE(list->columnWidth(c), metrics.horizontalAdvance(title) + 8) << title.toStdString();
        EXPECT_GE(list->columnWidth(c), 40) << title.toStdString();
    }
}

// Capitals with accents stand above the fixed-pitch font's ascent: every
// row of the lists is as tall as the font that draws it needs.
TEST_F(AnalysisWindow, RowsShowPolishCapitalsWhole)
{
    analysistest::LoadPolishWorld(objects);
    objects.LoadTiles(M(WriteTiles(dir, *objects.GetLanguage())));
    objects.GetTileSet()->BuildBonusMap(*objects.GetRules());
    form->show();
    form->StartAnalysis();
    WaitForEnd();
    ASSERT_EQ(5, form->lbxGame->count());
    EXPECT_TRUE(form->lbxGame->item(1)->text().startsWith(QStringLiteral("    KÓZKi ")));
    EXPECT_TRUE(form->lbxGame->item(2)->text().startsWith(QStringLiteral(" 2. POĆ ")));
    // Line 0 is selected: its colours are the selection's.
    for (int line : {1, 2})
        ExpectRowWhole(form->lbxGame, form->lbxGame->model()->index(line, 0));
    ASSERT_EQ(2, form->lbxPlayers->count());
    EXPECT_TRUE(form->lbxPlayers->item(0)->text().startsWith(QStringLiteral("#1 Ćma ")));
    for (int line : {0, 1})
        ExpectRowWhole(form->lbxPlayers, form->lbxPlayers->model()->index(line, 0));
    // A word of the best moves with blanks shows them as capitals.
    ASSERT_GT(form->lsvMoves->topLevelItemCount(), 1);
    form->lsvMoves->topLevelItem(1)->setText(2, QStringLiteral("ŹÓĆ"));
    ExpectRowWhole(form->lsvMoves, form->lsvMoves->model()->index(1, 2));
    SavePng(*form, QStringLiteral("analysis-polish-capitals"));
    // A small screen.
    form->resize(640, 440);
    QCoreApplication::processEvents();
    ExpectRowWhole(form->lbxGame, form->lbxGame->model()->index(2, 0));
    SavePng(*form, QStringLiteral("analysis-polish-capitals-small"));
}

// A shared-rack game reaches the analysis from the game window (the source
// "game"): each move is shown on the board of its round, and nobody scores
// more than the best move there. Saved as a record and opened again, it
// cannot be replayed: it is refused with a message instead of misread.
TEST_F(AnalysisWindow, ASharedRackGameIsAnalysedRoundByRoundOrRefused)
{
    const analysistest::SharedRackPlay play = analysistest::PlaySharedRack(objects, "WwXWwWPPWWW", 21);
    objects.SetPlayedGameSource([&play](gp::Game& record) { record = play.record; });
    objects.OpenGame("game");
    objects.SetPlayedGameSource(nullptr);
    options.rgrDisplayMode->SetItemIndex(1);  // a move's line shows it laid
    form->show();
    form->StartAnalysis();
    WaitForEnd();
    const GAnalizer& analysis = form->Analysis();
    const int moves = analysis.GetGame().MoveCount();
    ASSERT_EQ(moves + 1, form->lbxGame->count());
    for (int i = 0; i < static_cast<int>(play.seen.size()); ++i) {
        form->View().SelectMove(i);
        ASSERT_EQ(i + 1, form->lbxGame->currentRow());
        EXPECT_EQ(S(form->View().MoveLine(i)), Line(i + 1));
        // The tiles that are not the move's own lie where they lay when the
        // seat was asked to move.
        const GStatus& shown = form->Painter().GetTiles();
        for (uint32_t r = 0; r < shown.board.rows(); ++r)
            for (uint32_t c = 0; c < shown.board.cols(); ++c) {
                const int image = -shown.board[r][c];
                const int row = image > 0 ? (image - 1) / 200 : -1;
                const bool earlier = image > 0 && row != 1 && row != 3;
                EXPECT_EQ(play.seen[static_cast<size_t>(i)].board[r][c] != 0, earlier) << "move " << i << " at " << r << "," << c;
            }
        const gp::Move& move = analysis.GetGame().GetMove(i);
        if (move.kind == gp::Move::Word) {
            EXPECT_LE(move.points, analysis.GetBestScore(i)) << Line(i + 1);
        }
        if (i == 4)
            SavePng(*form, QStringLiteral("analysis-shared-rack-round3"));
    }
    // At the end nobody has made more than the best moves would have.
    form->lbxGame->setCurrentRow(moves);
    form->View().ShowMove();
    for (int p = 0; p < 2; ++p) {
        const QString line = form->lbxPlayers->item(p)->text();
        const int ratio = line.section(QLatin1Char(' '), -1, -1, QString::SectionSkipEmpty).chopped(1).toInt();
        EXPECT_GT(ratio, 0) << line.toStdString();
        EXPECT_LE(ratio, 100) << line.toStdString();
    }
    SavePng(*form, QStringLiteral("analysis-shared-rack"));

    const std::string path = dir.File("belgijka.txt");
    gp::GParser(nullptr).Write(M(path), play.record);
    objects.OpenGame(M(path));
    try {
        form->StartAnalysis();
        FAIL() << "a saved shared-rack record analysed";
    } catch (const mn::mexception& e) {
        EXPECT_EQ(0u, S(e.msg()).find("Nie mo\xBFna przeanalizowa\xE6 gry w trybie Belgijka: ruch 2 ")) << S(e.msg());
    }
    EXPECT_EQ(moves + 1, form->lbxGame->count());
    EXPECT_EQ(S(form->View().MoveLine(0)), Line(1));
}

TEST_F(AnalysisWindow, OnlyTwoPlayerGamesAreAnalysed)
{
    form->show();
    form->StartAnalysis();
    WaitForEnd();
    gp::Game three = *objects.GetGame();
    three.players = mn::array<gp::Player>(3, gp::Player("x", 0));
    objects.SetGame(three);
    try {
        form->StartAnalysis();
        FAIL() << "started";
    } catch (const mn::mexception& e) {
        EXPECT_EQ("Nieprawid\xB3owa liczba graczy", S(e.msg()));
    }
    EXPECT_EQ(7, form->Analysis().FrameCount());
    EXPECT_EQ(7, form->lbxGame->count());
    TForm2 unbound(&options);
    EXPECT_THROW(unbound.StartAnalysis(), mn::mexception);
}

TEST_F(AnalysisWindow, AnalyseRepeatedlyReplaceTheGameReloadAndClose)
{
    form->show();
    UseRandomGame(60, 8);
    form->StartAnalysis();
    // "Analizuj" pressed again and again while the hand-overs run.
    for (int k = 0; k < 8; ++k) {
        QCoreApplication::processEvents();
        QTest::mouseClick(form->btnAnalyze, Qt::LeftButton);
    }
    // A shorter game replaces the long one mid-run.
    analysistest::LoadWorld(objects);
    form->StartAnalysis();
    WaitForEnd();
    ASSERT_EQ(7, form->Analysis().FrameCount());
    ASSERT_EQ(7, form->lbxGame->count());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(S(form->View().MoveLine(i)), Line(i));

    // A reload stops the worker and clears the window.
    UseRandomGame(60, 9);
    form->StartAnalysis();
    QCoreApplication::processEvents();
    objects.LoadDict(M(analysistest::SharedFiles().main));
    EXPECT_FALSE(form->IsAnalysing());
    EXPECT_EQ(0, form->lbxGame->count());
    EXPECT_EQ(0, form->Analysis().FrameCount());
    QCoreApplication::processEvents();
    EXPECT_EQ(0, form->lbxGame->count());

    // Closing during an analysis waits for the worker's current move.
    form->StartAnalysis();
    QCoreApplication::processEvents();
    form.reset();
    QCoreApplication::processEvents();
}

TEST_F(AnalysisWindow, AWorkerFailureIsShownOnceAsBlad)
{
    std::vector<platform::MessageRequest> boxes;
    platform::ScopedResponder responder([&](const platform::MessageRequest& request) {
        boxes.push_back(request);
        return platform::Answer::Ok;
    });
    form->show();
    form->StartAnalysis();
    WaitForEnd();
    wg::Rules& rules = *objects.GetRules();
    const auto direction = rules.Directions[0];
    rules.Directions[0] = {0, 0};  // the engine refuses such rules
    QTest::mouseClick(form->btnAnalyze, Qt::LeftButton);
    WaitForEnd();
    for (int k = 0; k < 5; ++k)
        QCoreApplication::processEvents();
    rules.Directions[0] = direction;
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(QStringLiteral("Błąd"), boxes[0].title);
    EXPECT_EQ(QStringLiteral("Cannot continue: invalid input data"), boxes[0].text);
}

// The window on a game of the engine against itself on the default Polish
// list: run when LEXORAN_WORDLIST names slowa.txt (the list is too large to
// build into a dictionary in every test run).
TEST(AnalysisWindowPolish, AGreedyGameOnTheDefaultList)
{
    const char* list = std::getenv("LEXORAN_WORDLIST");
    if (list == nullptr)
        GTEST_SKIP() << "LEXORAN_WORDLIST not set";
    TestApp();
    ScratchDir dir;
    UserObjects objects;
    wg::Rules rules(0);
    rules.Language = sc::Language(sc::Language::Polish1250);
    const std::string rulesPath = dir.File("rules.ini"), mainPath = dir.File("main.dic"), setsPath = dir.File("7set.dic");
    rules.SaveFile(M(rulesPath));
    DictMaker().BuildMainDictionary(rules.Language, M(list), M(mainPath), nullptr);
    DictMaker().BuildSetsDictionary(rules.Language, M(list), unsigned(rules.RackSize), M(setsPath), nullptr);
    objects.LoadRules(M(rulesPath), nullptr);
    objects.LoadDict(M(mainPath));
    objects.LoadSets(M(setsPath));
    objects.LoadTiles(M(WriteTiles(dir, *objects.GetLanguage())));
    objects.GetTileSet()->BuildBonusMap(*objects.GetRules());
    gp::Game game = analysistest::GreedyGame(*objects.GetRules(), *objects.GetDict(), 17, 40);
    GValidator::DecodeMoves(*objects.GetLanguage(), game);
    objects.SetGame(game);
    TfrmOptions options;
    options.cseEngineMoves->setValue(1000);
    options.cseShownMoves->setValue(200);
    options.cseSampleCount->setValue(300);
    options.cbxBlockRatio->setChecked(true);
    options.cbxShowEnd->setChecked(true);
    options.pnlBgColor->SetColor(platform::clWhite);
    TForm2 form(&options);
    form.SetUserObjects(&objects);
    form.show();
    form.StartAnalysis();
    while (!form.AnalysisEnded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    form.View().SelectMove(game.MoveCount() / 2);
    form.lsvMoves->setCurrentItem(form.lsvMoves->topLevelItem(0));
    QCoreApplication::processEvents();
    SavePng(form, QStringLiteral("analysis-polish"));
    EXPECT_EQ(game.MoveCount() + 1, form.lbxGame->count());
}

}  // namespace
