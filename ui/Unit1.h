// The main window: names the data files and the game source, loads them into
// the loaded objects, builds the dictionaries from the word list, starts the
// analysis of a game, and keeps the message list and the settings file.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Logger.h"
#include "foundation/Mstring.h"
#include "ui/Framebrowse.h"
#include "ui/Propertymap.h"
#include "ui/Userobjs.h"

class QPlainTextEdit;
class QPushButton;
class TForm2;
class TfrmBlank;
class TfrmOptions;
class TfrmProgress;
class TfrmAnagrammer;
class TfrmTraining;
class TfrmTrainingOpts;

namespace platform {
class GroupBox;
class Settings;
}

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Lines the message list keeps; the oldest goes first.
    static constexpr int LogLineLimit = 100;

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Controls.
    platform::GroupBox* GroupBox1;
    platform::GroupBox* GroupBox2;
    platform::GroupBox* GroupBox3;
    platform::GroupBox* GroupBox4;
    TfraBrowse* fraGame;
    TfraBrowse* fraWordList;
    TfraBrowse* fraMainDict;
    TfraBrowse* fraSetsDict;
    TfraBrowse* fraMeanDict;
    TfraBrowse* fraTiles;
    TfraBrowse* fraRules;
    QPlainTextEdit* txtLog;
    QPushButton* btnCreate;
    QPushButton* btnOptions;
    QPushButton* btnLoadAll;
    QPushButton* btnExit;
    QPushButton* btnTraining;
    QPushButton* btnAnagrammer;
    QPushButton* btnGames;
    QPushButton* btnGame;
    QPushButton* btnStart;

    // Logging: one line per call (a text with line breaks gives several);
    // the list keeps the last LogLineLimit lines. Errors are logged between
    // stars and shown in the box without them.
    void LogInfo(const QString& text, bool box = false);
    void LogError(const QString& text, bool box = true);

    void ShowCentered(QWidget* window);
    void ShowProgressForm();
    void HideProgressForm();
    // The dictionary builders' progress callback (reaches the window through Form1).
    static int OnDictProgress(mn::ProgressInfo* info);

    // The loaders: each takes the path of its frame, logs what happened and
    // answers whether the file was loaded.
    bool LoadRules();
    bool LoadTiles();
    bool LoadDict();
    bool LoadMeanings();
    bool LoadSets();

    // Commands.
    void btnLoadAllClick();
    void btnCreateClick();
    void btnStartClick();
    void btnGamesClick();
    void btnOptionsClick();
    // The word games: load what they need, then show the window.
    void btnTrainingClick();
    void btnAnagrammerClick();
    void btnExitClick();
    // "Gra": loads what the game needs, then shows the game options window.
    void btnGameClick();
    void GroupBox1Click(QWidget* box);
    void fraGamebtnBrowseClick(QPushButton* button);
    void fraGamecbxLoadClick();

    // Settings file (Settings.cpp).
    void InitSettingsTable();
    void LoadSettings();
    void SaveSettings();
    void LoadSimSettings(platform::Settings& settings);
    void SaveSimSettings(platform::Settings& settings);
    void LoadBrowserSettings(const platform::Settings& settings);
    void SaveBrowserSettings(platform::Settings& settings);
    void InitBrowseFrames();
    void InitHints();
    void SetShowHints(bool show);

    UserObjects* Objects() { return &objects_; }
    const OptionTable& SettingsTable() const { return settingsTable_; }
    const std::vector<BrowseFrameDesc>& BrowseFrames() const { return browseFrames_; }
    const std::vector<HintDesc>& Hints() const { return hints_; }
    GroupBoxer& Boxer() { return boxer_; }
    const QString& MarkParams() const { return markParams_; }

    // The folder of the program file, against which relative paths of the
    // settings are taken; the settings file is the program's base name +
    // ".ini" there. Tests point both elsewhere before the first show.
    static QString ProgramFolder();
    static QString SettingsPath();
    static void SetProgramLocation(const QString& folder, const QString& baseName);

    // A path of the settings made absolute against the program folder.
    static std::string ResolvePath(const QString& path);

    // The file dialog of the browse buttons: given the Qt filter and the
    // initial folder, the chosen file or an empty text. Tests replace it.
    std::function<QString(const QString& filter, const QString& folder)> OpenDialog1;

    // Stops every thread that reads the loaded objects (the analysis worker)
    // and waits for it: the run is ending. Loads need not: the objects tell
    // their listeners before they change.
    void StopObjectUsers();

Q_SIGNALS:
    // The window has closed (its settings written): the program ends.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void LayOutWidths();
    void FormShow();
    void FormResize();
    void FormClose();
    // Makes the program's folder the current directory.
    void EnterProgramFolder();
    // Runs a loader's body: a failure is logged with the prefix and the box.
    bool RunLoader(const QString& prefix, const std::function<void()>& body);
    void CheckFileExists(const std::string& path, const QString& shown);
    // Loads whichever required file is not loaded yet (false on the first
    // failure), then the optional ones whose load boxes are ticked.
    bool EnsureFiles(bool tiles, bool meanings, bool sets);
    // Builds one dictionary with the progress window up; false on failure.
    bool BuildDictionary(const QString& prefix, const QString& doneLine, const std::function<void()>& build);
    bool LoadRulesFile(bool commitMRU);
    // Opens the game source into the loaded objects, the window live but
    // taking no command while a record comes from the game server.
    void OpenGameSource(const mn::mstring& source);
    // The dictionary loaders' common steps: the check, the timed load, the
    // two log lines.
    bool LoadDictionary(TfraBrowse* frame, const QString& prefix, const QString& doneLine,
                        const std::function<void(const mn::mstring&)>& load);

    OptionTable settingsTable_;
    std::vector<HintDesc> hints_;
    std::vector<BrowseFrameDesc> browseFrames_;
    GroupBoxer boxer_;
    BtnBrowser browser_;
    bool resizing_ = false;
    int bottomMargin_ = 0;
    UserObjects objects_;
    bool tilesLoaded_ = false;
    bool rulesLoaded_ = false;
    bool dictLoaded_ = false;
    bool meaningsLoaded_ = false;
    bool setsLoaded_ = false;
    bool shownOnce_ = false;
    QString markParams_;
    QString dialogFolder_;
    // A dictionary build is running (its callback lets events through).
    bool building_ = false;
    // A game source is being opened (a download lets events through).
    bool fetching_ = false;
    // The window was asked to close during a build or a download: the build
    // stops at its next progress call, the download at once, and the window
    // closes after it.
    bool closeRequested_ = false;
    bool closed_ = false;
};

// The program's windows, made once by the entry function (null until then).
extern TForm1* Form1;
extern TForm2* Form2;
extern TfrmOptions* frmOptions;
extern TfrmBlank* frmBlank;
extern TfrmProgress* frmProgress;
extern TfrmAnagrammer* frmAnagrammer;
extern TfrmTraining* frmTraining;
extern TfrmTrainingOpts* frmTrainingOpts;

// The program's fifteen windows, made in start-up order (the main window
// first) and wired to each other; none is shown. FreeWindows deletes them in
// the reverse order, so that the main window, owner of the loaded objects,
// goes after every window that uses them, and nulls the globals.
void CreateWindows();
void FreeWindows();
