// The games browser while the game server keeps it waiting: a record that
// never comes freezes nothing. The window repaints, a second command is
// refused, and "Przerwij" or the close box end the job long before the
// server's time-out, keeping what was fetched before the stall.
#include "BrowserFixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "Liveness.h"

namespace {

using namespace browsertest;
using uitest::Liveness;

// How the test ends the stalled job.
enum class Ending { Stop, Close };

const QString CompleteTitle = QStringLiteral("Uzupełnianie gier");

class StalledServer : public Browser {
protected:
    StalledServer()
    {
        // The server would keep silent for 20 s; the job must be over long before.
        server.Install(20000);
        // Records come newest first, 111 down to 100.
        Publish("anna", 12, 100);
        games->show();
        OpenGroup("g");
        games->cmbLogins->setEditText(QStringLiteral("anna"));
        games->cbxAutoAnalysis->setChecked(true);
    }

    // "Dodaj gry" runs into a stall after the phase of that title has made
    // `before` requests; half a second into the stall the test presses the
    // commands that start a job, then ends the job as asked (with a picture
    // of the window first when png names one).
    void RunIntoTheStall(const QString& title, int before, Ending ending, const char* png = nullptr)
    {
        games->txtLog->clear();
        acted = false;
        size_t base = 0;
        OnLogLine phase(games->txtLog, title, [&] { base = server.RequestCount(); });
        platform::ScopedResponder answer([&](const platform::MessageRequest& r) {
            boxes << r.text;
            return platform::Answer::Ok;
        });
        Liveness live(
            games.get(), [&] { return phase.Fired() && server.RequestCount() == base + before + 1; }, 500, [&] {
                barInStall = games->ProgressBar1->value();
                timeInStall = games->lblTime->text();
                QTest::mouseClick(games->btnAddGames, Qt::LeftButton);
                QTest::mouseClick(games->btnAnalyze, Qt::LeftButton);
                requestsInStall = server.RequestCount();
                if (png != nullptr)
                    Png(*games, png);
                if (ending == Ending::Stop) {
                    QTest::mouseClick(games->btnStop, Qt::LeftButton);
                } else {
                    games->close();
                }
            });
        QTest::mouseClick(games->btnAddGames, Qt::LeftButton);
        acted = live.Acted();
        ticksInStall = live.TicksInWait();
        paintsInStall = live.PaintsInWait();
        jobMs = live.MsSinceAct();
    }

    // What every stall shares: the window was live and showed where the job
    // stood, and the job ended at once as a stop.
    void ExpectAStoppedJob(int stepsBeforeStall)
    {
        ASSERT_TRUE(acted) << "the window never acted during the stall";
        // Half a second of the stall: the event loop ran and the window repainted.
        EXPECT_GE(ticksInStall, 2);
        EXPECT_GE(paintsInStall, 2);
        // The progress shows where the job stands, however fast the steps
        // before the stall came.
        EXPECT_EQ(barInStall, stepsBeforeStall);
        EXPECT_TRUE(timeInStall.startsWith(QStringLiteral("Pozostało sekund: "))) << timeInStall.toStdString();
        // Ended by the stop, well before the server's time-out.
        EXPECT_LT(jobMs, 5000);
        EXPECT_FALSE(games->IsBusy());
        // No second job started meanwhile.
        EXPECT_EQ(server.RequestCount(), requestsInStall);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(CountLines("Zadanie zostało przerwane"), 1);
        EXPECT_EQ(CountLines("Analiza gier dla loginu: 'anna'"), 0);
    }

    // A stall in the record download: every header, and the records that
    // came before the stall, are kept.
    void ExpectTheRecordsBeforeTheStall(int fetched)
    {
        EXPECT_EQ(CountLines("Dodawanie gier dla loginu: 'anna'"), 1);
        EXPECT_EQ(CountLines("Pobrano " + std::to_string(fetched) + " gier"), 1);
        const gm::GameCounts counts = DiskCounts("g");
        EXPECT_EQ(counts.games, 12);
        EXPECT_EQ(counts.stored, fetched);
        EXPECT_EQ(games->List().Count(), 12);
    }

    bool acted = false;
    int ticksInStall = 0, paintsInStall = 0, barInStall = 0;
    QString timeInStall;
    size_t requestsInStall = 0;
    long long jobMs = 0;
    QStringList boxes;
};

TEST_F(StalledServer, PrzerwijEndsTheDownloadAtOnce)
{
    server.Stall(105);
    RunIntoTheStall(RecordsTitle, 6, Ending::Stop, "browser_stalled_download");
    ExpectAStoppedJob(6);
    ExpectTheRecordsBeforeTheStall(6);
    EXPECT_TRUE(games->isVisible());
    EXPECT_EQ(games->lblStatus->text(), QStringLiteral("Przerwano"));
    EXPECT_EQ(games->ProgressBar1->value(), 0);
}

TEST_F(StalledServer, TheCloseBoxEndsTheDownloadAndClosesTheWindow)
{
    server.Stall(105);
    int afterClose = 0;
    games->SetAfterClose([&] { ++afterClose; });
    RunIntoTheStall(RecordsTitle, 6, Ending::Close);
    ExpectAStoppedJob(6);
    ExpectTheRecordsBeforeTheStall(6);
    EXPECT_FALSE(games->isVisible());
    EXPECT_EQ(afterClose, 1);
    EXPECT_EQ(CountLines("Oczekiwanie na zakończenie bieżącej operacji"), 1);
}

// The completion of the group's missing records stalls: what it stored
// before the stall stays and is counted.
TEST_F(StalledServer, AStopInTheCompletionCountsWhatItStored)
{
    // The first adding leaves 104 and 103 without records (they came empty)
    // and stops at 102, which stalls for good.
    server.SetRecord(104, "");
    server.SetRecord(103, "");
    server.Stall(102);
    RunIntoTheStall(RecordsTitle, 9, Ending::Stop);
    ExpectAStoppedJob(7);
    ExpectTheRecordsBeforeTheStall(7);

    // The next adding completes 104 and 103 first, then stalls at 102.
    server.SetRecord(104, analysistest::kRecord);
    server.SetRecord(103, analysistest::kRecord);
    RunIntoTheStall(CompleteTitle, 2, Ending::Stop);
    ExpectAStoppedJob(2);
    EXPECT_EQ(CountLines("Uzupełniono 2 gier"), 1);
    EXPECT_EQ(CountLines("Dodawanie gier dla loginu: 'anna'"), 0);
    gm::GameCounts counts;
    games->Repository().CountGames(-1, counts);
    EXPECT_EQ(counts.stored, 9);
}

}  // namespace
