// The main window's settings file: the binding table, the values kept by
// hand, and reading and writing the file.
// The model headers come before any Qt header: Qt's keyword macros (slots,
// signals, emit) would rewrite their identifiers.
#include "ui/Unit2.h"
#include "engine/Wgplayer.h"
#include "foundation/Paths.h"
#include "repository/Serverurls.h"
#include "rules/Rules.h"
#include "ui/Gtileset.h"
#include "ui/Settings.h"

#include <QCheckBox>
#include <QComboBox>

#include "platform/Guard.h"
#include "platform/Controls.h"
#include "platform/Placement.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "ui/Formanagrammer.h"
#include "ui/Formgamemode.h"
#include "ui/Formoptions.h"
#include "ui/Formtrainingopts.h"
#include "ui/Unit1.h"
#include "ui/Formfilter.h"
#include "ui/Formgames.h"
#include "ui/Formstatcols.h"
#include "ui/Formstats.h"

// The settings default for [Options] MarkParams is the tile set's own constant, so a missing key
// gives the tile set exactly what it would use unset.
const char* const DefaultMarkParams = GTileSet::DefaultMarkParams;

namespace {

// Each browse frame's list of recent paths is loaded and saved in this section, under the frame's
// key from browseFrames_.
const char* const PathsSection = "Paths";

// Runs one step of reading or writing; a failure is logged with its box and
// the next step goes on.
template <class F>
void Step(TForm1& form, const QString& what, F&& fn)
{
    // Every exception type is caught, so a failing step never ends the sequence it belongs to.
    try {
        fn();
    } catch (...) {
        // The logged line is the step's text followed by the exception's text; with an empty text
        // the line is the exception's text alone.
        form.LogError(what + platform::CurrentExceptionText());
    }
}

} // namespace

// LoadSettings and SaveSettings walk this table in the order built here. FormShow calls it once,
// before LoadSettings, after the other windows exist.
void TForm1::InitSettingsTable()
{
    // The raw pointer is put into a unique_ptr at once, so the table owns each property from its
    // first row on.
    auto add = [this](VclProperty* property, const char* section, const char* key, const char* def) {
        settingsTable_.push_back(VclOptDesc{std::unique_ptr<VclProperty>(property), section, key, def});
    };
    // An empty default leaves the game source box blank on a first run.
    add(new TextProperty<QComboBox>(fraGame->cmbPath), "Game", "Source", "");
    add(new CheckedProperty<platform::CheckBox>(fraGame->cbxLoad), "Game", "UseClip", "1");
    add(new TextProperty<QComboBox>(fraWordList->cmbPath), "Dicts", "WordList", "slowa.txt");
    add(new TextProperty<QComboBox>(fraMainDict->cmbPath), "Dicts", "MainDict", "main.dic");
    add(new TextProperty<QComboBox>(fraSetsDict->cmbPath), "Dicts", "SetDict", "7set.dic");
    add(new TextProperty<QComboBox>(fraMeanDict->cmbPath), "Dicts", "MeanDict", "mean.dic");
    add(new CheckedProperty<platform::CheckBox>(fraSetsDict->cbxLoad), "Dicts", "LoadSet", "0");
    add(new CheckedProperty<platform::CheckBox>(fraMeanDict->cbxLoad), "Dicts", "LoadMean", "0");
    add(new TextProperty<QComboBox>(fraTiles->cmbPath), "Other", "Tiles", "tiles.bmp");
    add(new TextProperty<QComboBox>(fraRules->cmbPath), "Other", "Rules", "rules.txt");

    // frmOptions is dereferenced without a check; CreateWindows makes it before the main window is
    // created.
    TfrmOptions& o = *frmOptions;
    add(new CheckedProperty<platform::CheckBox>(o.cbxShowHints), "Options", "ShowHints", "1");
    add(new CheckedProperty<platform::CheckBox>(o.cbxBlockRatio), "Options", "FixedRatio", "1");
    add(new CheckedProperty<platform::CheckBox>(o.cbxShowCoords), "Options", "ShowCoords", "0");
    add(new CheckedProperty<platform::CheckBox>(o.cbxShowEnd), "Options", "ShowEnd", "0");
    add(new CheckedProperty<platform::CheckBox>(o.cbxSmoothScaling), "Options", "SmoothScaling", "1");
    add(new ItemIndexProperty<platform::RadioGroup>(o.rgrDisplayMode), "Options", "DisplayMode", "0");
    add(new CheckedProperty<platform::CheckBox>(o.cbxSaveBoardDim), "Options", "SaveBoardDim", "1");
    add(new CheckedProperty<platform::CheckBox>(o.cbxAutoLoadDict), "Options", "AutoLoadDict", "1");
    add(new ValueProperty<platform::SpinEdit>(o.cseTreeLevelCount), "Options", "TreeLevelCount", "5");
    add(new ValueProperty<platform::SpinEdit>(o.cseTreeNodeSize), "Options", "TreeNodeSize", "0");
    add(new ValueProperty<platform::SpinEdit>(o.cseEngineMoves), "Options", "EngineMoves", "1000");
    add(new ValueProperty<platform::SpinEdit>(o.cseShownMoves), "Options", "ShownMoves", "200");
    add(new ValueProperty<platform::SpinEdit>(o.cseSampleCount), "Options", "SampleCount", "300");

    // Left is set before Top; each keeps the other coordinate of the current frame position, so
    // the window ends at the stored x and y. Width is set before Height, and the height keeps the
    // width just set.
    add(new LeftProperty<TForm1>(this), "Visual", "Form1Left", "100");
    add(new TopProperty<TForm1>(this), "Visual", "Form1Top", "100");
    add(new WidthProperty<TForm1>(this), "Visual", "Form1Width", "500");
    add(new HeightProperty<TForm1>(this), "Visual", "Form1Height", "600");
    add(new LeftProperty<TForm2>(Form2), "Visual", "Form2Left", "100");
    add(new TopProperty<TForm2>(Form2), "Visual", "Form2Top", "100");
    add(new WidthProperty<TForm2>(Form2), "Visual", "Form2Width", "900");
    add(new HeightProperty<TForm2>(Form2), "Visual", "Form2Height", "600");
    // These widths go through propertyaccess::SetWidth: a pane of a horizontal splitter is sized
    // through the splitter's sizes, and any other widget is resized directly.
    add(new WidthProperty<QWidget>(Form2->Panel6), "Visual", "Panel6Width", "600");
    add(new WidthProperty<QWidget>(Form2->Panel3), "Visual", "Panel3Width", "200");
    // The colour is stored as the int that ColorProperty reads from and writes to the panel.
    add(new ColorProperty<platform::ColorPanel>(o.pnlBgColor), "Graphics", "BackgColor", "16777215");

    // Without the games browser these rows are not added. SaveSettings first loads the file, so
    // their keys keep what the file already held.
    if (frmGames != nullptr) {
        TfrmGames& g = *frmGames;
        add(new CheckedProperty<QCheckBox>(g.cbxAutoAnalysis), "Games", "AutoAnalysis", "1");
        add(new CheckedProperty<QCheckBox>(g.cbxRedoAnalysis), "Games", "RedoAnalysis", "0");
        add(new CheckedProperty<QCheckBox>(g.cbxNoEngine), "Games", "NoEngine", "1");
        add(new TextProperty<QComboBox>(g.cmbGroupName), "Games", "GroupName", "");
    }
}

// The browser's windows that keep settings of their own: the filter's
// [Filter] section, the statistics columns and their widths in [Games].
void TForm1::LoadBrowserSettings(const platform::Settings& file)
{
    // The filter reads its own section from the same settings object; its failure is logged, and
    // the column settings are still read.
    if (frmFilter != nullptr)
        Step(*this, QStringLiteral("Błędne ustawienia filtra: "), [&] { frmFilter->LoadSettings(file); });
    if (frmStatCols != nullptr)
        frmStatCols->LoadSettings(file.ReadString(QStringLiteral("Games"), QStringLiteral("StatCols"), QString()));
    if (frmStats != nullptr)
        frmStats->SetColumnWidths(file.ReadString(QStringLiteral("Games"), QStringLiteral("ColWidths"), QString()));
}

void TForm1::SaveBrowserSettings(platform::Settings& file)
{
    if (frmFilter != nullptr)
        frmFilter->SaveSettings(file);
    if (frmStatCols != nullptr)
        file.WriteString(QStringLiteral("Games"), QStringLiteral("StatCols"), frmStatCols->SaveSettings());
    if (frmStats != nullptr)
        file.WriteString(QStringLiteral("Games"), QStringLiteral("ColWidths"), frmStats->GetColumnWidths());
}

// Each row is read with its default, so a key missing from the file gives the row's default text.
void TForm1::LoadSettings()
{
    platform::Settings file;
    // A file that cannot be read is logged, and reading goes on from the settings object as it
    // stands.
    Step(*this, QStringLiteral("Nie można wczytać ustawień: "),
         [&] { file.Load(platform::PathFromQString(SettingsPath())); });

    for (const VclOptDesc& desc : settingsTable_) {
        const QString section = QString::fromUtf8(desc.section);
        const QString key = QString::fromUtf8(desc.key);
        const QString def = QString::fromUtf8(desc.def);
        const QString text = file.ReadString(section, key, def);
        try {
            desc.prop->SetString(text);
        } catch (...) {
            // One bad value takes its default; the others are read on.
            LogError(QStringLiteral("Błędne ustawienie [%1] %2=%3: %4; przyjęto \"%5\"")
                         .arg(section, key, text, platform::CurrentExceptionText(), def),
                     false);
            // A default that fails too is logged with the exception text only; the control keeps
            // what the failed attempts left in it.
            Step(*this, QString(), [&] { desc.prop->SetString(def); });
        }
    }
    // Stored geometry may be damaged or come from a larger screen: both
    // windows are brought wholly onto this one, and that is what the next
    // save writes.
    platform::KeepOnScreen(this);
    // Form2 is checked because FreeWindows may already have cleared it.
    if (Form2 != nullptr)
        platform::KeepOnScreen(Form2);
    // hints_ is filled by InitHints, which FormShow runs just before this load.
    for (const HintDesc& desc : hints_)
        SetHint(desc.control, QString::fromUtf8(desc.hint));
    // Each frame reads its recent paths from [Paths] under its own key; one frame's failure does
    // not stop the others.
    for (const BrowseFrameDesc& desc : browseFrames_)
        Step(*this, QString(), [&] { desc.frame->LoadMRU(file, PathsSection, desc.key); });
    // markParams_ is given to the tile set by LoadTiles, converted to CP1250, after each tiles
    // load.
    markParams_ = file.ReadString(QStringLiteral("Options"), QStringLiteral("MarkParams"),
                                  QString::fromUtf8(DefaultMarkParams));
    // Game mode settings are read inside Step, so a failure is logged with its prefix and the load
    // goes on.
    if (frmGameMode != nullptr)
        Step(*this, QStringLiteral("Nie można wczytać ustawień gry: "), [&] { frmGameMode->LoadSettings(file); });
    // LoadSimSettings is not wrapped in Step; it takes each AI count from the file or keeps the
    // current one.
    LoadSimSettings(file);
    // [Training] and [Anagrams]: the word games' own tables.
    if (frmTrainingOpts != nullptr)
        Step(*this, QString(), [&] { frmTrainingOpts->LoadOptions(file); });
    if (frmAnagrammer != nullptr)
        Step(*this, QString(), [&] { frmAnagrammer->LoadOptions(file); });
    LoadBrowserSettings(file);
    // The defaults are CP1250 constants turned into text, and the values read go back to CP1250.
    // If building ServerURLs throws, the assignment never runs and gServerURLs keeps its earlier
    // value.
    Step(*this, QStringLiteral("Nieprawidłowy adres serwera: "), [&] {
        const QString pid = file.ReadString(QStringLiteral("Options"), QStringLiteral("PidMarker"),
                                            platform::FromCp1250(ServerURLs::DefaultPidMarker()));
        const QString txt = file.ReadString(QStringLiteral("Options"), QStringLiteral("TxtPattern"),
                                            platform::FromCp1250(ServerURLs::DefaultTxtPattern()));
        gServerURLs = ServerURLs(platform::ToCp1250(pid), platform::ToCp1250(txt), ServerURLs::DefaultPagePattern());
    });
}

// The existing file is loaded first, so keys not written below keep their values in the file.
void TForm1::SaveSettings()
{
    platform::Settings file;
    // The flag is cleared before Load and set again only after it returns. If Load throws, the
    // last line of the step never runs and readable stays false.
    bool readable = true;
    Step(*this, QStringLiteral("Nie można wczytać ustawień: "), [&] {
        readable = false;
        file.Load(platform::PathFromQString(SettingsPath()));
        readable = true;
    });

    // Each row is written in its own Step, so a property whose GetString throws does not stop the
    // rows after it.
    for (const VclOptDesc& desc : settingsTable_)
        Step(*this, QString(), [&] {
            file.WriteString(QString::fromUtf8(desc.section), QString::fromUtf8(desc.key),
                             desc.prop->GetString());
        });
    for (const BrowseFrameDesc& desc : browseFrames_)
        Step(*this, QString(), [&] { desc.frame->SaveMRU(file, PathsSection, desc.key); });

    // The rules file: written only where none exists, and only from rules
    // that were loaded.
    Step(*this, QStringLiteral("Nie można zapisać reguł: "), [&] {
        // The path is the text shown in the rules box; an empty one skips the rules file.
        const QString shown = fraRules->Path();
        if (shown.isEmpty())
            return;
        const std::string path = ResolvePath(shown);
        // An existing file is never overwritten. A rack size of 0 is taken as no rules loaded, so
        // nothing is written.
        if (io::FileExists(path) || objects_.GetRules()->RackSize == 0)
            return;
        // ResolvePath has already made the path absolute against the program folder.
        objects_.GetRules()->SaveFile(mn::mstring(path.c_str()));
    });

    // markParams_ is written back as held, so a value read from the file survives the save.
    file.WriteString(QStringLiteral("Options"), QStringLiteral("MarkParams"), markParams_);
    if (frmGameMode != nullptr)
        Step(*this, QString(), [&] { frmGameMode->SaveSettings(file); });
    SaveSimSettings(file);
    if (frmTrainingOpts != nullptr)
        Step(*this, QString(), [&] { frmTrainingOpts->SaveOptions(file); });
    if (frmAnagrammer != nullptr)
        Step(*this, QString(), [&] { frmAnagrammer->SaveOptions(file); });
    // SaveBrowserSettings writes the filter's own section and, in [Games], the statistics columns
    // and their widths.
    SaveBrowserSettings(file);

    // A file that could not be read is not overwritten: what it holds stays.
    if (!readable)
        return;
    // The settings object now holds everything read at the start plus every value written above,
    // and the whole of it is saved.
    Step(*this, QStringLiteral("Nie można zapisać ustawień: "),
         [&] { file.Save(platform::PathFromQString(SettingsPath())); });
}

// Each count falls back to its current value in the program-wide AI settings, so a missing key
// leaves that count unchanged.
void TForm1::LoadSimSettings(platform::Settings& settings)
{
    // Program() gives a reference, and the reads below change the shared settings object itself.
    wg::AISettings& ai = wg::AISettings::Program();
    const QString section = QStringLiteral("AI");
    ai.SimRsltCount = settings.ReadInteger(section, QStringLiteral("SimRsltCount"), ai.SimRsltCount);
    ai.SimExchCount = settings.ReadInteger(section, QStringLiteral("SimExchCount"), ai.SimExchCount);
    ai.SimIterCount = settings.ReadInteger(section, QStringLiteral("SimIterCount"), ai.SimIterCount);
    ai.SimMoveCount = settings.ReadInteger(section, QStringLiteral("SimMoveCount"), ai.SimMoveCount);
}

// The same four keys of [AI] that LoadSimSettings reads.
void TForm1::SaveSimSettings(platform::Settings& settings)
{
    const wg::AISettings& ai = wg::AISettings::Program();
    const QString section = QStringLiteral("AI");
    settings.WriteInteger(section, QStringLiteral("SimRsltCount"), ai.SimRsltCount);
    settings.WriteInteger(section, QStringLiteral("SimExchCount"), ai.SimExchCount);
    settings.WriteInteger(section, QStringLiteral("SimIterCount"), ai.SimIterCount);
    settings.WriteInteger(section, QStringLiteral("SimMoveCount"), ai.SimMoveCount);
}
