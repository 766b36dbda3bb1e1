// The games browser while the game server keeps it waiting: a record that
// never comes freezes nothing. The window repaints, answers other threads'
// calls at once, a second command is refused, and "Przerwij" or the close
// box end the job long before the server's time-out, keeping what was
// fetched before the stall. A dialog opened during a download costs the
// download nothing, and the statistics wait for the job.
#include "BrowserFixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

#include "Liveness.h"
#include "RoundTrips.h"
#include "tests/foundation/SlowNames.h"
#include "foundation/Socket.h"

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

// While a request stalls, or the server's name is being looked up, the
// window thread answers the calls that other threads queue for it (a screen
// reader's questions over the accessibility bus) as they come, not at the
// pace of the wait's turns: a walk of many questions takes about as long as
// when the window is idle.
TEST_F(StalledServer, TheWindowAnswersOtherThreadsAtOnceDuringAWait)
{
    constexpr int Questions = 40;
    platform::ScopedResponder answer([&](const platform::MessageRequest& r) {
        boxes << r.text;
        return platform::Answer::Ok;
    });
    struct Case {
        const char* name;
        bool slowName;
    };
    for (const Case c : {Case{"stalled record", false}, Case{"slow name lookup", true}}) {
        std::optional<lxtest::SlowNames> names;
        if (c.slowName) {
            names.emplace(20000);
            std::string root = server.Root();
            root.replace(root.find("127.0.0.1"), 9, "slow.name.invalid");
            gServerURLs = ServerURLs(ServerURLs::DefaultPidMarker(), M(root + "/prze.phtml/_PID_.txt?gid=bb"),
                                     ServerURLs::DefaultPagePattern());
        } else {
            server.Stall(105);
        }
        games->txtLog->clear();
        size_t base = 0;
        OnLogLine phase(games->txtLog, RecordsTitle, [&] { base = server.RequestCount(); });
        auto waiting = [&] {
            return c.slowName ? lxtest::SlowNames::Waiting() > 0
                              : phase.Fired() && server.RequestCount() == base + 7;
        };
        const auto question = [&] {
            const QRect extents = games->btnStop->geometry();
            (void)games->btnStop->mapToGlobal(extents.topLeft());
        };
        const double idleMs = uitest::IdleMedianMs(games.get(), Questions, question);
        uitest::RoundTrips trips(games.get(), Questions, question);
        Liveness live(games.get(), waiting, 100, [&] { trips.Start(); });
        // "Przerwij" once the walk has ended (or has taken far too long).
        QElapsedTimer sinceStart;
        QTimer stopper;
        QObject::connect(&stopper, &QTimer::timeout, [&] {
            if (!trips.Started())
                sinceStart.start();
            else if (trips.Done() || sinceStart.elapsed() > 5000)
                QTest::mouseClick(games->btnStop, Qt::LeftButton);
        });
        stopper.start(10);
        QTest::mouseClick(games->btnAddGames, Qt::LeftButton);
        stopper.stop();
        trips.Finish();
        ASSERT_TRUE(live.Acted()) << c.name;
        // The questions are answered as they come, as when the window is
        // idle (a wait that lets the events through in slices makes each
        // wait for the next slice); a busy machine may keep some of them
        // waiting longer.
        EXPECT_GE(trips.AnsweredWithin(idleMs + mn::NetWaitScope::SliceMs / 2.0), Questions / 8)
            << c.name << ", walk " << trips.Ms() << " ms, median " << trips.MedianMs() << " ms, idle " << idleMs
            << " ms";
        EXPECT_EQ(CountLines("Zadanie zostało przerwane"), 1) << c.name;
        EXPECT_FALSE(games->IsBusy()) << c.name;
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
}

class SlowServer : public Browser {
protected:
    SlowServer()
    {
        games->show();
        OpenGroup("g");
        games->cmbLogins->setEditText(QStringLiteral("anna"));
        games->cbxAutoAnalysis->setChecked(false);
    }

    bool ErrorsLogged() const
    {
        for (const std::string& line : LogLines())
            if (line.rfind("***", 0) == 0)
                return true;
        return false;
    }

    QStringList boxes;
    platform::ScopedResponder answer{[this](const platform::MessageRequest& r) {
        boxes << r.text;
        return platform::Answer::Ok;
    }};
};

// A dialog that the user opens while a record downloads, and keeps open
// past the download's deadline, costs the download nothing: the record that
// came meanwhile is read, the next ones follow, and the job ends with every
// game stored.
TEST_F(SlowServer, ADialogHeldOpenPastTheDeadlineCostsTheDownloadNothing)
{
    Publish("anna", 4, 100);
    // Every answer takes a fifth of a second; one download may take a second
    // in all, the dialog stays open for more.
    server.SetLatency(200);
    gm::ServerLimits.ioTimeoutMs = 800;
    gm::ServerLimits.totalTimeoutMs = 1000;
    constexpr int DialogMs = 1600;
    OnLogLine phase(games->txtLog, RecordsTitle, [] {});
    bool shown = false;
    Liveness live(games.get(), [&] { return phase.Fired(); }, 50, [&] {
        QTimer::singleShot(DialogMs, frmFilter, [&] {
            shown = frmFilter->isVisible();
            Png(*games, "browser_dialog_during_download");
            frmFilter->reject();
        });
        QTest::mouseClick(games->btnFilter, Qt::LeftButton);
    });
    QTest::mouseClick(games->btnAddGames, Qt::LeftButton);
    ASSERT_TRUE(live.Acted());
    EXPECT_TRUE(shown);
    EXPECT_FALSE(ErrorsLogged()) << games->txtLog->toPlainText().toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(CountLines("Pobrano 4 gier"), 1);
    EXPECT_EQ(DiskCounts("g").stored, 4);
    EXPECT_EQ(games->List().Count(), 4);
}

// "Szczegóły" and "Raport" during a job open no window over reports that
// the job may be writing: the log says that the statistics come after the
// job, and after it they show every analysed game.
TEST_F(SlowServer, TheStatisticsComeAfterTheJob)
{
    AddAnalysedGames(3, 100);
    games->cbxAutoAnalysis->setChecked(false);
    Publish("anna", 3, 200);
    server.Stall(201);
    games->txtLog->clear();
    OnLogLine phase(games->txtLog, RecordsTitle, [] {});
    bool statsShownInJob = true, reportShownInJob = true;
    Liveness live(games.get(), [&] { return phase.Fired(); }, 300, [&] {
        QTest::mouseClick(games->btnStats, Qt::LeftButton);
        statsShownInJob = frmStats->isVisible();
        QTest::mouseClick(games->btnSummary, Qt::LeftButton);
        reportShownInJob = frmReport->isVisible();
        QTest::mouseClick(games->btnStop, Qt::LeftButton);
    });
    QTest::mouseClick(games->btnAddGames, Qt::LeftButton);
    ASSERT_TRUE(live.Acted());
    EXPECT_FALSE(statsShownInJob);
    EXPECT_FALSE(reportShownInJob);
    EXPECT_EQ(CountLines("Statystyki będą dostępne po zakończeniu bieżącego zadania."), 2);
    EXPECT_EQ(CountLines("Zadanie zostało przerwane"), 1);

    QTest::mouseClick(games->btnStats, Qt::LeftButton);
    EXPECT_TRUE(frmStats->isVisible());
    EXPECT_EQ(frmStats->RowCount(), 3);
}

}  // namespace
