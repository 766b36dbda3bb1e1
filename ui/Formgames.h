#pragma once
// The games browser: the window of the games repository. It opens a group of
// stored games, downloads a player's new games from the game server into
// it, analyses the stored games in bulk, fixes old headers, lists the games
// and opens the statistics, report, filter and column windows over them.
//
// Jobs run on the window thread inside their command. The progress callback
// updates the status display (throttled, so that a fast job is not slowed by
// painting) and lets the event loop run, so "Przerwij", the close box and
// the other windows stay live; it answers 0 once a stop was asked for, and
// the job returns at once. The job's network waits sleep in the event loop
// (mn::NetWaitScope, platform/Netwait.h), so a stalled or slow server
// freezes nothing, every event is answered as it comes, and a stop gives
// the wait up at once. Closing the window during a job only asks the job to
// stop; the window closes when the job has returned. While a job runs the
// commands that start a job, loading a group, collecting the reports and
// loading the shared objects are refused; while another window's network
// wait holds the thread, the commands that start a job are refused too (a
// job started there would run inside that wait and hold it to its end).
#include "foundation/Socket.h"
#include "repository/Gamereport.h"
#include "repository/Gamesrep.h"
#include "ui/Userobjs.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/Mvclutils.h"

class GamesListModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;

class TfrmGames : public QWidget, private UserObjects::LoadListener {
public:
    static constexpr int LogLineLimit = 100;
    // How often a job's steps repaint the status and let events through.
    static constexpr std::chrono::milliseconds PaintInterval{100};
    static constexpr std::chrono::milliseconds EventInterval{10};

    explicit TfrmGames(QWidget* parent = nullptr);
    ~TfrmGames() override;

    // Controls.
    QComboBox* cmbGroupName;
    QPushButton* btnLoad;
    QComboBox* cmbLogins;
    QPushButton* btnAddGames;
    QComboBox* cmbGameUrl;
    QPushButton* btnAddGame;
    QCheckBox* cbxAutoAnalysis;
    QCheckBox* cbxRedoAnalysis;
    QCheckBox* cbxNoEngine;
    QPushButton* btnAnalyze;
    QPushButton* btnStop;
    QPlainTextEdit* txtLog;
    QLabel* lblStatus;
    QProgressBar* ProgressBar1;
    QLabel* lblTime;
    QTableView* lsvGames;
    QPushButton* btnFilter;
    QPushButton* btnColumns;
    QPushButton* btnStats;
    QPushButton* btnSummary;
    QPushButton* btnClose;
    QPushButton* btnFix;

    // The shared objects; the repository gets their main dictionary and rules.
    void SetUserObjects(UserObjects* objects);
    // The progress callback of the jobs; acts on frmGames.
    static int OnProgress(mn::ProgressInfo* info);
    int Progress(const mn::ProgressInfo& info);

    // Message log: one memo line per line of text; errors between stars;
    // a box as well when asked.
    void Log(const QString& text, bool box = false);
    void LogWarning(const QString& text, bool box = false);
    void LogError(const QString& text, bool box = false);

    // The jobs.
    void AddGames();
    void Analyze();
    void FixHeaders();

    // Groups and logins.
    void ListGroups();
    // Opens the group, or creates it when the user agrees; true when it is
    // open. Damage that opening set aside is logged as warnings.
    bool LoadGroup(const QString& name);
    QString GroupLoginsText() const;

    // The list and what feeds the other windows.
    void FillList();
    void ApplyFilter(std::list<gm::StrHeader>& headers);
    void OpenGame(int pid);
    void CollectReports();
    bool ReportsMatchSelection() const;
    void PrepareReport();
    void ShowStats();
    // The listed rows the statistics count: the selected ones, or all when
    // none is selected, in display order.
    std::vector<int> CountingRows() const;

    // Handlers.
    void btnLoadClick();
    void btnAddGamesClick();
    void btnAnalyzeClick();
    void btnFixClick();
    void btnStopClick();
    void btnCloseClick();
    void btnFilterClick();
    void btnColumnsClick();
    void btnStatsClick();
    void btnSummaryClick();
    void lsvGamesColumnClick(int column);
    void lsvGamesDblClick();

    bool IsBusy() const { return busy_; }
    bool StopRequested() const { return stopRequested_; }
    bool CloseRequested() const { return closeRequested_; }
    // Called once when a job that was asked to close has closed the window
    // (the main window's own close waits for it).
    void SetAfterClose(std::function<void()> then) { afterClose_ = std::move(then); }

    gm::Explorer& Repository() { return repository_; }
    GamesListModel& List() { return *model_; }
    const std::vector<gm::Report>& Reports() const { return reports_; }
    const gm::Summary& Summary() const { return summary_; }
    const mn::mstring& Directory() const { return directory_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class JobScope;

    void CreateControls();
    void FormShow();
    // The end of a job: the stop messages, busy cleared, the close when asked.
    void StopMessages();
    void FinishJob();
    // The progress bar and the remaining time at the last step.
    void ShowStep(std::chrono::steady_clock::time_point now);
    // A turn of a network wait of a job: the status catches up with the
    // last step (a long wait leaves it behind), then the window waits in
    // its event loop.
    mn::NetWaitScope::Turn WaitTurn(int fd, short events, int timeoutMs);
    // Runs a step of a job; a network wait that gave way to a stop (asked
    // here or by an outer wait) ends it as a stop at a progress call does.
    // False when it was stopped so.
    bool RunStoppable(const std::function<void()>& step);
    // Fetches the records the group lacks; the count of those stored, also
    // when a stop cut a download short.
    int CompleteGroup();
    QStringList Logins() const;
    // Whether a command may start a job now; says in the log why not when
    // another window's wait holds the thread.
    bool MayStartJob();
    // The selected rows of the list, in display order.
    std::vector<int> SelectedRows() const;
    void AddLogLine(const QString& line);

    // UserObjects::LoadListener: loads are refused while a job runs.
    void BeforeLoad(UserObjects::LoadKind kind) override;
    void AfterLoad(UserObjects::LoadKind kind) override;

    gm::Explorer repository_;
    mn::mstring directory_;
    bool stopRequested_ = false;
    bool busy_ = false;
    bool closeRequested_ = false;
    std::chrono::steady_clock::time_point jobStart_;
    std::chrono::steady_clock::time_point lastPaint_;
    std::chrono::steady_clock::time_point lastEvents_;
    // The value of the job phase's last step; -1 before the first one and
    // after the end.
    int64_t lastStep_ = -1;
    UserObjects* objects_ = nullptr;
    GamesListModel* model_;
    std::vector<gm::Report> reports_;
    gm::Summary summary_;
    std::unique_ptr<ComboBoxMRUList> groupMRU_;
    std::unique_ptr<ComboBoxMRUList> loginsMRU_;
    std::unique_ptr<ComboBoxMRUList> urlMRU_;
    std::function<void()> afterClose_;
};

extern TfrmGames* frmGames;
