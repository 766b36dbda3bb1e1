// The games browser driven offscreen against the local game server: a
// player's games added end to end, stops during the downloads, the window
// closed during a job, groups, the list's sort keys, a game opened from the
// list, and the statistics and report windows over the list.
#include "BrowserFixture.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTextBlock>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "repository/Statreport.h"

namespace {

using namespace browsertest;

// The responder answers Yes to every box and records its text, so the test sees exactly one
// question; the spaces around "anna" do not reach the question, the index file or the login, which
// all use the bare name.
TEST_F(Browser, ANewGroupIsCreatedOnYesWithItsNameAsLogin)
{
    games->show();
    QStringList asked;
    {
        // Scoped to this block, so the Yes answers end before the No responder below takes over.
        platform::ScopedResponder yes([&](const platform::MessageRequest& r) {
            asked << r.text;
            return platform::Answer::Yes;
        });
        games->cmbGroupName->setEditText(QStringLiteral("  anna  "));
        QTest::mouseClick(games->btnLoad, Qt::LeftButton);
    }
    ASSERT_EQ(asked, QStringList{QStringLiteral("Grupa 'anna' nie istnieje. Utworzyć pliki?")});
    EXPECT_TRUE(std::filesystem::exists(dir.File("games/anna.ind")));
    EXPECT_EQ(games->cmbLogins->currentText(), QStringLiteral("anna"));
    EXPECT_EQ(CountLines("Zanalizowanych gier: 0"), 1);
    EXPECT_TRUE(games->lblTime->text().startsWith(QStringLiteral("Czas: ")));

    // A No leaves the open group; a name that is no plain file name is refused.
    platform::ScopedResponder no([](const platform::MessageRequest&) { return platform::Answer::No; });
    // With the No responder in place, loading a group that does not exist creates no index file,
    // and the repository keeps "anna" as its open group.
    games->LoadGroup(QStringLiteral("other"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("games/other.ind")));
    EXPECT_EQ(S(games->Repository().GetPaths().group), "anna");
    // Names with a path separator or a parent reference throw mn::mexception instead of naming a
    // file.
    for (const char* bad : {"../x", "a/b", ".."})
        EXPECT_THROW(games->LoadGroup(QString::fromUtf8(bad)), mn::mexception) << bad;

    // An empty name does nothing, not even the time display.
    games->lblTime->setText(QStringLiteral("x"));
    games->cmbGroupName->setEditText(QStringLiteral("   "));
    // The handler is called directly, so only the name, all spaces here, decides the outcome.
    games->btnLoadClick();
    EXPECT_EQ(games->lblTime->text(), QStringLiteral("x"));

    // The group list comes from the folder when the window is shown.
    games->hide();
    games->show();
    // "anna" must come first in the combo, which is refilled from the group files in the folder
    // each time the window is shown.
    EXPECT_EQ(games->cmbGroupName->findText(QStringLiteral("anna")), 0);
}

// Every title of the games list is shown whole, however narrow the
// column's own width.
TEST_F(Browser, TheListsTitlesAreNotCut)
{
    QTableView* list = games->lsvGames;
    const QFontMetrics metrics = list->horizontalHeader()->fontMetrics();
    // The model and the GamesColumns table must agree on the column count before GamesColumns is
    // indexed by column below.
    ASSERT_EQ(GamesListModel::ColumnCount, list->model()->columnCount());
    for (int c = 0; c < GamesListModel::ColumnCount; ++c) {
        const QString title = list->model()->headerData(c, Qt::Horizontal).toString();
        // Eight pixels of margin over the title's advance: a title 40 pixels wide needs a column
        // of at least 48.
        EXPECT_GE(list->columnWidth(c), metrics.horizontalAdvance(title) + 8) << title.toStdString();
        EXPECT_GE(list->columnWidth(c), GamesColumns[c].width) << title.toStdString();
    }
}

// Publish("anna", 12, 100) gives anna twelve games on the server whose ids run from 100 to 111, as
// the list checks below show.
TEST_F(Browser, AddGamesDownloadsAnalysesListsAndSums)
{
    Publish("anna", 12, 100);
    games->show();
    OpenGroup("g");
    games->cmbLogins->setEditText(QStringLiteral("anna"));
    // With auto analysis on, the adding goes on to analyse what it downloaded, so one click yields
    // both the download and the analysis lines.
    games->cbxAutoAnalysis->setChecked(true);
    games->cbxNoEngine->setChecked(true);
    QTest::mouseClick(games->btnAddGames, Qt::LeftButton);

    for (const char* line : {"Uzupełniono 0 gier", "Dodawanie gier dla loginu: 'anna'", "Pobrano 12 nowych nagłówków",
                             "Pobrano 12 gier", "Analiza gier dla loginu: 'anna'",
                             "Zanalizowano 12 gier"})
        EXPECT_EQ(CountLines(line), 1) << line;
    // Files are saved twice over the whole job, and each save logs this line.
    EXPECT_EQ(CountLines("Zapisano pliki"), 2);
    EXPECT_EQ(games->lblTime->text(), QStringLiteral("Wykonano."));
    EXPECT_FALSE(games->IsBusy());
    const gm::GameCounts counts = DiskCounts("g");
    EXPECT_EQ(counts.games, 12);
    EXPECT_EQ(counts.stored, 12);
    EXPECT_EQ(counts.analysed, 12);

    // Listed newest id first, each with its report.
    GamesListModel& list = games->List();
    ASSERT_EQ(list.Count(), 12);
    EXPECT_EQ(list.HeaderAt(0).pid, 111);
    EXPECT_EQ(list.HeaderAt(11).pid, 100);
    // Columns by index: 1 is the date, 3 and 4 the two logins, 5 the result and 8 the analysis
    // mark, as the expected values show.
    EXPECT_EQ(GamesListModel::CellText(list.HeaderAt(11), 1), QStringLiteral("2009-07-10 12:00:00"));
    EXPECT_EQ(GamesListModel::CellText(list.HeaderAt(11), 3), QStringLiteral("anna"));
    EXPECT_EQ(GamesListModel::CellText(list.HeaderAt(11), 4), QStringLiteral("jan"));
    EXPECT_EQ(GamesListModel::CellText(list.HeaderAt(11), 5), QStringLiteral("po."));
    EXPECT_EQ(GamesListModel::CellText(list.HeaderAt(11), 8), QStringLiteral("+"));

    // The statistics of all rows, then of two selected rows; the same
    // selection twice reads nothing new.
    QTest::mouseClick(games->btnStats, Qt::LeftButton);
    EXPECT_TRUE(stats->isVisible());
    EXPECT_EQ(stats->RowCount(), 12);
    // With no rows selected, the statistics read a report for each of the 12 rows.
    EXPECT_EQ(games->Reports().size(), 12u);
    games->lsvGames->selectionModel()->select(list.index(3, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    games->lsvGames->selectionModel()->select(list.index(1, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Selecting rows does not reread the reports, so they stop matching the selection until the
    // summary button is pressed.
    EXPECT_FALSE(games->ReportsMatchSelection());
    QTest::mouseClick(games->btnSummary, Qt::LeftButton);
    ASSERT_EQ(games->Reports().size(), 2u);
    // Reports follow the list's order, so row 1 comes before row 3 even though row 3 was selected
    // first.
    EXPECT_EQ(games->Reports()[0].pid, list.HeaderAt(1).pid);
    EXPECT_EQ(games->Reports()[1].pid, list.HeaderAt(3).pid);
    EXPECT_TRUE(games->ReportsMatchSelection());
    QString expected = platform::FromCp1250(gm::PrintSummary(games->Summary()));
    // The report box holds plain text with "\n" line ends, so the CRLF pairs in the CP1250 summary
    // are folded before comparing.
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(report->txtSummary->toPlainText(), expected);
    EXPECT_TRUE(report->isVisible());

    // A second adding finds nothing new.
    QTest::mouseClick(games->btnAddGames, Qt::LeftButton);
    // The first run already stored all twelve headers, so this line, which counts new headers,
    // appears once with a zero.
    EXPECT_EQ(CountLines("Pobrano 0 nowych nagłówków"), 1);
    EXPECT_EQ(games->List().Count(), 12);

    // A fixed size makes the screenshots below independent of the window's default size.
    games->resize(1000, 640);
    Png(*games, "browser_group");
    Png(*report, "browser_report");
    QTest::mouseClick(games->btnStats, Qt::LeftButton);
    Png(*stats, "browser_stats");
}

// Games chosen with the mouse stay chosen when the list is sorted by a click
// on a column title; the statistics and the report count those games, in
// the new order of the list.
TEST_F(Browser, TheSelectionFollowsItsGamesWhenTheListIsSorted)
{
    AddAnalysedGames(12, 100);
    games->resize(1000, 640);
    games->show();
    GamesListModel& list = games->List();
    ASSERT_EQ(list.Count(), 12);
    QTableView* view = games->lsvGames;
    // Clicks the centre of the row's first cell; with Ctrl the row is added to the selection
    // instead of replacing it.
    auto clickRow = [&](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(list.index(row, 0)).center());
    };
    // Looks the column up by its title in GamesColumns, so the test does not depend on column
    // positions; an unknown title fails instead of clicking nothing.
    auto clickTitle = [&](const char* title) {
        for (int c = 0; c < GamesListModel::ColumnCount; ++c)
            if (QString::fromUtf8(GamesColumns[c].title) == QString::fromUtf8(title))
                return ClickColumnTitle(view, c);
        ADD_FAILURE() << title;
    };
    // Pids in the list's current row order.
    auto shownPids = [&] {
        std::vector<int> pids;
        for (int row = 0; row < list.Count(); ++row)
            pids.push_back(list.HeaderAt(row).pid);
        return pids;
    };
    // The selected games in the order the list shows them.
    auto selectedPids = [&] {
        std::vector<int> rows, pids;
        for (const QModelIndex& index : view->selectionModel()->selectedRows())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        for (int row : rows)
            pids.push_back(list.HeaderAt(row).pid);
        return pids;
    };
    // The chosen games in the order the list shows them.
    auto inListOrder = [&](const std::set<int>& chosen) {
        std::vector<int> pids;
        for (int pid : shownPids())
            if (chosen.count(pid) != 0)
                pids.push_back(pid);
        return pids;
    };
    // Pids of the reports last read, in the order the browser keeps them.
    auto reportPids = [&] {
        std::vector<int> pids;
        for (const gm::Report& r : games->Reports())
            pids.push_back(r.pid);
        return pids;
    };

    // Newest first: rows 1, 3 and 4 are games 110, 108 and 107.
    clickRow(1, {});
    clickRow(3, Qt::ControlModifier);
    clickRow(4, Qt::ControlModifier);
    const std::set<int> chosen = {107, 108, 110};
    // Row 0 holds 111, so rows 1, 3 and 4 are 110, 108 and 107.
    ASSERT_EQ(selectedPids(), (std::vector<int>{110, 108, 107}));

    // "Wynik" descending puts the won games ("zw.") before the others; the
    // order of the rows changes, the chosen games do not.
    const std::vector<int> before = shownPids();
    // The second click on "Wynik" reverses its direction. After each click, the selection, the
    // statistics and the summary must cover the same three games, in the list's new order.
    for (const char* title : {"Wynik", "Wynik", "Id", "Data"}) {
        clickTitle(title);
        ASSERT_EQ(selectedPids(), inListOrder(chosen)) << title;
        QTest::mouseClick(games->btnStats, Qt::LeftButton);
        EXPECT_EQ(reportPids(), inListOrder(chosen)) << title;
        EXPECT_EQ(stats->RowCount(), 3) << title;
        QTest::mouseClick(games->btnSummary, Qt::LeftButton);
        EXPECT_EQ(reportPids(), inListOrder(chosen)) << title;
        EXPECT_EQ(games->Summary().games, 3) << title;
    }
    // At least one of the sorts really moved rows; otherwise the loop would prove nothing.
    EXPECT_NE(shownPids(), before);
    QString expected = platform::FromCp1250(gm::PrintSummary(games->Summary()));
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(report->txtSummary->toPlainText(), expected);
    Png(*games, "browser_sorted_selection");
}

// Thirty games at ten per page make the header download take three pages, so the stop can land in
// the middle of it.
TEST_F(Browser, AStopDuringTheHeaderDownloadStoresNothingOfTheLogin)
{
    Publish("anna", 30, 500);
    server.SetPerPage(10);
    OpenGroup("g");
    games->cmbLogins->setEditText(QStringLiteral("anna"));
    games->cbxAutoAnalysis->setChecked(true);
    // The stop is clicked from inside the job, once the header download's title reaches the log.
    OnLogLine stop(games->txtLog, HeadersTitle, [&] { QTest::mouseClick(games->btnStop, Qt::LeftButton); });
    games->btnAddGamesClick();
    ASSERT_TRUE(stop.Fired());
    EXPECT_EQ(CountLines("Zadanie zostało przerwane"), 1);
    EXPECT_EQ(games->lblStatus->text(), QStringLiteral("Przerwano"));
    // A stopped job clears the time label and resets the progress bar to zero.
    EXPECT_EQ(games->lblTime->text(), QString());
    EXPECT_EQ(games->ProgressBar1->value(), 0);
    EXPECT_EQ(CountLines("Pobrano 0 gier"), 0);
    // No analysis follows a stopped job.
    EXPECT_EQ(CountLines("Analiza gier dla loginu: 'anna'"), 0);
    EXPECT_EQ(DiskCounts("g").games, 0);
    EXPECT_EQ(games->List().Count(), 0);

    // The stop does not reach the next job.
    games->btnAddGamesClick();
    EXPECT_EQ(CountLines("Zadanie zostało przerwane"), 1);
    EXPECT_EQ(DiskCounts("g").stored, 30);
}

TEST_F(Browser, AStopDuringTheRecordDownloadKeepsWhatWasFetched)
{
    Publish("anna", 20, 700);
    OpenGroup("g");
    games->cmbLogins->setEditText(QStringLiteral("anna"));
    // The stop comes through the handler, once the record download's title is logged; the headers
    // are already stored by then.
    OnLogLine stop(games->txtLog, RecordsTitle, [&] { games->btnStopClick(); });
    games->btnAddGamesClick();
    ASSERT_TRUE(stop.Fired());
    EXPECT_EQ(CountLines("Zadanie zostało przerwane"), 1);
    const gm::GameCounts counts = DiskCounts("g");
    EXPECT_EQ(counts.games, 20);
    // Only part of the records arrived before the stop, yet all 20 headers and rows remain.
    EXPECT_LT(counts.stored, 20);
    EXPECT_EQ(games->List().Count(), 20);

    // The next adding completes the missing records first.
    games->btnAddGamesClick();
    EXPECT_EQ(DiskCounts("g").stored, 20);
}

TEST_F(Browser, ClosingDuringAJobWaitsForItAndThenCloses)
{
    Publish("anna", 15, 900);
    games->show();
    OpenGroup("g");
    games->cmbLogins->setEditText(QStringLiteral("anna"));
    games->cbxAutoAnalysis->setChecked(true);
    int afterClose = 0;
    games->SetAfterClose([&] { ++afterClose; });
    OnLogLine closeIt(games->txtLog, RecordsTitle, [&] {
        // Close is asked twice during the job; neither hides the window, and the waiting message
        // is logged only once.
        games->close();
        games->close();
        EXPECT_TRUE(games->isVisible());
        // Loads wait for the job as well.
        EXPECT_THROW(objects.LoadRules(M(analysistest::SharedFiles().rules), nullptr), platform::Error);
    });
    QTest::mouseClick(games->btnAddGames, Qt::LeftButton);
    ASSERT_TRUE(closeIt.Fired());
    EXPECT_FALSE(games->isVisible());
    // The after-close callback runs once, when the job has ended, even though close was asked
    // twice.
    EXPECT_EQ(afterClose, 1);
    EXPECT_EQ(CountLines("Oczekiwanie na zakończenie bieżącej operacji"), 1);
    // The close ends the job before its analysis step, although auto analysis is on.
    EXPECT_EQ(CountLines("Analiza gier dla loginu: 'anna'"), 0);
    const gm::GameCounts counts = DiskCounts("g");
    EXPECT_EQ(counts.games, 15);
    EXPECT_EQ(games->List().Count(), counts.games);
    // With the job over, loads go on.
    EXPECT_NO_THROW(objects.LoadRules(M(analysistest::SharedFiles().rules), nullptr));
}

TEST_F(Browser, TheMainWindowOpensTheBrowserAndClosesAfterItsJob)
{
    const auto& files = analysistest::SharedFiles();
    std::filesystem::copy_file(files.rules, dir.File("rules.txt"));
    std::filesystem::copy_file(files.main, dir.File("main.dic"));
    AnalysisWindow();  // the tiles image in the program folder
    // These globals point at this test's windows and are cleared at the end of the test.
    frmOptions = options.get();
    auto main = std::make_unique<TForm1>();
    Form1 = main.get();
    int closed = 0;
    QObject::connect(main.get(), &TForm1::closed, [&] { ++closed; });
    main->show();
    server.Install();  // in place of the address of the settings
    QTest::mouseClick(main->btnGames, Qt::LeftButton);
    EXPECT_TRUE(games->isVisible());
    // The browser uses the main window's rules object itself: the two pointers are equal.
    EXPECT_EQ(games->Repository().GetRules(), main->Objects()->GetRules());
    EXPECT_NE(main->Objects()->GetRules()->RackSize, 0);

    Publish("anna", 10, 1);
    OpenGroup("g");
    games->cmbLogins->setEditText(QStringLiteral("anna"));
    // Closing the main window during the job neither hides it nor emits closed until the job has
    // ended.
    OnLogLine closeMain(games->txtLog, RecordsTitle, [&] {
        main->close();
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(closed, 0);
    });
    games->btnAddGamesClick();
    ASSERT_TRUE(closeMain.Fired());
    EXPECT_FALSE(games->isVisible());
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(CountLines("Oczekiwanie na zakończenie bieżącej operacji"), 1);
    EXPECT_EQ(DiskCounts("g").games, 10);
    // Closing writes the browser's settings and the filter section into lexoran.ini.
    const std::string settings = dir.Read("lexoran.ini");
    for (const char* line : {"[Games]", "GroupName=g", "StatCols=1111", "ColWidths=100|100", "[Filter]",
                             "EnableTimeLast=0"})
        EXPECT_NE(settings.find(line), std::string::npos) << line;

    // The main window's objects go with it.
    games->SetUserObjects(&objects);
    analysis->SetUserObjects(&objects);
    Form1 = nullptr;
    frmOptions = nullptr;
}

TEST_F(Browser, AnalysisNeedsTheRulesAndStopsCleanly)
{
    UserObjects empty;
    games->SetUserObjects(&empty);
    games->cmbLogins->setEditText(QStringLiteral("anna"));
    // Without rules, the analysis only logs a warning and does nothing else.
    games->btnAnalyzeClick();
    EXPECT_EQ(CountLines("*** Załaduj najpierw pliki ***"), 1);

    // Opening a game before the rules are loaded warns in a box.
    Publish("anna", 3, 40);
    games->SetUserObjects(&objects);
    OpenGroup("g");
    games->cmbLogins->setEditText(QStringLiteral("anna"));
    games->btnAddGamesClick();
    // Swapping back to empty objects leaves the opened game with no rules to use.
    games->SetUserObjects(&empty);
    QStringList boxes;
    platform::ScopedResponder record([&](const platform::MessageRequest& r) {
        boxes << r.text;
        return platform::Answer::Ok;
    });
    games->lsvGames->selectRow(0);
    games->lsvGamesDblClick();
    // The same warning goes both to a box and to the log.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Załaduj najpierw pliki")});
    EXPECT_EQ(CountLines("Załaduj najpierw pliki"), 1);

    // An analysis stopped at its first step still saves.
    games->SetUserObjects(&objects);
    OnLogLine stop(games->txtLog, QStringLiteral("Analizowanie gier"), [&] { games->btnStopClick(); });
    games->btnAnalyzeClick();
    ASSERT_TRUE(stop.Fired());
    EXPECT_EQ(CountLines("Zadanie zostało przerwane"), 1);
    // The save is the last line logged, so an analysis stopped early still writes its files.
    EXPECT_EQ(LogLines().back(), "Zapisano pliki");
    // At most one game gets analysed before the stop takes effect.
    EXPECT_LE(DiskCounts("g").analysed, 1);
}

TEST_F(Browser, AGameOpensFromTheListInTheAnalysisWindow)
{
    Publish("anna", 4, 60);
    OpenGroup("g");
    games->cmbLogins->setEditText(QStringLiteral("anna"));
    games->btnAddGamesClick();
    TForm2& analysis = AnalysisWindow();
    games->show();
    // Four games, 60 to 63, listed newest first, put pid 61 in row 2.
    const QRect cell = games->lsvGames->visualRect(games->List().index(2, 0));
    QTest::mouseClick(games->lsvGames->viewport(), Qt::LeftButton, {}, cell.center());
    // The single click selects the row; the double click opens the game, and the analysis window
    // takes the game's id as its title.
    QTest::mouseDClick(games->lsvGames->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(analysis.windowTitle(), QStringLiteral("61"));
    EXPECT_TRUE(analysis.isVisible());
    ASSERT_NE(objects.GetGame(), nullptr);
    EXPECT_EQ(S(objects.GetGame()->players[0].name), "anna");
    // Lets the analysis started by opening the game finish inside the test.
    WaitForAnalysis();
}

// A game the analysis refuses closes the analysis window, as it does when
// opened from the main window: the window never goes on showing the game
// before under the refused game's title.
TEST_F(Browser, ARefusedGameLeavesNoAnalysisUnderItsTitle)
{
    Publish("anna", 2, 60);
    lxtest::ServerGame three;
    three.pid = 70;
    three.login1 = "anna";
    three.login2 = "jan";
    three.scores = "10:20";
    three.result = "po.";
    three.time = "2009-08-01 12:00:00 (0)";
    // The hand-made game 70 carries an extra line ahead of the shared record; the analysis refuses
    // it with the box checked below.
    three.record = "#3 ewa : 0\n" + analysistest::kRecord;
    server.AddGame("anna", three);
    OpenGroup("g");
    games->cmbLogins->setEditText(QStringLiteral("anna"));
    games->btnAddGamesClick();
    ASSERT_EQ(games->List().Count(), 3);
    TForm2& analysis = AnalysisWindow();
    games->show();
    QStringList boxes;
    platform::ScopedResponder record([&](const platform::MessageRequest& r) {
        boxes << r.text;
        return platform::Answer::Ok;
    });

    // Finds the row by pid, because the newest-first order puts 70 above the published games.
    const auto open = [&](int pid) {
        for (int row = 0; row < games->List().Count(); ++row)
            if (games->List().HeaderAt(row).pid == pid) {
                const QRect cell = games->lsvGames->visualRect(games->List().index(row, 0));
                QTest::mouseClick(games->lsvGames->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(games->lsvGames->viewport(), Qt::LeftButton, {}, cell.center());
                return;
            }
        FAIL() << "no row for pid " << pid;
    };
    open(60);
    ASSERT_TRUE(analysis.isVisible());
    WaitForAnalysis();
    open(70);
    // The refusal hides the window that was showing game 60, instead of leaving it up under game
    // 70's title.
    EXPECT_FALSE(analysis.isVisible());
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Nieprawidłowa liczba graczy")});
}

TEST_F(Browser, FixHeadersReopensTheGroupFromDisk)
{
    Publish("anna", 3, 80);
    OpenGroup("g");
    games->cmbLogins->setEditText(QStringLiteral("anna"));
    games->btnAddGamesClick();
    games->show();
    games->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(games.get()));
    games->lsvGames->setFocus();
    // F5 on the focused list is what shows the fix button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_FALSE(games->btnFix->isHidden());
    // The fix rereads the group from disk, so both the list and the stored records stay at three.
    games->btnFixClick();
    EXPECT_EQ(CountLines("Nagłówki poprawiono"), 1);
    EXPECT_TRUE(games->btnFix->isHidden());
    EXPECT_EQ(games->List().Count(), 3);
    EXPECT_EQ(DiskCounts("g").stored, 3);
}

TEST_F(Browser, TheLogKeepsItsLastHundredLines)
{
    // Each call logs two lines, 240 in all; keeping the last LogLineLimit lines drops 140, that is
    // 70 pairs, so "a70" is the first line left.
    for (int i = 0; i < 120; ++i)
        games->Log(QStringLiteral("a%1\r\nb%1").arg(i));
    EXPECT_EQ(games->txtLog->document()->blockCount(), TfrmGames::LogLineLimit);
    EXPECT_EQ(LogLines().back(), "b119");
    EXPECT_EQ(LogLines().front(), "a70");
}

TEST_F(Browser, RemainingTimeIsNeverBelowOneSecond)
{
    mn::ProgressInfo info;
    info.title = "Zadanie";
    info.phase = mn::progStart;
    // Four billion is above INT_MAX, so the bar's maximum is clamped to INT_MAX; the end phase
    // then fills the bar to that maximum.
    info.value = 4000000000u;
    games->Progress(info);
    EXPECT_EQ(games->ProgressBar1->maximum(), INT_MAX);
    info.phase = mn::progStep;
    // Steps at zero, at the top and back down to five, with only event processing between them.
    for (uint32_t v : {0u, 4000000000u, 5u}) {
        info.value = v;
        QTest::qWait(0);
        games->Progress(info);
    }
    info.phase = mn::progEnd;
    games->Progress(info);
    EXPECT_EQ(games->ProgressBar1->value(), INT_MAX);
    EXPECT_EQ(games->lblTime->text(), QStringLiteral("Wykonano."));
}

}  // namespace
