/*
 * A browser of stored games. It opens a named group under the "games" folder, downloads headers
 * and records for the comma-separated logins, analyses them, and lists the headers, filtered by
 * the filter window, through a table model. The report and stats windows get the analysis reports
 * of the selected rows, or of every row when none is selected, read in one pass and kept while
 * they still match. Long jobs run on the window thread inside a JobScope. Progress reaches the
 * window through the static OnProgress and the global frmGames, which also pumps events. A close
 * or stop asked for meanwhile only sets flags, which the job polls before FinishJob closes the
 * window.
 */
#include "ui/Formgames.h"

#include "foundation/Socket.h"
#include "repository/Statreport.h"
#include "rules/Rules.h"
#include "ui/Gameslist.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "platform/Controls.h"
#include "platform/Error.h"
#include "platform/Fonts.h"
#include "platform/Guard.h"
#include "platform/Messages.h"
#include "platform/Netwait.h"
#include "platform/Numbers.h"
#include "platform/Placement.h"
#include "platform/Text.h"
#include "ui/Formfilter.h"
#include "ui/Formreport.h"
#include "ui/Formstatcols.h"
#include "ui/Formstats.h"
#include "ui/Mvclutils.h"
#include "ui/Unit1.h"

TfrmGames* frmGames = nullptr;

namespace {

// Clamps a 64-bit progress value into the bar's int range: negatives become 0 and anything past
// INT_MAX becomes INT_MAX.
int BarValue(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX));
}

// Repository texts are in code page 1250 and are turned into QString here.
QString Cp(const mn::mstring& text)
{
    return platform::FromCp1250(text);
}

QString StatsAfterJobText()
{
    return QStringLiteral("Statystyki będą dostępne po zakończeniu bieżącego zadania.");
}

// The group name and the damage count, for the one warning box shown after loading.
QString DamageSummary(const QString& group, size_t count)
{
    return QStringLiteral("Pliki grupy '%1' są częściowo uszkodzone (uszkodzenia: %2). Uszkodzone miejsca "
                          "pominięto, pozostałe gry są dostępne; szczegóły w dzienniku.")
        .arg(group)
        .arg(count);
}

} // namespace

// Marks a job as running for its scope: busy set and the requests cleared at
// the start; busy cleared however the job ends. A job that ended by an
// exception after a close was asked for still closes the window. Meanwhile
// every network wait of the job sleeps in the event loop, so that the
// window answers every event as it comes, and gives up once a stop was
// asked for.
class TfrmGames::JobScope {
public:
    // The wait scope routes every network wait of the job through WaitTurn and gives up once
    // stopRequested_ is set. The requests of an earlier job are cleared, so they cannot stop this
    // one.
    explicit JobScope(TfrmGames& form)
        : form_(form),
          wait_([&form](int fd, short events, int timeoutMs) { return form.WaitTurn(fd, events, timeoutMs); },
                [&form] { return form.stopRequested_; })
    {
        form_.busy_ = true;
        form_.stopRequested_ = false;
        form_.closeRequested_ = false;
    }
    ~JobScope()
    {
        // FinishJob, or code that cleared busy itself, has already ended the job, and nothing is
        // left to do here. Otherwise the job left early, through an exception.
        if (!form_.busy_)
            return;
        form_.busy_ = false;
        if (form_.closeRequested_) {
            TfrmGames* form = &form_;
            // Queued rather than called, so the window closes from the event loop after the
            // unwinding job has left its handler.
            platform::Queue(form, [form] { form->FinishJob(); });
        }
    }
    JobScope(const JobScope&) = delete;
    JobScope& operator=(const JobScope&) = delete;

private:
    TfrmGames& form_;
    // Lives exactly as long as the scope, so waits outside a job are not routed through the
    // window.
    mn::NetWaitScope wait_;
};

// The model is a child of the window, and groups are looked up in the relative folder "games".
TfrmGames::TfrmGames(QWidget* parent) : QWidget(parent, Qt::Window), directory_("games"), model_(new GamesListModel(this))
{
    CreateControls();
    // Each of the three editable boxes keeps a most-recently-used list of up to ten entries.
    groupMRU_ = std::make_unique<ComboBoxMRUList>(cmbGroupName, 10);
    loginsMRU_ = std::make_unique<ComboBoxMRUList>(cmbLogins, 10);
    urlMRU_ = std::make_unique<ComboBoxMRUList>(cmbGameUrl, 10);
    // The window's keys come before its controls'.
    new platform::KeyPreview(this, [this](QKeyEvent& event) {
        if (event.key() != Qt::Key_F5)
            return false;
        btnFix->setVisible(true);
        btnFix->setEnabled(true);
        return true;
    });
    cmbLogins->setEditText(QString());
    cmbGameUrl->setEditText(QString());
    txtLog->clear();
    btnAddGame->setEnabled(false);
    // The Fix button stays hidden until F5.
    btnFix->setVisible(false);
}

TfrmGames::~TfrmGames()
{
    // The window must stop listening before it is freed, or a later load would call a dead object.
    if (objects_ != nullptr)
        objects_->RemoveLoadListener(this);
}

void TfrmGames::CreateControls()
{
    setWindowTitle(QStringLiteral("Przeglądarka gier"));
    setFont(platform::SansFont());
    resize(1000, 720);
    auto combo = [this] {
        auto* box = new QComboBox(this);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        return box;
    };
    auto button = [this](const char* caption) { return new QPushButton(QString::fromUtf8(caption), this); };

    auto* games = new QGroupBox(QStringLiteral("Zapisy gier"), this);
    cmbGroupName = combo();
    btnLoad = button("Wczytaj");
    cmbLogins = combo();
    btnAddGames = button("Dodaj gry");
    cmbGameUrl = combo();
    btnAddGame = button("Dodaj grę");
    auto* gamesGrid = new QGridLayout(games);
    gamesGrid->addWidget(new QLabel(QStringLiteral("Grupa"), games), 0, 0);
    gamesGrid->addWidget(cmbGroupName, 0, 1);
    gamesGrid->addWidget(btnLoad, 0, 2);
    gamesGrid->addWidget(new QLabel(QStringLiteral("Loginy"), games), 1, 0);
    gamesGrid->addWidget(cmbLogins, 1, 1);
    gamesGrid->addWidget(btnAddGames, 1, 2);
    gamesGrid->addWidget(new QLabel(QStringLiteral("Gra"), games), 2, 0);
    gamesGrid->addWidget(cmbGameUrl, 2, 1);
    gamesGrid->addWidget(btnAddGame, 2, 2);
    gamesGrid->setColumnStretch(1, 1);

    auto* analysis = new QGroupBox(QStringLiteral("Analiza"), this);
    cbxAutoAnalysis = new QCheckBox(QStringLiteral("Autoanalizuj"), analysis);
    cbxRedoAnalysis = new QCheckBox(QStringLiteral("Analizuj ponownie"), analysis);
    cbxNoEngine = new QCheckBox(QStringLiteral("Bez silnika"), analysis);
    btnAnalyze = button("Analizuj");
    btnStop = button("Przerwij");
    auto* analysisGrid = new QGridLayout(analysis);
    analysisGrid->addWidget(cbxAutoAnalysis, 0, 0);
    analysisGrid->addWidget(btnAnalyze, 0, 1);
    analysisGrid->addWidget(cbxRedoAnalysis, 1, 0);
    analysisGrid->addWidget(btnStop, 1, 1);
    analysisGrid->addWidget(cbxNoEngine, 2, 0);

    auto* status = new QGroupBox(QStringLiteral("Status"), this);
    txtLog = new QPlainTextEdit(status);
    txtLog->setReadOnly(true);
    txtLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    lblStatus = new QLabel(QStringLiteral("Wykonano"), status);
    ProgressBar1 = new QProgressBar(status);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    lblTime = new QLabel(QStringLiteral("Czas 0 s"), status);
    auto* statusColumn = new QVBoxLayout(status);
    statusColumn->addWidget(txtLog, 1);
    statusColumn->addWidget(lblStatus);
    statusColumn->addWidget(ProgressBar1);
    statusColumn->addWidget(lblTime);

    lsvGames = new QTableView(this);
    lsvGames->setModel(model_);
    lsvGames->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvGames->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lsvGames->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvGames->setWordWrap(false);
    lsvGames->setShowGrid(false);
    lsvGames->verticalHeader()->hide();
    lsvGames->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font's height plus 4 pixels.
    lsvGames->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    lsvGames->horizontalHeader()->setSectionsClickable(true);
    lsvGames->horizontalHeader()->setHighlightSections(false);
    // A column is at least as wide as its title, so that no title is cut.
    const QFontMetrics titleMetrics = lsvGames->horizontalHeader()->fontMetrics();
    for (int i = 0; i < GamesListModel::ColumnCount; ++i)
        lsvGames->setColumnWidth(i, TitledColumnWidth(titleMetrics, QString::fromUtf8(GamesColumns[i].title),
                                                      GamesColumns[i].width));
    // Keys reach the table itself, while mouse presses reach its viewport, so both are filtered.
    lsvGames->installEventFilter(this);
    lsvGames->viewport()->installEventFilter(this);

    btnFilter = button("Filtr");
    btnColumns = button("Kolumny");
    btnStats = button("Szczegóły");
    btnSummary = button("Raport");
    btnFix = button("Napraw");
    btnClose = button("Koniec");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnFilter, btnColumns, btnStats, btnSummary, btnFix})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnClose);

    auto* top = new QHBoxLayout;
    top->addWidget(games, 3);
    top->addWidget(analysis, 1);
    top->addWidget(status, 3);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(lsvGames, 1);
    column->addLayout(buttons);

    platform::Connect(btnLoad, &QPushButton::clicked, this, [this] { btnLoadClick(); });
    platform::Connect(btnAddGames, &QPushButton::clicked, this, [this] { btnAddGamesClick(); });
    platform::Connect(btnAnalyze, &QPushButton::clicked, this, [this] { btnAnalyzeClick(); });
    platform::Connect(btnFix, &QPushButton::clicked, this, [this] { btnFixClick(); });
    platform::Connect(btnStop, &QPushButton::clicked, this, [this] { btnStopClick(); });
    platform::Connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    platform::Connect(btnFilter, &QPushButton::clicked, this, [this] { btnFilterClick(); });
    platform::Connect(btnColumns, &QPushButton::clicked, this, [this] { btnColumnsClick(); });
    platform::Connect(btnStats, &QPushButton::clicked, this, [this] { btnStatsClick(); });
    platform::Connect(btnSummary, &QPushButton::clicked, this, [this] { btnSummaryClick(); });
    platform::Connect(lsvGames->horizontalHeader(), &QHeaderView::sectionClicked, this,
                      [this](int section) { lsvGamesColumnClick(section); });
    platform::Connect(lsvGames, &QAbstractItemView::doubleClicked, this, [this] { lsvGamesDblClick(); });
}

void TfrmGames::SetUserObjects(UserObjects* objects)
{
    // The listener moves only when the objects change, so calling again with the same objects does
    // not register twice.
    if (objects_ != objects) {
        if (objects_ != nullptr)
            objects_->RemoveLoadListener(this);
        if (objects != nullptr)
            objects->AddLoadListener(this);
    }
    objects_ = objects;
    if (objects != nullptr)
        repository_.SetObjects(objects->GetDict(), objects->GetRules());
}

void TfrmGames::BeforeLoad(UserObjects::LoadKind)
{
    // A reload while a job runs is refused by throwing, so the dictionary and rules the repository
    // uses stay put until the job ends.
    if (busy_)
        throw platform::Error(QStringLiteral("Przeglądarka gier wykonuje zadanie: zaczekaj na jego koniec"));
}

void TfrmGames::AfterLoad(UserObjects::LoadKind) {}

// ---- Log ----

void TfrmGames::AddLogLine(const QString& line)
{
    txtLog->appendPlainText(line);
    // Lines beyond LogLineLimit are dropped from the top one at a time. The selection is widened
    // by one character so that each line goes with its line break, leaving no empty first line
    // behind.
    while (txtLog->document()->blockCount() > LogLineLimit) {
        QTextCursor cursor(txtLog->document()->firstBlock());
        cursor.select(QTextCursor::BlockUnderCursor);
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    // Nothing selected, and the cursor at the start of the last line: the
    // view then shows the start of a line too long for it, not its end.
    QTextCursor last = txtLog->textCursor();
    last.movePosition(QTextCursor::End);
    last.movePosition(QTextCursor::StartOfBlock);
    txtLog->setTextCursor(last);
}

// CR LF becomes LF, and each part becomes one log line, empty ones included. "\r\nWczytano" logs
// an empty line first. The box shows the text unchanged.
void TfrmGames::Log(const QString& text, bool box)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& line : lines.split(QLatin1Char('\n')))
        AddLogLine(line);
    if (box)
        platform::Ask(platform::BoxKind::Information, text, {platform::Answer::Ok});
}

void TfrmGames::LogWarning(const QString& text, bool box)
{
    Log(text, false);
    if (box)
        platform::Ask(platform::BoxKind::Warning, text, {platform::Answer::Ok});
}

void TfrmGames::LogError(const QString& text, bool box)
{
    // In the log, an error is framed as "*** text ***". The box gets the bare text.
    Log(QStringLiteral("*** ") + text + QStringLiteral(" ***"), false);
    if (box)
        platform::Ask(platform::BoxKind::Error, text, {platform::Answer::Ok});
}

// ---- Progress ----

int TfrmGames::OnProgress(mn::ProgressInfo* info)
{
    // The callback handed to the repository. Without a window or info it returns 1, which lets the
    // job go on.
    if (frmGames == nullptr || info == nullptr)
        return 1;
    return frmGames->Progress(*info);
}

int TfrmGames::Progress(const mn::ProgressInfo& info)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    // Start, end and message always pump events. A step pumps them only when it repaints or
    // EventInterval has passed since the last pump.
    bool events = true;
    switch (info.phase) {
    case mn::progStart:
        Log(platform::FromCp1250(std::string_view(info.titlebuf)));
        lblStatus->setText(platform::FromCp1250(std::string_view(info.titlebuf)));
        // The bar's range is the job's total, clamped into int.
        ProgressBar1->setRange(0, BarValue(info.value));
        ProgressBar1->setValue(0);
        jobStart_ = now;
        lastPaint_ = now;
        // -1 means no step has come yet, so WaitTurn does not repaint a job that has reported
        // none.
        lastStep_ = -1;
        repaint();
        break;
    case mn::progStep:
        lastStep_ = info.value;
        // Steps repaint at most once every PaintInterval. Between repaints only lastStep_ is kept.
        if (now - lastPaint_ >= PaintInterval)
            ShowStep(now);
        else
            events = now - lastEvents_ >= EventInterval;
        break;
    case mn::progEnd:
        lastStep_ = -1;
        ProgressBar1->setValue(ProgressBar1->maximum());
        lblTime->setText(QStringLiteral("Wykonano."));
        break;
    case mn::progMessage:
        Log(platform::FromCp1250(std::string_view(info.titlebuf)));
        break;
    default:
        break;
    }
    if (events) {
        lastEvents_ = now;
        QCoreApplication::processEvents();
    }
    // 0 tells the job to stop.
    return stopRequested_ ? 0 : 1;
}

void TfrmGames::ShowStep(std::chrono::steady_clock::time_point now)
{
    const int64_t maximum = ProgressBar1->maximum();
    const int64_t position = std::clamp<int64_t>(lastStep_, 0, maximum);
    ProgressBar1->setValue(static_cast<int>(position));
    const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(now - jobStart_).count();
    // The seconds left are the remaining steps times the elapsed seconds, divided by the steps
    // done plus one, plus one. With a maximum of 100, position 49 and 10 s gone: 51 * 10 / 50 =
    // 10, giving 11. Neither term can divide by zero or show 0.
    const int64_t remaining = std::max<int64_t>(0, (maximum - position) * seconds / (position + 1)) + 1;
    lblTime->setText(QStringLiteral("Pozostało sekund: %1").arg(remaining));
    lastPaint_ = now;
}

mn::NetWaitScope::Turn TfrmGames::WaitTurn(int fd, short events, int timeoutMs)
{
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    // A long download still moves the bar and the time to the last step reported.
    if (lastStep_ >= 0 && now - lastPaint_ >= PaintInterval)
        ShowStep(now);
    const mn::NetWaitScope::Turn turn = platform::WaitInEventLoop(fd, events, timeoutMs);
    // The wait has just run the event loop, so Progress does not pump again right away.
    lastEvents_ = std::chrono::steady_clock::now();
    return turn;
}

// ---- Stop and close ----

void TfrmGames::btnStopClick()
{
    // Only the flag is set. The job sees it through Progress returning 0, the wait scope giving
    // up, and its own checks between steps.
    stopRequested_ = true;
}

void TfrmGames::btnCloseClick()
{
    close();
}

void TfrmGames::closeEvent(QCloseEvent* event)
{
    // While a job runs the close is refused. Stop and close are asked for instead, and the window
    // closes when the job ends.
    if (!busy_) {
        event->accept();
        return;
    }
    event->ignore();
    if (!closeRequested_)
        Log(QStringLiteral("Oczekiwanie na zakończenie bieżącej operacji"));
    stopRequested_ = true;
    closeRequested_ = true;
}

void TfrmGames::StopMessages()
{
    // Only a stopped job resets the status, the bar and the time.
    if (!stopRequested_)
        return;
    Log(QStringLiteral("Zadanie zostało przerwane"));
    lblStatus->setText(QStringLiteral("Przerwano"));
    ProgressBar1->setValue(0);
    lblTime->setText(QString());
}

void TfrmGames::FinishJob()
{
    // Busy is cleared first, so the close below is accepted by closeEvent.
    busy_ = false;
    if (!closeRequested_)
        return;
    close();
    if (afterClose_) {
        // The callback is moved out and cleared before it runs, so it runs once, and one it sets
        // itself is not wiped.
        std::function<void()> then = std::move(afterClose_);
        afterClose_ = nullptr;
        then();
    }
}

QStringList TfrmGames::Logins() const
{
    // The logins typed in the box, separated by commas.
    return SplitString(QStringLiteral(","), cmbLogins->currentText(), false, true);
}

// ---- Jobs ----

bool TfrmGames::RunStoppable(const std::function<void()>& step)
{
    // Only a stop exception is caught. It becomes a stop request and a false result, while any
    // other exception passes on.
    try {
        step();
        return true;
    } catch (const mn::stopped_ex&) {
        stopRequested_ = true;
        return false;
    }
}

// Completes the records of the open group. A stopped completion returns no count, so the stored
// count is taken before and after: 120 before and 135 at the stop give 15.
int TfrmGames::CompleteGroup()
{
    gm::GameCounts before;
    repository_.CountGames(-1, before);
    int stored = 0;
    if (!RunStoppable([&] { stored = repository_.CompleteGames(OnProgress); })) {
        gm::GameCounts after;
        repository_.CountGames(-1, after);
        stored = after.stored - before.stored;
    }
    return stored;
}

void TfrmGames::AddGames()
{
    JobScope job(*this);
    int n = CompleteGroup();
    repository_.Save();
    Log(QStringLiteral("Uzupełniono %1 gier").arg(n));
    // Logins are skipped when completing was stopped or the window is closing.
    if (!stopRequested_ && !closeRequested_) {
        for (const QString& login : Logins()) {
            Log(QStringLiteral("Dodawanie gier dla loginu: '%1'").arg(login));
            const mn::mstring name = platform::ToCp1250(login);
            std::list<gm::StrHeader> headers;
            // A stopped header download ends the loop before any record is fetched.
            RunStoppable([&] { n = repository_.DownloadHeaders(name, headers, OnProgress); });
            if (stopRequested_)
                break;
            Log(QStringLiteral("Pobrano %1 nowych nagłówków").arg(n));
            std::list<gp::Game> games;
            // Stopped inside a download, the records fetched before it are
            // in the list (one game a header, the unfetched ones empty).
            if (!RunStoppable([&] { n = repository_.DownloadRecords(headers, games, OnProgress); }))
                n = static_cast<int>(std::count_if(games.begin(), games.end(), [](const gp::Game& g) {
                    return g.PlayerCount() > 0 || g.MoveCount() > 0;
                }));
            Log(QStringLiteral("Pobrano %1 gier").arg(n));
            // The headers and the records fetched so far are added and saved even when the record
            // download was stopped.
            const int id = repository_.GetLoginId(name);
            repository_.AddGames(id, headers, games);
            repository_.Save();
            Log(QStringLiteral("Zapisano pliki"));
            if (stopRequested_)
                break;
        }
    }
    StopMessages();
    // Clears busy, so the scope's end does nothing more, and closes the window when a close was
    // asked for.
    FinishJob();
}

void TfrmGames::Analyze()
{
    if (objects_ == nullptr)
        return;
    // Analysis needs the rules loaded, and only logs the refusal.
    if (!RulesLoaded(objects_)) {
        LogError(QString::fromUtf8(LoadFilesFirst), false);
        return;
    }
    JobScope job(*this);
    for (const QString& login : Logins()) {
        Log(QStringLiteral("Analiza gier dla loginu: '%1'").arg(login));
        const int id = repository_.GetLoginId(platform::ToCp1250(login));
        // The engine is used unless "Bez silnika" is checked. "Analizuj ponownie" also analyses
        // games analysed before.
        const int n = repository_.AnalyseGames(id, !cbxNoEngine->isChecked(), cbxRedoAnalysis->isChecked(), OnProgress);
        // A stopped login's count is not logged, but what was analysed is still saved below.
        if (stopRequested_)
            break;
        Log(QStringLiteral("Zanalizowano %1 gier").arg(n));
    }
    StopMessages();
    repository_.Save();
    Log(QStringLiteral("Zapisano pliki"));
    FinishJob();
}

void TfrmGames::FixHeaders()
{
    if (!MayStartJob())
        return;
    btnFix->setEnabled(false);
    {
        JobScope job(*this);
        repository_.Save();
        // Every group listed in the box is upgraded through its own explorer, the open one
        // included.
        for (int i = 0; i < cmbGroupName->count(); ++i) {
            gm::Explorer other;
            other.Open(platform::ToCp1250(cmbGroupName->itemText(i)), directory_);
            other.UpgradeHeaders();
            other.Save();
        }
        // The open group is read again, so that its next save does not
        // write the old headers back over the upgraded ones.
        const gm::Paths open = repository_.GetPaths();
        if (!open.group.empty())
            repository_.Open(open.group, open.directory);
        // With busy cleared here, the scope's end does nothing more.
        busy_ = false;
    }
    Log(QStringLiteral("Nagłówki poprawiono"));
    // The button hides again until the next F5.
    btnFix->setVisible(false);
    FillList();
}

bool TfrmGames::MayStartJob()
{
    if (busy_)
        return false;
    // A job started now would run inside another window's network wait
    // (the main window fetching a record) and hold that wait to its own end.
    if (mn::NetWaitScope::Active()) {
        Log(QStringLiteral("Zadanie nie zostało uruchomione: w innym oknie trwa pobieranie z serwera."));
        return false;
    }
    return true;
}

void TfrmGames::btnAddGamesClick()
{
    if (!MayStartJob())
        return;
    AddGames();
    // No analysis follows a job that was stopped or whose window is closing.
    const bool stopped = stopRequested_ || closeRequested_;
    if (cbxAutoAnalysis->isChecked() && !stopped)
        Analyze();
    // The list is refreshed even after a stopped job, so it shows what was saved.
    FillList();
}

void TfrmGames::btnAnalyzeClick()
{
    if (!MayStartJob())
        return;
    Analyze();
    FillList();
}

void TfrmGames::btnFixClick()
{
    FixHeaders();
}

// ---- Groups and logins ----

void TfrmGames::showEvent(QShowEvent* event)
{
    // FormShow runs guarded, before the base class's handler.
    platform::Guarded([this] { FormShow(); });
    QWidget::showEvent(event);
}

void TfrmGames::FormShow()
{
    // The folder "games" is relative, so it is resolved under the program's folder.
    QDir::setCurrent(TForm1::ProgramFolder());
    ListGroups();
}

void TfrmGames::ListGroups()
{
    // The typed group name survives the refill of the list.
    const QString text = cmbGroupName->currentText();
    cmbGroupName->clear();
    for (const mn::mstring& group : gm::Explorer::ListGroups(directory_))
        cmbGroupName->addItem(Cp(group));
    cmbGroupName->setEditText(text);
}

QString TfrmGames::GroupLoginsText() const
{
    mn::mvector<int> ids;
    // The group's logins are joined by commas, the form Logins() splits.
    repository_.GetLogins(ids);
    QStringList names;
    for (uint32_t i = 0; i < ids.size(); ++i)
        names << Cp(repository_.GetLoginName(ids[i]));
    return names.join(QLatin1Char(','));
}

bool TfrmGames::LoadGroup(const QString& name)
{
    const mn::mstring group = platform::ToCp1250(name);
    // The name is checked before any file is looked for or made.
    gm::Explorer::CheckGroupName(group);
    if (gm::Explorer::GroupExists(group, directory_)) {
        repository_.Open(group, directory_);
        cmbLogins->setEditText(GroupLoginsText());
        gm::GameCounts counts;
        repository_.CountGames(-1, counts);
        QString entry = QStringLiteral("\r\nWczytano grupę '%1'.").arg(name);
        entry += QStringLiteral("\r\nZnalezionych gier: %1").arg(counts.games);
        entry += QStringLiteral("\r\nPobranych gier: %1").arg(counts.stored);
        entry += QStringLiteral("\r\nZanalizowanych gier: %1").arg(counts.analysed);
        if (frmFilter != nullptr && frmFilter->IsActive())
            entry += QStringLiteral("\r\nFiltr aktywny");
        Log(entry);
        // What opening set aside, each with its file and game.
        for (const mn::mstring& damage : repository_.Damage())
            LogWarning(Cp(damage));
        return true;
    }
    const QString question = QStringLiteral("Grupa '%1' nie istnieje. Utworzyć pliki?").arg(name);
    Log(question);
    if (platform::AskYesNo(question) != platform::Answer::Yes)
        return false;
    gm::Explorer::CreateGroup(group, directory_);
    repository_.Open(group, directory_);
    repository_.AddLogin(group);
    repository_.Save();
    // The group now exists, so this call takes the first branch and loads it with its one login,
    // the group's name.
    return LoadGroup(name);
}

void TfrmGames::btnLoadClick()
{
    const QString name = cmbGroupName->currentText().trimmed();
    // Nothing loads while a job runs or when the name is empty.
    if (busy_ || name.isEmpty())
        return;
    QElapsedTimer t0;
    t0.start();
    const bool opened = LoadGroup(name);
    FillList();
    // The time shown includes filling the list.
    lblTime->setText(QStringLiteral("Czas: %1 ms").arg(t0.elapsed()));
    // The damage lines may be lost among the others: one box, over the
    // loaded group, sends the user to them.
    if (opened && !repository_.Damage().empty())
        platform::Ask(platform::BoxKind::Warning, DamageSummary(name, repository_.Damage().size()),
                      {platform::Answer::Ok});
}

// ---- The list ----

void TfrmGames::ApplyFilter(std::list<gm::StrHeader>& headers)
{
    // Without the filter window, the default filter is used.
    gm::Filter filter;
    if (frmFilter != nullptr) {
        try {
            frmFilter->GetFilter(filter);
        } catch (...) {
            // Any exception from reading the filter becomes an error prefixed "Nieprawidłowy
            // filtr: ".
            throw platform::Error(QStringLiteral("Nieprawidłowy filtr: ") + platform::CurrentExceptionText());
        }
    }
    // A filter that accepts all takes the whole group by login -1. Any other filter selects
    // through the repository.
    if (filter.AcceptsAll())
        repository_.GetHeaders(-1, headers);
    else
        repository_.GetHeaders(filter, headers);
}

void TfrmGames::FillList()
{
    std::list<gm::StrHeader> headers;
    ApplyFilter(headers);
    model_->SetHeaders(std::move(headers));
}

void TfrmGames::lsvGamesColumnClick(int column)
{
    model_->ColumnClick(column);
}

std::vector<int> TfrmGames::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : lsvGames->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection comes in the order it was made. Sorting puts it in display order, which the
    // reports rely on.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// With nothing selected every row counts, so the reports cover the whole list.
std::vector<int> TfrmGames::CountingRows() const
{
    std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
        rows.resize(static_cast<size_t>(model_->Count()));
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = static_cast<int>(i);
    }
    return rows;
}

void TfrmGames::lsvGamesDblClick()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    // A double-click opens the game of the first selected row.
    OpenGame(model_->HeaderAt(rows.front()).pid);
}

void TfrmGames::OpenGame(int pid)
{
    if (objects_ == nullptr)
        return;
    if (!RulesLoaded(objects_)) {
        LogWarning(QString::fromUtf8(LoadFilesFirst), true);
        return;
    }
    OpenStoredGame(*objects_, repository_, pid);
}

void TfrmGames::CollectReports()
{
    if (busy_)
        return;
    if (frmStats != nullptr)
        frmStats->Clear();
    reports_.clear();
    // One pass over the reports file for all of them, in display order.
    std::vector<int> offsets;
    // Only analysed rows, those with an offset of 0 or more, have a report.
    for (int row : CountingRows()) {
        const gm::StrHeader& h = model_->HeaderAt(row);
        if (h.anaOffset >= 0)
            offsets.push_back(h.anaOffset);
    }
    repository_.ReadReports(offsets, reports_);
    // The summary is rebuilt from the reports just read, so the two always agree.
    gm::SummarizeReports(reports_, summary_);
}

// The cached reports match when their pids equal, in order, those of the analysed counting rows,
// with none left over. Rows with pids 5 (analysed), 7 (not) and 9 (analysed) need reports for 5
// and 9.
bool TfrmGames::ReportsMatchSelection() const
{
    size_t next = 0;
    for (int row : CountingRows()) {
        const gm::StrHeader& h = model_->HeaderAt(row);
        if (h.anaOffset < 0)
            continue;
        if (next >= reports_.size() || reports_[next].pid != h.pid)
            return false;
        ++next;
    }
    return next == reports_.size();
}

void TfrmGames::PrepareReport()
{
    // The reports file is read again only when the cached reports no longer match.
    if (!ReportsMatchSelection())
        CollectReports();
    if (frmReport != nullptr)
        frmReport->SetReportText(gm::PrintSummary(summary_));
}

void TfrmGames::btnSummaryClick()
{
    if (frmReport == nullptr)
        return;
    // During a job only a note is logged.
    if (busy_) {
        Log(StatsAfterJobText());
        return;
    }
    PrepareReport();
    frmReport->SetObjects(objects_, &repository_);
    platform::ShowOnScreen(frmReport);
}

void TfrmGames::ShowStats()
{
    if (frmStats == nullptr)
        return;
    // A job may be writing the reports: they are read after it, and no
    // window shows an empty or stale list meanwhile.
    if (busy_ && (reports_.empty() || !ReportsMatchSelection())) {
        frmStats->hide();
        Log(StatsAfterJobText());
        return;
    }
    if (!ReportsMatchSelection())
        CollectReports();
    frmStats->SetObjects(objects_, &repository_, &summary_);
    frmStats->ShowReports(reports_);
    platform::ShowOnScreen(frmStats);
}

void TfrmGames::btnStatsClick()
{
    ShowStats();
}

void TfrmGames::btnFilterClick()
{
    if (frmFilter == nullptr)
        return;
    platform::PlaceCentredOver(frmFilter, this);
    // A rejected or unchanged filter leaves the list and the stats as they are.
    if (frmFilter->exec() != QDialog::Accepted || !frmFilter->Changed())
        return;
    // The stats are cleared before the list changes. A visible stats window is filled again for
    // the new list.
    if (frmStats != nullptr)
        frmStats->Clear();
    FillList();
    if (frmStats != nullptr && frmStats->isVisible())
        ShowStats();
}

void TfrmGames::btnColumnsClick()
{
    if (frmStatCols == nullptr)
        return;
    platform::PlaceCentredOver(frmStatCols, this);
    // Column choices apply to the stats window only when accepted.
    if (frmStatCols->exec() == QDialog::Accepted && frmStats != nullptr)
        frmStats->ApplyColumnVisibility();
}

bool TfrmGames::eventFilter(QObject* watched, QEvent* event)
{
    // The key A, with or without modifiers, selects every row and is eaten.
    if (watched == lsvGames && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_A) {
        lsvGames->selectAll();
        return true;
    }
    if (watched == lsvGames->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        lsvGames->selectAll();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
