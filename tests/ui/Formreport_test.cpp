// The report window: the font keys and a game opened from a selected record
// id of the report text.
#include "BrowserFixture.h"

#include <QTest>
#include <QTextCursor>

namespace {

using namespace browsertest;

TEST_F(Browser, ReportKeysAndTheGameOfASelectedId)
{
    report->show();
    const int size = report->txtSummary->font().pointSize();
    for (int key : {Qt::Key_F6, Qt::Key_F6, Qt::Key_F6, Qt::Key_F5})
        QTest::keyClick(report->txtSummary, static_cast<Qt::Key>(key));
    // Three F6 presses and one F5 press leave the size 2 points up, so each key moves it by one
    // point.
    EXPECT_EQ(report->txtSummary->font().pointSize(), size + 2);
    QTest::keyClick(report->txtSummary, Qt::Key_B);
    EXPECT_TRUE(report->txtSummary->font().bold());
    QTest::keyClick(report->txtSummary, Qt::Key_B);
    EXPECT_FALSE(report->txtSummary->font().bold());
    // The number of F5 presses is ten more than the starting size, which would go below zero, so
    // the size stops at MinFontSize.
    for (int i = 0; i < size + 10; ++i)
        QTest::keyClick(report->txtSummary, Qt::Key_F5);
    EXPECT_EQ(report->txtSummary->font().pointSize(), TfrmReport::MinFontSize);

    Publish("anna", 3, 401);
    OpenGroup("g");
    games->cmbLogins->setEditText(QStringLiteral("anna"));
    games->cbxAutoAnalysis->setChecked(true);
    games->cbxNoEngine->setChecked(true);
    games->btnAddGamesClick();
    games->btnSummaryClick();
    const QString text = report->txtSummary->toPlainText();
    ASSERT_FALSE(text.isEmpty());

    TForm2& analysis = AnalysisWindow();
    auto select = [&](const QString& word) {
        QTextCursor cursor(report->txtSummary->document());
        cursor = report->txtSummary->document()->find(word);
        report->txtSummary->setTextCursor(cursor);
    };
    // A selected number that is no pid of the group.
    select(QStringLiteral("12345"));
    // The first select ran before "12345" was in the text, so the number is added and then
    // selected again; no game has that id, so opening it throws.
    report->txtSummary->setPlainText(text + QStringLiteral("\n12345"));
    select(QStringLiteral("12345"));
    EXPECT_THROW(report->OpenSelectedGame(), mn::mexception);
    // The record id of a game.
    report->txtSummary->setPlainText(text + QStringLiteral("\n 402 "));
    // The selection includes the spaces around 402, and the O key still opens that game.
    select(QStringLiteral(" 402 "));
    QTest::keyClick(report->txtSummary, Qt::Key_O);
    EXPECT_EQ(analysis.windowTitle(), QStringLiteral("402"));
    // Waits for the analysis that the opened game started.
    WaitForAnalysis();
}

}  // namespace
