// The model headers come before any Qt header: Qt's keyword macros (slots,
// signals, emit) would rewrite their identifiers.
#include "ui/Unit2.h"
#include "dictionary/Dictmaker.h"
#include "foundation/Mexception.h"
#include "foundation/Mtime.h"
#include "foundation/Paths.h"
#include "foundation/Socket.h"
#include "rules/Rules.h"
#include "ui/Gtileset.h"
#include "ui/Unit1.h"
#include "ui/Formgames.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

#include "platform/Controls.h"
#include "platform/Error.h"
#include "platform/Guard.h"
#include "platform/Messages.h"
#include "platform/Netwait.h"
#include "platform/Placement.h"
#include "platform/Text.h"
#include "ui/Formanagrammer.h"
#include "ui/Formblank.h"
#include "ui/Formfilter.h"
#include "ui/Formgame.h"
#include "ui/Formgamemode.h"
#include "ui/Formoptions.h"
#include "ui/Formprogress.h"
#include "ui/Formreport.h"
#include "ui/Formstatcols.h"
#include "ui/Formstats.h"
#include "ui/Formtraining.h"
#include "ui/Formtrainingopts.h"
#include "ui/Mvclutils.h"

// All window globals start null. CreateWindows fills them, FreeWindows deletes them and sets them
// back to null, and the rest of the code checks many of them before use.
TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TfrmOptions* frmOptions = nullptr;
TfrmBlank* frmBlank = nullptr;
TfrmProgress* frmProgress = nullptr;
TfrmAnagrammer* frmAnagrammer = nullptr;
TfrmTraining* frmTraining = nullptr;
TfrmTrainingOpts* frmTrainingOpts = nullptr;

// The order matters: frmStats takes frmStatCols and frmGame takes frmOptions, so those are created
// first. The cross-links below are set only once every window exists.
void CreateWindows()
{
    Form1 = new TForm1;
    Form2 = new TForm2;
    frmOptions = new TfrmOptions;
    frmBlank = new TfrmBlank;
    frmProgress = new TfrmProgress;
    frmGames = new TfrmGames;
    frmFilter = new TfrmFilter;
    frmReport = new TfrmReport;
    frmStatCols = new TfrmStatCols;
    frmStats = new TfrmStats(frmStatCols);
    frmGameMode = new TfrmGameMode;
    frmGame = new TfrmGame(frmOptions);
    frmAnagrammer = new TfrmAnagrammer;
    frmTraining = new TfrmTraining;
    frmTrainingOpts = new TfrmTrainingOpts;
    frmTraining->SetOptions(frmOptions);
    frmTraining->SetBlankWindow(frmBlank);
    frmTrainingOpts->SetTraining(frmTraining);
    Form2->SetOptions(frmOptions);
    // A right press on a blank on the board asks for its letter there.
    Form2->SetBlankWindow(frmBlank);
}

namespace {

// The pointer is reset after the delete, so later null checks, such as those in StopObjectUsers,
// skip a window already gone.
template <class T>
void Free(T*& window)
{
    delete window;
    window = nullptr;
}

} // namespace

// Windows are freed in reverse order of creation, so a window is deleted before the windows it was
// given. Form1 goes last: its destructor runs StopObjectUsers, and by then Form2 and frmGame are
// null and are skipped.
void FreeWindows()
{
    Free(frmTrainingOpts);
    Free(frmTraining);
    Free(frmAnagrammer);
    Free(frmGame);
    Free(frmGameMode);
    Free(frmStats);
    Free(frmStatCols);
    Free(frmReport);
    Free(frmFilter);
    Free(frmGames);
    Free(frmProgress);
    Free(frmBlank);
    Free(frmOptions);
    Free(Form2);
    Free(Form1);
}

namespace {

// Design geometry: the window is laid out for this width, which is also its
// minimum width; group boxes and frames follow the window's width.
const int DesignWidth = 480;
// The group box heights below follow from these constants. With them GroupBox1 is 18+25+5 = 48
// high and GroupBox2 is 18+100+3 = 121. The tops are 4, 56 and 181, the button rows sit at 258 and
// 287, and GroupBox4 starts at 316 with 600-316-4 = 280.
const int DesignHeight = 600;
const int Margin = 4;
const int FrameHeight = 25;
const int FrameLeft = 8;
const int FirstFrameTop = 18;
const int ButtonHeight = 25;
const int ButtonGap = 4;

// Geometry of the program file, settable by tests.
QString& ProgramFolderOverride()
{
    // The override is a function-local static. An empty string means not overridden, and
    // SetProgramLocation sets it.
    static QString folder;
    return folder;
}

QString& ProgramBaseNameOverride()
{
    static QString name;
    return name;
}

// A dictionary build that the user stopped by closing the window.
struct BuildCancelled {};

// The elapsed-time log line shared by dictionary loads and builds.
QString Ms(std::int64_t ms)
{
    return QStringLiteral("Czas = %1 ms").arg(ms);
}

} // namespace

// CreateControls lays out the window at design size. The resize and LayOutWidths then fit widths,
// and only after that is the bottom gap measured.
TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Lexoran"));
    CreateControls();
    resize(DesignWidth, DesignHeight);
    LayOutWidths();
    // At design size this is 600-(316+280) = 4. FormResize keeps this gap below the message box
    // when the window grows.
    bottomMargin_ = height() - GroupBox4->y() - GroupBox4->height();
    InitBrowseFrames();
    txtLog->clear();
    // The minimum width is the width just set, DesignWidth, so the laid-out controls never shrink
    // below their design width.
    setMinimumWidth(width());
    // The file dialog is held as a callable that fraGamebtnBrowseClick goes through; an empty
    // result means the dialog was cancelled.
    OpenDialog1 = [this](const QString& filter, const QString& folder) {
        return QFileDialog::getOpenFileName(this, QString(), folder, filter);
    };
    // The clipboard rule runs every time the program becomes the active application.
    platform::Connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Running the clipboard rule on each activation refreshes the game source from the
        // clipboard when auto-paste is on.
        if (state == Qt::ApplicationActive)
            fraGamecbxLoadClick();
    });
    // Enter starts "Analiza" wherever the focus is in this window, except on
    // another button, which Enter presses.
    new platform::KeyPreview(this, [this](QKeyEvent& event) {
        // The preview returns true only for a key it handled; any other key goes on to the focused
        // control.
        if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
            return false;
        // The window is disabled during builds and fetches, so Enter starts nothing then.
        if (!isEnabled())
            return false;
        // A focused push button other than btnStart is clicked instead, so Enter on such a button
        // works as that button.
        if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget()); button && button != btnStart) {
            button->click();
            return true;
        }
        btnStart->click();
        return true;
    });
}

// The destructor runs after FreeWindows has cleared Form2 and frmGame, or during FreeWindows
// itself.
TForm1::~TForm1()
{
    // The analysis worker reads the loaded objects: it ends before they do.
    StopObjectUsers();
    // The global is cleared only when it points at this window; Free also resets it after the
    // delete.
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::CreateControls()
{
    // Each browse frame is placed on row 'row' of its box, FrameHeight apart. Its width is set
    // later by LayOutWidths.
    auto frame = [](QWidget* box, const QString& caption, int row) {
        auto* f = new TfraBrowse(box);
        f->lblObject->setText(caption);
        f->move(FrameLeft, FirstFrameTop + row * FrameHeight);
        return f;
    };
    int top = Margin;
    GroupBox1 = new platform::GroupBox(QStringLiteral("Gra"), this);
    // Box heights allow for the title strip (FirstFrameTop) plus one FrameHeight per frame row and
    // a small bottom pad.
    GroupBox1->setGeometry(Margin, top, DesignWidth - 2 * Margin, FirstFrameTop + FrameHeight + 5);
    fraGame = frame(GroupBox1, QStringLiteral("Zapis gry:"), 0);
    top += GroupBox1->height() + Margin;

    GroupBox2 = new platform::GroupBox(QStringLiteral("Słowniki"), this);
    GroupBox2->setGeometry(Margin, top, DesignWidth - 2 * Margin, FirstFrameTop + 4 * FrameHeight + 3);
    fraWordList = frame(GroupBox2, QStringLiteral("Lista słów:"), 0);
    fraMainDict = frame(GroupBox2, QStringLiteral("Słownik:"), 1);
    fraSetsDict = frame(GroupBox2, QStringLiteral("Składy:"), 2);
    fraMeanDict = frame(GroupBox2, QStringLiteral("Znaczenia:"), 3);
    top += GroupBox2->height() + Margin;

    GroupBox3 = new platform::GroupBox(QStringLiteral("Inne pliki"), this);
    GroupBox3->setGeometry(Margin, top, DesignWidth - 2 * Margin, FirstFrameTop + 2 * FrameHeight + 5);
    fraTiles = frame(GroupBox3, QStringLiteral("Płytki:"), 0);
    fraRules = frame(GroupBox3, QStringLiteral("Reguły:"), 1);
    top += GroupBox3->height() + Margin;

    // Buttons are created at x = Margin with a fixed width. LayOutWidths spreads each row across
    // the window.
    auto button = [this](const QString& caption, int rowTop) {
        auto* b = new QPushButton(caption, this);
        // With auto-default off, focusing a button does not make it the default, so btnStart stays
        // the one Return presses.
        b->setAutoDefault(false);
        b->move(Margin, rowTop);
        b->resize(80, ButtonHeight);
        return b;
    };
    btnCreate = button(QStringLiteral("Utwórz słownik"), top);
    btnLoadAll = button(QStringLiteral("Załaduj"), top);
    btnExit = button(QStringLiteral("Zakończ"), top);
    btnOptions = button(QStringLiteral("Opcje"), top);
    top += ButtonHeight + ButtonGap;
    btnTraining = button(QStringLiteral("Trening"), top);
    btnAnagrammer = button(QStringLiteral("Anagramy"), top);
    btnGames = button(QStringLiteral("Zapisy"), top);
    btnGame = button(QStringLiteral("Gra"), top);
    btnStart = button(QStringLiteral("Analiza"), top);
    btnStart->setDefault(true);
    top += ButtonHeight + Margin;

    GroupBox4 = new platform::GroupBox(QStringLiteral("Komunikaty"), this);
    GroupBox4->setGeometry(Margin, top, DesignWidth - 2 * Margin, DesignHeight - top - Margin);
    txtLog = new QPlainTextEdit(GroupBox4);
    txtLog->setReadOnly(true);
    txtLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The oldest lines go first.
    txtLog->setMaximumBlockCount(LogLineLimit);

    platform::Connect(btnLoadAll, &QPushButton::clicked, this, [this] { btnLoadAllClick(); });
    platform::Connect(btnCreate, &QPushButton::clicked, this, [this] { btnCreateClick(); });
    platform::Connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
    platform::Connect(btnOptions, &QPushButton::clicked, this, [this] { btnOptionsClick(); });
    platform::Connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
    platform::Connect(btnGames, &QPushButton::clicked, this, [this] { btnGamesClick(); });
    platform::Connect(btnGame, &QPushButton::clicked, this, [this] { btnGameClick(); });
    platform::Connect(btnTraining, &QPushButton::clicked, this, [this] { btnTrainingClick(); });
    platform::Connect(btnAnagrammer, &QPushButton::clicked, this, [this] { btnAnagrammerClick(); });
    // All four boxes go to the same handler with the clicked box as argument, so each one toggles
    // its own size.
    for (platform::GroupBox* box : {GroupBox1, GroupBox2, GroupBox3, GroupBox4})
        platform::Connect(box, &platform::GroupBox::clicked, this, [this, box] { GroupBox1Click(box); });
    for (TfraBrowse* f : {fraGame, fraWordList, fraMainDict, fraSetsDict, fraMeanDict, fraTiles, fraRules}) {
        QPushButton* b = f->btnBrowse;
        platform::Connect(b, &QPushButton::clicked, this, [this, b] { fraGamebtnBrowseClick(b); });
    }
    // The click's bool is ignored; fraGamecbxLoadClick reads the box's checked state itself.
    platform::Connect(fraGame->cbxLoad, &platform::CheckBox::click, this, [this](bool) { fraGamecbxLoadClick(); });
}

// Group boxes, frames and the message list take the window's width; the
// buttons share their rows.
void TForm1::LayOutWidths()
{
    // All widths derive from the window's inner width. At design width that is 480-8 = 472, and
    // each frame is 472-16 = 456 wide.
    const int inner = width() - 2 * Margin;
    for (platform::GroupBox* box : {GroupBox1, GroupBox2, GroupBox3, GroupBox4})
        box->resize(inner, box->height());
    for (TfraBrowse* f : {fraGame, fraWordList, fraMainDict, fraSetsDict, fraMeanDict, fraTiles, fraRules})
        f->resize(inner - 2 * FrameLeft, FrameHeight);
    txtLog->setGeometry(FrameLeft, FirstFrameTop, inner - 2 * FrameLeft,
                        std::max(GroupBox4->height() - FirstFrameTop - 6, 0));
    auto row = [inner](std::initializer_list<QPushButton*> buttons) {
        const int n = static_cast<int>(buttons.size());
        // This is the shared width after the gaps. At width 472 the four-button row gives
        // (472-12)/4 = 115 and the five-button row gives (472-16)/5 = 91, with integer division
        // dropping the rest.
        const int w = (inner - (n - 1) * ButtonGap) / n;
        int x = Margin;
        for (QPushButton* b : buttons) {
            b->setGeometry(x, b->y(), w, ButtonHeight);
            x += w + ButtonGap;
        }
    };
    row({btnCreate, btnLoadAll, btnOptions, btnExit});
    row({btnTraining, btnAnagrammer, btnGames, btnGame, btnStart});
}

// ---------------------------------------------------------------- logging

void TForm1::LogInfo(const QString& text, bool box)
{
    // Messages built with CR LF, such as the dictionary question, become plain line breaks in the
    // log. The message box still gets the original text.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtLog->appendPlainText(lines);
    if (box)
        platform::ShowInformation(text);
}

void TForm1::LogError(const QString& text, bool box)
{
    // Errors are marked in the log with asterisks. The box, when asked for, shows the text without
    // them.
    LogInfo(QStringLiteral("*** ") + text + QStringLiteral(" ***"), false);
    if (box)
        platform::ShowError(text);
}

// ---------------------------------------------------------------- windows

void TForm1::ShowCentered(QWidget* window)
{
    platform::ShowCentredOver(window, this);
}

void TForm1::ShowProgressForm()
{
    // Disabling the window keeps Enter and the buttons from starting a second command during a
    // build.
    setEnabled(false);
    // The pointer says the program is busy; HideProgressForm gives the
    // arrow back, whichever way the build ends.
    setCursor(Qt::WaitCursor);
    if (frmProgress != nullptr)
        frmProgress->ShowCentredOver(this);
}

void TForm1::HideProgressForm()
{
    unsetCursor();
    setEnabled(true);
    if (frmProgress != nullptr)
        frmProgress->hide();
}

// The build callback is a plain function, so it reaches the window through the Form1 global. It
// returns 0 every time and stops a build only by throwing BuildCancelled, which BuildDictionary
// catches.
int TForm1::OnDictProgress(mn::ProgressInfo* info)
{
    TForm1* form = Form1;
    if (form == nullptr || info == nullptr)
        return 0;
    // Only start and message phases are logged; the other phases only move the progress window.
    if (info->phase == mn::progStart || info->phase == mn::progMessage)
        form->LogInfo(platform::FromCp1250(std::string_view(info->title.c_str())));
    if (frmProgress != nullptr)
        frmProgress->ShowProgress(*info);
    // Lets a request to close the window arrive; the build stops at once then.
    QCoreApplication::processEvents();
    // closeRequested_ is set by closeEvent while building_ is set. The throw unwinds out of the
    // DictMaker call.
    if (form->closeRequested_)
        throw BuildCancelled();
    return 0;
}

// ---------------------------------------------------------------- program folder

QString TForm1::ProgramFolder()
{
    // A non-empty override from SetProgramLocation wins over the executable's folder.
    if (!ProgramFolderOverride().isEmpty())
        return ProgramFolderOverride();
    return QCoreApplication::applicationDirPath();
}

QString TForm1::SettingsPath()
{
    // completeBaseName drops only the last suffix, so an executable named prog.exe gives prog.ini
    // in the program folder.
    const QString base = !ProgramBaseNameOverride().isEmpty()
                             ? ProgramBaseNameOverride()
                             : QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QDir(ProgramFolder()).filePath(base + QStringLiteral(".ini"));
}

void TForm1::SetProgramLocation(const QString& folder, const QString& baseName)
{
    ProgramFolderOverride() = folder;
    ProgramBaseNameOverride() = baseName;
}

// An empty path stays empty. A relative path is taken from the program folder, and an absolute one
// comes back unchanged.
std::string TForm1::ResolvePath(const QString& path)
{
    if (path.isEmpty())
        return std::string();
    return platform::PathFromQString(QDir(ProgramFolder()).absoluteFilePath(path));
}

void TForm1::EnterProgramFolder()
{
    // This changes the process's current directory, which relative paths opened elsewhere, such as
    // a game source, depend on.
    QDir::setCurrent(ProgramFolder());
}

// ---------------------------------------------------------------- loaders

void TForm1::StopObjectUsers()
{
    // Detached from the objects, the analysis window stops and joins its worker.
    if (Form2 != nullptr)
        Form2->SetUserObjects(nullptr);
    // The game's computer players search on threads of their own.
    if (frmGame != nullptr)
        frmGame->StopGame();
}

// The error names the path as the user typed it, not the resolved one.
void TForm1::CheckFileExists(const std::string& path, const QString& shown)
{
    if (!io::FileExists(path))
        throw platform::Error(QStringLiteral("Plik nie istnieje: ") + shown);
}

// Every exception is caught and logged with the prefix, and the result says whether the body ran
// to its end.
bool TForm1::RunLoader(const QString& prefix, const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (...) {
        LogError(prefix + platform::CurrentExceptionText());
        return false;
    }
}

// btnCreateClick passes false, so its rules load leaves the recent-paths list alone and does not
// set rulesLoaded_.
bool TForm1::LoadRulesFile(bool commitMRU)
{
    if (commitMRU)
        fraRules->CommitMRU();
    const QString shown = fraRules->Path();
    return RunLoader(QStringLiteral("Nie można wczytać reguł: "), [&] {
        const std::string path = ResolvePath(shown);
        CheckFileExists(path, shown);
        // Messages from the rules load go straight into the log box while it runs.
        TStringsLogger logger(txtLog);
        objects_.LoadRules(mn::mstring(path.c_str()), &logger);
        LogInfo(QStringLiteral("Wczytano reguły"));
    });
}

bool TForm1::LoadRules()
{
    if (!LoadRulesFile(true))
        return false;
    // rulesLoaded_ is set only after a successful load, so EnsureFiles tries again after a
    // failure.
    rulesLoaded_ = true;
    return true;
}

bool TForm1::LoadTiles()
{
    fraTiles->CommitMRU();
    const QString shown = fraTiles->Path();
    const bool ok = RunLoader(QStringLiteral("Nie można wczytać grafiki: "), [&] {
        const std::string path = ResolvePath(shown);
        CheckFileExists(path, shown);
        objects_.LoadTiles(mn::mstring(path.c_str()));
        // The bonus map is built from the rules in objects_. EnsureFiles and btnLoadAllClick load
        // the rules before the tiles.
        objects_.GetTileSet()->BuildBonusMap(*objects_.GetRules());
        objects_.GetTileSet()->SetMarkParams(platform::ToCp1250(markParams_));
        LogInfo(QStringLiteral("Wczytano grafikę"));
    });
    // tilesLoaded_ is set only on success.
    if (ok)
        tilesLoaded_ = true;
    return ok;
}

bool TForm1::LoadDictionary(TfraBrowse* frame, const QString& prefix, const QString& doneLine,
                            const std::function<void(const mn::mstring&)>& load)
{
    frame->CommitMRU();
    const QString shown = frame->Path();
    std::int64_t ms = 0;
    const bool ok = RunLoader(prefix, [&] {
        const std::string path = ResolvePath(shown);
        CheckFileExists(path, shown);
        // The load alone is timed, not the check.
        mn::Stopwatch watch;
        load(mn::mstring(path.c_str()));
        // If load throws, ms stays 0, but nothing is logged then because ok is false.
        ms = watch.Elapsed();
    });
    if (ok) {
        LogInfo(doneLine);
        LogInfo(Ms(ms));
    }
    return ok;
}

bool TForm1::LoadDict()
{
    const bool ok = LoadDictionary(fraMainDict, QStringLiteral("Nie można wczytać słownika: "),
                                   QStringLiteral("Wczytano słownik"),
                                   [this](const mn::mstring& path) { objects_.LoadDict(path); });
    // The flag only ever turns on; a failed reload after an earlier success leaves it true.
    dictLoaded_ = dictLoaded_ || ok;
    return ok;
}

bool TForm1::LoadMeanings()
{
    const bool ok = LoadDictionary(fraMeanDict, QStringLiteral("Nie można wczytać znaczeń: "),
                                   QStringLiteral("Wczytano znaczenia"),
                                   [this](const mn::mstring& path) { objects_.LoadMeanings(path); });
    meaningsLoaded_ = meaningsLoaded_ || ok;
    return ok;
}

bool TForm1::LoadSets()
{
    const bool ok = LoadDictionary(fraSetsDict, QStringLiteral("Nie można wczytać składów: "),
                                   QStringLiteral("Wczytano składy"),
                                   [this](const mn::mstring& path) { objects_.LoadSets(path); });
    setsLoaded_ = setsLoaded_ || ok;
    return ok;
}

// ---------------------------------------------------------------- commands

void TForm1::btnLoadAllClick()
{
    // Relative paths resolve against the program folder from here on. Every frame's recent list is
    // committed even for files that are not loaded.
    EnterProgramFolder();
    for (const BrowseFrameDesc& desc : browseFrames_)
        desc.frame->CommitMRU();
    mn::Stopwatch total;
    // Rules and tiles stop the command on failure. Dictionary, meanings and sets failures are
    // logged and the command goes on.
    if (!LoadRules())
        return;
    if (!LoadTiles())
        return;
    // The analysis window gets the objects as soon as rules and tiles exist, before any
    // dictionary.
    if (Form2 != nullptr)
        Form2->SetUserObjects(&objects_);
    LoadDict();
    if (fraMeanDict->cbxLoad->isChecked())
        LoadMeanings();
    if (fraSetsDict->cbxLoad->isChecked())
        LoadSets();
    // The summary lines are logged even when a dictionary load above failed.
    LogInfo(QStringLiteral("Wszytano pliki - OK"));
    LogInfo(QStringLiteral("Całkowity czas = %1 ms").arg(total.Elapsed()));
}

// Only what is not yet loaded is loaded. A failure of rules, tiles (when asked) or the main
// dictionary returns false. Meanings and sets load only when asked and their box is ticked, and
// their failure does not change the result.
bool TForm1::EnsureFiles(bool tiles, bool meanings, bool sets)
{
    if (!rulesLoaded_ && !LoadRules())
        return false;
    if (tiles && !tilesLoaded_ && !LoadTiles())
        return false;
    if (!dictLoaded_ && !LoadDict())
        return false;
    if (meanings && !meaningsLoaded_ && fraMeanDict->cbxLoad->isChecked())
        LoadMeanings();
    if (sets && !setsLoaded_ && fraSetsDict->cbxLoad->isChecked())
        LoadSets();
    return true;
}

// The games browser: rules, tiles and the main dictionary loaded first.
void TForm1::btnGamesClick()
{
    if (frmGames == nullptr)
        return;
    EnterProgramFolder();
    // Sets are not needed here; meanings are, when their box is ticked.
    if (!EnsureFiles(true, true, false))
        return;
    frmGames->SetUserObjects(&objects_);
    platform::ShowOnScreen(frmGames);
}

void TForm1::btnStartClick()
{
    // The game frame's recent list is committed before the check, so the path is remembered even
    // when loading fails.
    fraGame->CommitMRU();
    if (!EnsureFiles(true, true, true))
        return;
    // The source is passed unresolved; EnterProgramFolder below makes a relative one resolve from
    // the program folder.
    const QString source = fraGame->Path();
    bool opened = false;
    try {
        // A relative file name is taken from the program's folder, as the
        // other paths of the settings are.
        EnterProgramFolder();
        OpenGameSource(mn::mstring(platform::PathFromQString(source).c_str()));
        opened = true;
    } catch (const mn::stopped_ex&) {
        LogInfo(QStringLiteral("Przerwano wczytywanie gry."));
    } catch (...) {
        LogError(QStringLiteral("Nie można wczytać gry: ") + platform::CurrentExceptionText());
    }
    // Asked to close meanwhile: nothing more starts.
    if (closeRequested_) {
        close();
        return;
    }
    if (!opened)
        return;
    try {
        Form2->SetUserObjects(&objects_);
        Form2->setWindowTitle(source);
        Form2->show();
        Form2->StartAnalysis();
    } catch (...) {
        // The text is read before Form2 is closed, so the message describes this exception
        // whatever the close runs.
        const QString text = platform::CurrentExceptionText();
        Form2->close();
        LogError(QStringLiteral("Nie można otworzyc gry: ") + text);
    }
}

void TForm1::OpenGameSource(const mn::mstring& source)
{
    // As during a build, the window is disabled so that no second command
    // starts inside the wait; the close box works and gives the wait up.
    const QPointer<QWidget> focus = focusWidget();
    fetching_ = true;
    setEnabled(false);
    setCursor(Qt::BusyCursor);
    // The guard's destructor runs on every exit, including an exception from OpenGame that goes on
    // to btnStartClick, so the window is enabled again and the cursor restored.
    const struct FetchEnd {
        TForm1& form;
        const QPointer<QWidget>& focus;
        ~FetchEnd()
        {
            form.fetching_ = false;
            form.unsetCursor();
            form.setEnabled(true);
            if (focus)
                focus->setFocus();
        }
    } fetchEnd{*this, focus};
    // The wait sleeps in the event loop. Started inside a job of the games
    // browser (its wait lets this command run), the fetch is short and runs
    // to its end: a stop given in the browser stops the browser's job, after
    // the fetch.
    const mn::NetWaitScope wait(platform::WaitInEventLoop, [this] { return closeRequested_; },
                                mn::NetWaitScope::Stops::OwnOnly);
    objects_.OpenGame(source);
}

void TForm1::btnGameClick()
{
    // Files are ensured before the window checks, so a missing window still leaves the files
    // loaded.
    if (!EnsureFiles(true, false, true))
        return;
    if (frmGame == nullptr || frmGameMode == nullptr)
        return;
    frmGame->SetUserObjects(&objects_);
    ShowCentered(frmGameMode);
}

void TForm1::btnTrainingClick()
{
    // EnsureFiles runs only when both training windows exist, since the || stops at the first true
    // test.
    if (frmTraining == nullptr || frmTrainingOpts == nullptr || !EnsureFiles(true, true, false))
        return;
    frmTraining->SetUserObjects(&objects_);
    frmTrainingOpts->SetUserObjects(&objects_);
    ShowCentered(frmTrainingOpts);
}

void TForm1::btnAnagrammerClick()
{
    if (frmAnagrammer == nullptr || !EnsureFiles(false, true, false))
        return;
    frmAnagrammer->SetUserObjects(&objects_);
    ShowCentered(frmAnagrammer);
}

void TForm1::btnOptionsClick()
{
    // exec is modal, so the options take effect only after the dialog closes.
    platform::PlaceCentredOver(frmOptions, this);
    if (frmOptions->exec() != QDialog::Accepted)
        return;
    // Hints are switched only when the box differs from the value its property remembered, and
    // only on Accept.
    if (frmOptions->Property(frmOptions->cbxShowHints).IsModified())
        SetShowHints(frmOptions->cbxShowHints->isChecked());
}

void TForm1::btnExitClick()
{
    // close() goes through closeEvent, which may delay the close while a fetch, browser job or
    // build runs.
    close();
}

bool TForm1::BuildDictionary(const QString& prefix, const QString& doneLine, const std::function<void()>& build)
{
    // Pending events run first, so a close asked for before the build is seen and the build does
    // not start.
    QCoreApplication::processEvents();
    if (closeRequested_)
        return false;
    ShowProgressForm();
    std::int64_t ms = 0;
    try {
        mn::Stopwatch watch;
        build();
        ms = watch.Elapsed();
    } catch (const BuildCancelled&) {
        HideProgressForm();
        LogInfo(QStringLiteral("Przerwano tworzenie słowników."));
        return false;
    } catch (...) {
        HideProgressForm();
        LogError(prefix + platform::CurrentExceptionText());
        return false;
    }
    HideProgressForm();
    LogInfo(doneLine);
    LogInfo(Ms(ms));
    return true;
}

void TForm1::btnCreateClick()
{
    fraWordList->CommitMRU();
    const QString wordList = fraWordList->Path();
    // The CR LF breaks are turned into plain line breaks by LogInfo; the question box shows them
    // as written.
    QString question = QStringLiteral("Na podstawie pliku:\r\n'%1'\r\nzostanie utworzony podst. słownik").arg(wordList);
    if (fraSetsDict->cbxLoad->isChecked())
        question += QStringLiteral(" oraz słownik składów");
    question += QStringLiteral(". Kontynuować?");
    LogInfo(question);
    if (platform::AskYesNo(question, QStringLiteral("Lexoran")) != platform::Answer::Yes) {
        LogInfo(QStringLiteral("Anulowano tworzenie słowników."));
        return;
    }
    // From here on a request to close the window waits for the build to give way.
    building_ = true;
    // The guard clears building_ on every way out of this method, the early returns and a throw
    // from CheckFileExists included.
    const struct BuildEnd {
        bool& flag;
        ~BuildEnd() { flag = false; }
    } buildEnd{building_};
    EnterProgramFolder();
    const std::string wordListPath = ResolvePath(wordList);
    CheckFileExists(wordListPath, wordList);
    // Rules are loaded only when no language is loaded yet. Such a load does not touch the recent
    // list and does not set rulesLoaded_.
    if (objects_.GetLanguage()->Size() == 0 && !LoadRulesFile(false))
        return;
    const wg::Rules& rules = *objects_.GetRules();
    const mn::mstring source(wordListPath.c_str());
    const mn::mstring mainPath(ResolvePath(fraMainDict->Path()).c_str());
    // One DictMaker serves both builds, with the same language and word list.
    DictMaker maker(nullptr);
    if (!BuildDictionary(QStringLiteral("Nie można utworzyć podst. słownika: "),
                         QStringLiteral("Utworzono podst. słownik"),
                         [&] { maker.BuildMainDictionary(rules.Language, source, mainPath, OnDictProgress); }))
        return;
    // The sets build is skipped after a close request, or when sets are not to be loaded.
    if (closeRequested_ || !fraSetsDict->cbxLoad->isChecked())
        return;
    const mn::mstring setsPath(ResolvePath(fraSetsDict->Path()).c_str());
    BuildDictionary(QStringLiteral("Nie można utworzyć słownika składów: "),
                    QStringLiteral("Utworzono słownik składów"), [&] {
                        // The rack size is passed to the sets build as unsigned.
                        maker.BuildSetsDictionary(rules.Language, source, static_cast<unsigned>(rules.RackSize),
                                                  setsPath, OnDictProgress);
                    });
}

void TForm1::fraGamebtnBrowseClick(QPushButton* button)
{
    // FormShow registers each frame's cmbPath with its browse button, so the control found for a
    // button is a combo box.
    auto* box = static_cast<QComboBox*>(browser_.GetControl(button));
    const QString chosen = OpenDialog1(FileDialogFilter(browser_.GetFilter(button).toUtf8().constData()),
                                       dialogFolder_);
    if (!chosen.isEmpty())
        box->setEditText(QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath()));
}

void TForm1::fraGamecbxLoadClick()
{
    // The clipboard is pasted only while auto-paste is ticked, both on a click and on activation.
    if (!fraGame->cbxLoad->isChecked())
        return;
    const QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    if (text.isEmpty())
        return;
    // Only the first line is used, trimmed. For "game.txt\r\nmore" the '\n' is at 9, left(9) is
    // "game.txt\r", and trimming leaves "game.txt".
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    fraGame->SetPath((lineEnd >= 0 ? text.left(lineEnd) : text).trimmed());
}

void TForm1::GroupBox1Click(QWidget* box)
{
    // With resizing_ set, FormResize does not refit the message box to the new height while the
    // boxer changes it.
    resizing_ = true;
    // Toggle returns the change in height for the clicked box, and the window grows or shrinks by
    // that.
    const int change = boxer_.Toggle(box);
    resize(width(), height() + change);
    resizing_ = false;
}

// ---------------------------------------------------------------- events

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FormShow runs through Guarded on every show, and its shownOnce_ flag limits the setup to the
    // first.
    platform::Guarded([this] { FormShow(); });
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Qt's own resize handling runs first, then FormResize refits the controls to the new size.
    platform::Guarded([this] { FormResize(); });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The checks run in order. A fetch gives way first, then a busy games browser, then a build.
    // Only when none is running does the window save and close.
    if (fetching_) {
        // The download gives way at once; the window then closes (after the
        // browser's job, when the fetch ran inside one).
        closeRequested_ = true;
        event->ignore();
        return;
    }
    if (frmGames != nullptr && frmGames->IsBusy()) {
        // The browser's job stops at its next progress call; the browser
        // closes after it, then this window.
        event->ignore();
        // The browser closes this window after its own close, once its job has stopped.
        frmGames->SetAfterClose([this] { close(); });
        frmGames->close();
        return;
    }
    if (building_) {
        // The build gives way at its next progress call; the window then closes.
        closeRequested_ = true;
        event->ignore();
        // The queued check runs after the current events. If the build has ended by then it closes
        // the window; while the build still runs it does nothing.
        platform::Queue(this, [this] {
            if (building_)
                return;
            close();
        });
        return;
    }
    // closed_ makes FormClose, and with it the settings save, run once even if closeEvent comes
    // again.
    if (closed_) {
        event->accept();
        return;
    }
    closed_ = true;
    FormClose();
    event->accept();
    // The closed signal is sent only after the save, and only on the first accepted close.
    Q_EMIT closed();
}

void TForm1::FormShow()
{
    // The setup below runs on the first show only, so a window hidden and shown again keeps its
    // settings.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // Controls are given to boxer_ in top-to-bottom order, the group boxes with the buttons
    // between them.
    for (QWidget* control : std::initializer_list<QWidget*>{GroupBox1, GroupBox2, GroupBox3, btnCreate, btnLoadAll,
                                                            btnExit, btnOptions, btnTraining, btnAnagrammer, btnGames,
                                                            btnGame, btnStart, GroupBox4})
        boxer_.Add(control);
    // Each browse button is registered with its frame's combo box and file filter for
    // fraGamebtnBrowseClick.
    for (const BrowseFrameDesc& desc : browseFrames_)
        browser_.Add(desc.frame->btnBrowse, desc.frame->cmbPath, QString::fromUtf8(desc.filter));
    // The table is built, then the hints, then LoadSettings sets both. SetShowHints runs after the
    // load because it uses the loaded state of the hints box.
    InitSettingsTable();
    InitHints();
    LoadSettings();
    SetShowHints(frmOptions->cbxShowHints->isChecked());
    // The file dialogs start in the current directory as it is at the first show.
    dialogFolder_ = QDir::currentPath();
    if (Form2 != nullptr)
        Form2->SetUserObjects(&objects_);
}

void TForm1::FormResize()
{
    // Widths are refit on every resize. The height refit waits until FormShow has filled boxer_,
    // and is skipped during a group box toggle.
    LayOutWidths();
    if (resizing_ || boxer_.Count() == 0)
        return;
    // The box keeps the gap measured at construction. At height 700, with GroupBox4 at 316 and a
    // gap of 4, the box is 380 high.
    const int h = height() - GroupBox4->y() - bottomMargin_;
    GroupBox4->resize(GroupBox4->width(), std::max(h, 0));
    txtLog->resize(txtLog->width(), std::max(GroupBox4->height() - FirstFrameTop - 6, 0));
    // boxer_ is told the message box's new height so its toggles start from it.
    boxer_.Resized(GroupBox4, GroupBox4->height());
}

void TForm1::FormClose()
{
    // Nothing may still read the loaded objects while the program ends.
    StopObjectUsers();
    // The settings are saved after the object users have stopped.
    SaveSettings();
}

// ---------------------------------------------------------------- tables

void TForm1::InitBrowseFrames()
{
    // Each row gives a frame, its file filter, its key under [Paths] for recent paths, and whether
    // its load box shows.
    browseFrames_ = {
        {fraGame, TextFilter, "Game", true},
        {fraWordList, TextFilter, "WordList", false},
        {fraMainDict, DictFilter, "MainDict", false},
        {fraSetsDict, DictFilter, "SetsDict", true},
        {fraMeanDict, DictFilter, "MeanDict", true},
        {fraTiles, BitmapFilter, "Tiles", false},
        {fraRules, TextFilter, "Rules", false},
    };
    // Only the game, sets and meanings frames show their load box.
    for (const BrowseFrameDesc& desc : browseFrames_)
        desc.frame->cbxLoad->setVisible(desc.hasLoadBox);
}

void TForm1::InitHints()
{
    // The four group boxes share one hint, since a click on any of them toggles its size.
    const char* const toggle = "Kliknij aby przełączyć rozmiar";
    hints_ = {
        {fraGame->cmbPath, "Źródło zapisu gry: lokalny plik, url z serwera Tavelnoowego lub 'game'"},
        {fraGame->cbxLoad, "Automatycznie wklejaj do pola obok zawartość schowka"},
        {fraGame->btnBrowse, "Otwórz plik gry"},
        {fraWordList->cmbPath, "Ścieżka do pliku z posortowaną listą słów (jak z sjp.pl)"},
        {fraWordList->btnBrowse, "Otwórz listę słów"},
        {fraMainDict->cmbPath, "Ścieżka do pliku ze słownikiem"},
        {fraMainDict->btnBrowse, "Otwórz słownik"},
        {fraSetsDict->cmbPath, "Ścieżka do pliku ze słownikiem składów"},
        {fraSetsDict->btnBrowse, "Otwórz słownik składów"},
        {fraSetsDict->cbxLoad, "Wczytuj słownik składów"},
        {fraMeanDict->cmbPath, "Ścieżka do pliku ze słownikiem znaczeń"},
        {fraMeanDict->btnBrowse, "Otwórz słownik znaczeń"},
        {fraMeanDict->cbxLoad, "Wczytuj słownik znaczeń"},
        {fraTiles->cmbPath, "Ścieżka do pliku z obrazami płytek"},
        {fraTiles->btnBrowse, "Otwórz plik z płytkami"},
        {fraRules->cmbPath, "Ścieżka do pliku z regułami"},
        {fraRules->btnBrowse, "Otwórz plik z regułami"},
        {GroupBox1, toggle},
        {GroupBox2, toggle},
        {GroupBox3, toggle},
        {GroupBox4, toggle},
        {btnCreate, "Na podstawie posiadanej listy słów tworzy słownik, używany przez program do analizy gier"},
        {btnLoadAll, "Wczytaj wszystkie potrzebne pliki"},
        {btnStart, "Analizuj grę z podanego źródła zapisu"},
        {btnOptions, "Pokaż dostępne opcje"},
        {btnGames, "Otwórz przeglądarkę gier"},
        {btnGame, "Zagraj z komputerem"},
        {btnExit, "Wyjście z programu"},
        {txtLog, "Pokazuje komunikaty programu"},
        {frmOptions->pnlBgColor, "Zmień kolor tła planszy"},
        {frmOptions->cbxBlockRatio, "Blokuj proporcje płytek przy skalowaniu"},
        {frmOptions->cbxShowCoords, "Pokazuj współrzędne przy brzegu planszy"},
        {frmOptions->cbxSaveBoardDim, "Pamiętaj rozmiar planszy"},
        {frmOptions->cbxSmoothScaling, "Używaj dokładniejszej interpolacji"},
        {frmOptions->cbxShowHints, "Przełącz pokazywanie podpowiedzi"},
        {frmOptions->cbxShowEnd, "Po otwarciu gry przejdź na koniec"},
        {frmOptions->cbxAutoLoadDict, "Automatycznie wczytuj podst. słownik"},
        {frmOptions->cseTreeLevelCount, "Liczba poziomów drzewa w tworzonym słowniku"},
        {frmOptions->cseTreeNodeSize, "Max. rozmiar liścia w drzewie słownika"},
        {frmOptions->cseEngineMoves, "Pamiętaj tylko tyle najlepszych propozycji"},
        {frmOptions->cseShownMoves, "Pokazuj tylko tyle najlepszych propozycji"},
        {frmOptions->cseSampleCount, "Liczba losowań przy ocenianiu prawd. dobrania do siódemki"},
    };
    // The anagram window's hints are added only when that window exists.
    if (frmAnagrammer != nullptr) {
        hints_.push_back({frmAnagrammer->txtLetters, "Wolne litery (blank - '?' lub '_')"});
        hints_.push_back(
            {frmAnagrammer->txtPattern, "Ustawione litery ('*' - ciąg liter, '?' lub '_' - pojedyncza litera)"});
    }
}

void TForm1::SetShowHints(bool show)
{
    // The hint texts set in LoadSettings stay; this switches only whether they show.
    for (const HintDesc& desc : hints_)
        SetShowHint(desc.control, show);
}
