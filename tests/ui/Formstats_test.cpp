// The statistics window and its column choice: the columns' settings, the
// cells as shown, sorting by clicks, widths kept for hidden columns, and the
// game of a row opened from the list.
#include "BrowserFixture.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "platform/Numbers.h"
#include "repository/Statcols.h"
#include "repository/Statreport.h"
#include "rules/Gtypes.h"

namespace {

using namespace browsertest;

class StatsWindow : public ::testing::Test {
protected:
    QApplication& app = TestApp();
    TfrmStatCols cols;
    TfrmStats form{&cols};
    std::vector<gm::Report> reports;

    void MakeReports()
    {
        const int pids[] = {30, 10, 20, 40};
        const int passes[] = {2, 7, 7, 0};
        for (int i = 0; i < 4; ++i) {
            gm::Report r;
            r.pid = pids[i];
            r.playerIndex = i % 2;
            r.moveCounts[gp::Move::Pass] = passes[i];
            reports.push_back(r);
        }
        form.ShowReports(reports);
    }
    std::vector<int> Pids() const
    {
        std::vector<int> out;
        for (int i = 0; i < form.RowCount(); ++i)
            out.push_back(form.ReportAt(i).pid);
        return out;
    }
    int Column(const char* title) const
    {
        for (int i = 0; i < cols.Count(); ++i)
            if (QString::fromUtf8(title) == platform::FromCp1250(std::string_view(cols.Columns()[i]->GetTitle())))
                return i;
        return -1;
    }
};

TEST_F(StatsWindow, ColumnChoiceSettingsAndCancel)
{
    EXPECT_EQ(cols.Count(), 42);
    EXPECT_EQ(cols.SaveSettings(), QString(42, QLatin1Char('1')));
    cols.LoadSettings(QStringLiteral("0101"));
    EXPECT_EQ(cols.SaveSettings(), QStringLiteral("0101") + QString(38, QLatin1Char('1')));
    EXPECT_FALSE(cols.Box(0)->isChecked());
    EXPECT_TRUE(cols.Box(1)->isChecked());
    // Four columns of eleven boxes, each box showing its whole title and
    // ending before the next column starts.
    const int step = cols.Box(11)->x() - cols.Box(0)->x();
    EXPECT_EQ(QRect(20, 20, step - 20, 25), cols.Box(0)->geometry());
    EXPECT_GE(step, 170);
    for (int i = 0; i < cols.Count(); ++i) {
        const QCheckBox* box = cols.Box(i);
        EXPECT_EQ(QPoint(20 + step * (i / 11), 20 + 30 * (i % 11)), box->pos()) << i;
        EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
        EXPECT_LE(box->geometry().right(), cols.width() - 20) << box->text().toStdString();
    }
    EXPECT_EQ(cols.size(), QSize(std::max(700, 20 + 4 * step), 30 * 11 + 72));

    cols.show();
    cols.Box(5)->setChecked(false);
    QTest::mouseClick(cols.btnCancel, Qt::LeftButton);
    EXPECT_TRUE(cols.Box(5)->isChecked());
    cols.show();
    cols.Box(5)->setChecked(false);
    QTest::mouseClick(cols.btnOk, Qt::LeftButton);
    EXPECT_FALSE(cols.IsVisible(5));
    cols.show();
    cols.Box(5)->setChecked(true);
    QTest::keyClick(&cols, Qt::Key_Escape);
    EXPECT_FALSE(cols.Box(5)->isChecked());
}

TEST_F(StatsWindow, CellsSortingAndWidths)
{
    MakeReports();
    const int pass = Column("Pasy");
    ASSERT_GE(pass, 0);
    EXPECT_EQ(form.CellText(0, 0), QStringLiteral("30"));
    EXPECT_EQ(form.CellText(1, pass), QStringLiteral("7"));
    for (int c = 0; c < cols.Count(); ++c)
        EXPECT_EQ(form.CellText(2, c), platform::FromCp1250(cols.Columns()[c]->GetText(reports[2]))) << c;

    // The first click on another column sorts descending, on the first ascending.
    form.lsvStatsColumnClick(pass);
    EXPECT_EQ(Pids(), (std::vector<int>{10, 20, 30, 40}));
    form.lsvStatsColumnClick(pass);
    EXPECT_EQ(Pids(), (std::vector<int>{40, 30, 10, 20}));
    form.lsvStatsColumnClick(0);
    EXPECT_EQ(Pids(), (std::vector<int>{10, 20, 30, 40}));
    form.lsvStatsColumnClick(0);
    EXPECT_EQ(Pids(), (std::vector<int>{40, 30, 20, 10}));

    // Every column starts at least 100 pixels wide and wide enough for its
    // whole title.
    const QFontMetrics metrics = form.lsvStats->horizontalHeader()->fontMetrics();
    for (int c = 0; c < cols.Count(); ++c) {
        const QString title = form.lsvStats->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(form.ColumnWidth(c), 100) << c;
        EXPECT_GE(form.ColumnWidth(c), metrics.horizontalAdvance(title) + 8) << title.toStdString();
    }
    const int third = form.ColumnWidth(3);

    // A hidden column shows nothing and keeps its width.
    form.SetColumnWidths(QStringLiteral("80| 90 |70"));
    EXPECT_EQ(form.ColumnWidth(0), 80);
    EXPECT_EQ(form.ColumnWidth(3), third);
    cols.LoadSettings(QStringLiteral("0"));
    form.ApplyColumnVisibility();
    EXPECT_EQ(form.ColumnWidth(0), 0);
    EXPECT_EQ(form.CellText(0, 0), QString());
    EXPECT_TRUE(form.GetColumnWidths().startsWith(QStringLiteral("80|90|70|%1|").arg(third)));
    cols.LoadSettings(QStringLiteral("1"));
    form.ApplyColumnVisibility();
    EXPECT_EQ(form.ColumnWidth(0), 80);

    form.Clear();
    EXPECT_EQ(form.RowCount(), 0);
}

// A row chosen with the mouse stays on its report when a click on a column
// title sorts the list, in either direction.
TEST_F(StatsWindow, TheSelectedRowFollowsItsReportThroughSorts)
{
    MakeReports();
    form.resize(900, 300);
    form.show();
    QTableView* view = form.lsvStats;
    auto selectedPid = [&] {
        const QModelIndexList rows = view->selectionModel()->selectedRows();
        return rows.size() == 1 ? form.ReportAt(rows.first().row()).pid : -1;
    };
    // Row 2 shows the report of game 20.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 0)).center());
    ASSERT_EQ(selectedPid(), 20);
    const int pass = Column("Pasy");
    ASSERT_GE(pass, 0);
    for (int column : {pass, pass, 0, 0}) {
        const std::vector<int> before = Pids();
        ClickColumnTitle(view, column);
        EXPECT_NE(Pids(), before) << column;
        EXPECT_EQ(selectedPid(), 20) << column;
        EXPECT_EQ(form.ReportAt(view->currentIndex().row()).pid, 20) << column;
    }
    SavePng(form, QStringLiteral("stats_sorted_selection"));
}

TEST_F(Browser, StatisticsOpenAGameAndFollowTheFilterAndColumns)
{
    AddAnalysedGames(5, 300);
    games->ShowStats();
    ASSERT_EQ(stats->RowCount(), 5);

    TForm2& analysis = AnalysisWindow();
    stats->lsvStats->selectRow(1);
    stats->lsvStatsDblClick();
    EXPECT_EQ(analysis.windowTitle(), QString::number(stats->ReportAt(1).pid));
    WaitForAnalysis();

    // A changed filter refreshes the open statistics.
    platform::ScopedResponder ok([](const platform::MessageRequest&) { return platform::Answer::Ok; });
    QTimer::singleShot(0, filter.get(), [&] {
        filter->cbxPlrLogins->setChecked(true);
        filter->txtPlrLogins->setText(QStringLiteral("nobody"));
        QTest::mouseClick(filter->btnOk, Qt::LeftButton);
    });
    games->btnFilterClick();
    EXPECT_EQ(games->List().Count(), 0);
    EXPECT_EQ(stats->RowCount(), 0);

    // A filter that cannot be built keeps the list.
    filter->cbxPlrLogins->setChecked(false);
    filter->cbxTimeFrom->setChecked(true);
    filter->txtTimeFrom->setText(QStringLiteral("2009-02-30 0:0:0"));
    try {
        games->FillList();
        ADD_FAILURE();
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Nieprawidłowy filtr: Zły format czasu: 2009-02-30 0:0:0"));
    }

    // The column choice confirmed reaches the statistics.
    QTimer::singleShot(0, statCols.get(), [&] {
        statCols->Box(2)->setChecked(false);
        QTest::mouseClick(statCols->btnOk, Qt::LeftButton);
    });
    games->btnColumnsClick();
    EXPECT_EQ(stats->ColumnWidth(2), 0);
}

// The two ratio columns of the statistics write the user's decimal
// separator (as the program's start installs it); the report text keeps its
// point whatever the user's locale.
TEST(StatisticsRatios, FollowTheUsersLocaleAndTheReportDoesNot)
{
    TestApp();
    // As the program installs it when it starts.
    gm::SetFloatToText(platform::LocaleFloatText);
    gm::Report r;
    r.blankPoints = 85;
    r.blankMoves = 2;
    r.exchangedTiles = 7;
    r.moveCounts[gp::Move::Exchange] = 3;
    gm::Summary summary;
    summary.Add(r);
    // "Śr. wynik z blankiem" and "Średnia wymiana".
    enum { ColBlankAverage = 22, ColExchangeAverage = 26 };
    const auto cols = gm::CreateStatCols();
    const std::string report = gm::PrintSummary(summary);
    struct Case {
        QLocale locale;
        const char* blankAverage;
        const char* exchangeAverage;
    };
    const Case cases[] = {
        {QLocale(QLocale::Polish, QLocale::Poland), "42,5", "2,33"},
        {QLocale(QLocale::German, QLocale::Germany), "42,5", "2,33"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "42.5", "2.33"},
        {QLocale::c(), "42.5", "2.33"},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(cols[ColBlankAverage]->GetText(r), c.blankAverage) << c.locale.name().toStdString();
        EXPECT_EQ(cols[ColExchangeAverage]->GetText(r), c.exchangeAverage) << c.locale.name().toStdString();
        EXPECT_EQ(gm::PrintSummary(summary), report) << c.locale.name().toStdString();
    }
    QLocale::setDefault(QLocale::system());
    gm::SetFloatToText(nullptr);
    EXPECT_NE(report.find("42.50"), std::string::npos) << report;
    EXPECT_EQ(report.find("42,50"), std::string::npos) << report;
}

}  // namespace
