#pragma once
// The games browser's world: the loaded objects of the analysis tests, a
// program folder of its own with the repository folder "games" in it, the
// local game server with a player's games, and the browser with its
// filter, column, statistics and report windows made as the program makes
// them.

#include "AnalysisFixture.h"
#include "ui/Formgames.h"
#include "ui/Unit2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QColor>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QImage>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/WindowTest.h"
#include "tests/repository/GameServer.h"
#include "ui/Formfilter.h"
#include "ui/Formoptions.h"
#include "ui/Gtileset.h"
#include "ui/Formreport.h"
#include "ui/Formstatcols.h"
#include "ui/Formstats.h"
#include "ui/Gameslist.h"
#include "ui/Unit1.h"

namespace browsertest {

using analysistest::M;
using analysistest::S;

const QString HeadersTitle = QStringLiteral("Pobieranie nagłówków gier");
const QString RecordsTitle = QStringLiteral("Pobieranie zapisów gier");

// Runs action the first time the log gets a line equal to line.
class OnLogLine {
public:
    OnLogLine(QPlainTextEdit* log, const QString& line, std::function<void()> action)
    {
        connection_ = QObject::connect(log->document(), &QTextDocument::contentsChanged, [=, this] {
            if (done_ || log->document()->lastBlock().text() != line)
                return;
            done_ = true;
            action();
        });
    }
    ~OnLogLine() { QObject::disconnect(connection_); }
    bool Fired() const { return done_; }

private:
    QMetaObject::Connection connection_;
    bool done_ = false;
};
// A mouse click on the title of a column of the list (scrolled into sight).
inline void ClickColumnTitle(QTableView* view, int column)
{
    view->scrollTo(view->model()->index(0, column));
    QHeaderView* header = view->horizontalHeader();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

class Browser : public ::testing::Test {
protected:
    Browser()
    {
        server.Install();
        TForm1::SetProgramLocation(QString::fromStdString(dir.path().string()), QStringLiteral("lexoran"));
        QDir::setCurrent(QString::fromStdString(dir.path().string()));
        analysistest::LoadWorld(objects);
        filter = std::make_unique<TfrmFilter>();
        statCols = std::make_unique<TfrmStatCols>();
        stats = std::make_unique<TfrmStats>(statCols.get());
        report = std::make_unique<TfrmReport>();
        games = std::make_unique<TfrmGames>();
        frmFilter = filter.get();
        frmStatCols = statCols.get();
        frmStats = stats.get();
        frmReport = report.get();
        frmGames = games.get();
        games->SetUserObjects(&objects);
    }
    ~Browser() override
    {
        Form2 = nullptr;
        analysis.reset();
        frmGames = nullptr;
        frmReport = nullptr;
        frmStats = nullptr;
        frmStatCols = nullptr;
        frmFilter = nullptr;
        games.reset();
        QDir::setCurrent(QString::fromStdString(startFolder));
    }

    // n games of the login against "jan", newest last; pids from first on.
    void Publish(const std::string& login, int n, int first)
    {
        for (int i = 0; i < n; ++i) {
            lxtest::ServerGame g;
            g.pid = first + i;
            g.login1 = login;
            g.login2 = "jan";
            g.scores = std::to_string(300 + i) + ":" + std::to_string(200 + 2 * i);
            g.result = i % 3 == 0 ? "po." : "zw.";
            g.time = "2009-07-" + std::to_string(10 + i % 18) + " 12:00:00 (" + std::to_string(i) + ")";
            g.record = analysistest::kRecord;
            server.AddGame(login, g);
        }
    }

    // The group "g" with n games of anna published from pid first, added
    // and analysed without the engine.
    void AddAnalysedGames(int n, int first)
    {
        Publish("anna", n, first);
        OpenGroup("g");
        games->cmbLogins->setEditText(QStringLiteral("anna"));
        games->cbxAutoAnalysis->setChecked(true);
        games->cbxNoEngine->setChecked(true);
        games->btnAddGamesClick();
    }

    // Creates (answering Yes) or opens the group.
    void OpenGroup(const std::string& name)
    {
        platform::ScopedResponder yes([](const platform::MessageRequest&) { return platform::Answer::Yes; });
        games->cmbGroupName->setEditText(QString::fromStdString(name));
        games->btnLoadClick();
    }

    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        for (const QString& line : games->txtLog->toPlainText().split(QLatin1Char('\n')))
            lines.push_back(line.toStdString());
        return lines;
    }
    int CountLines(const std::string& text) const
    {
        int n = 0;
        for (const std::string& line : LogLines())
            n += line == text ? 1 : 0;
        return n;
    }

    // The counts of the group as a fresh repository reads them from disk.
    gm::GameCounts DiskCounts(const std::string& group) const
    {
        gm::Explorer fresh;
        fresh.Open(M(group), M(dir.path().string() + "/games"));
        gm::GameCounts counts;
        fresh.CountGames(-1, counts);
        return counts;
    }

    // The analysis window over the objects, with a plain tiles image, as the
    // window the browser opens games in (Form2 until the test ends).
    TForm2& AnalysisWindow()
    {
        const int side = 16, columns = std::max(10, static_cast<int>(objects.GetLanguage()->Size()));
        QImage image(columns * side, 5 * side, QImage::Format_RGB32);
        image.fill(QColor(230, 210, 160));
        const std::string path = dir.File("tiles.bmp");
        image.save(QString::fromStdString(path), "BMP");
        objects.LoadTiles(M(path));
        objects.GetTileSet()->BuildBonusMap(*objects.GetRules());
        options = std::make_unique<TfrmOptions>();
        options->cseEngineMoves->setValue(5);
        options->cseShownMoves->setValue(5);
        options->cseSampleCount->setValue(2);
        analysis = std::make_unique<TForm2>(options.get());
        Form2 = analysis.get();
        return *analysis;
    }
    void WaitForAnalysis()
    {
        while (!analysis->AnalysisEnded())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    }

    // Saves what the widget shows under the test's own folder (the
    // browser works in the program folder).
    void Png(QWidget& widget, const char* name)
    {
        QDir().mkpath(QString::fromStdString(startFolder + "/png"));
        EXPECT_TRUE(widget.grab().toImage().save(QString::fromStdString(startFolder + "/png/" + name + ".png")));
    }

    QApplication& app = TestApp();
    std::string startFolder = QDir::currentPath().toStdString();
    ScratchDir dir;
    lxtest::GameServer server;
    UserObjects objects;
    std::unique_ptr<TfrmFilter> filter;
    std::unique_ptr<TfrmStatCols> statCols;
    std::unique_ptr<TfrmStats> stats;
    std::unique_ptr<TfrmReport> report;
    std::unique_ptr<TfrmGames> games;
    std::unique_ptr<TfrmOptions> options;
    std::unique_ptr<TForm2> analysis;
};

}  // namespace browsertest
