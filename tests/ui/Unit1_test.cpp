// The main window driven as the user drives it: loading, building, the
// message list, the settings file, the group boxes, Enter and the clipboard.
// The model headers come before Qt's keyword macros.
#include "ui/AnalysisFixture.h"
#include "ui/Bitmap.h"
#include "repository/Serverurls.h"
#include "ui/Unit2.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <functional>

#include "foundation/Socket.h"
#include "platform/Controls.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "ui/Formanagrammer.h"
#include "ui/Formblank.h"
#include "ui/Formfilter.h"
#include "ui/Formgame.h"
#include "ui/Formgamemode.h"
#include "ui/Formgames.h"
#include "ui/Formoptions.h"
#include "ui/Formprogress.h"
#include "ui/Formreport.h"
#include "ui/Formstatcols.h"
#include "ui/Formstats.h"
#include "ui/Formtraining.h"
#include "ui/Formtrainingopts.h"
#include "ui/Liveness.h"
#include "ui/RoundTrips.h"
#include "ui/PrintQString.h"
#include "ui/UiTest.h"
#include "tests/repository/GameServer.h"

namespace {

namespace fs = std::filesystem;
using analysistest::M;

// The tiles image the build draws for the Scrabble board, or else one of
// 30 columns of 20-pixel pictures in five rows.
void WriteTiles(const std::string& path)
{
    // The tests run in the build's tests folder or in a folder of it.
    for (const char* built : {"../app/tiles_scrabble.bmp", "../../app/tiles_scrabble.bmp"})
        if (fs::exists(built)) {
            fs::copy_file(built, path);
            return;
        }
    bmp::Bitmap image(100, 600);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 600; ++x)
            image.Pixel(x, y) = bmp::RGB(unsigned(200 + y / 20 * 10), unsigned(180 + x % 20), 150);
    image.SaveToFile(M(path));
}

// The program folder of one test: rules.txt, main.dic, 7set.dic, tiles.bmp
// and slowa.txt, as scripts/run prepares it, and the settings file
// lexoran.ini beside them.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        workingDir = QDir::currentPath();
        const auto& files = analysistest::SharedFiles();
        fs::copy_file(files.rules, dir.File("rules.txt"));
        fs::copy_file(files.main, dir.File("main.dic"));
        fs::copy_file(files.sets, dir.File("7set.dic"));
        fs::copy_file(files.dir.File("words.txt"), dir.File("slowa.txt"));
        WriteTiles(dir.File("tiles.bmp"));
        TForm1::SetProgramLocation(QString::fromStdString(dir.path().string()), QStringLiteral("lexoran"));
        QGuiApplication::clipboard()->clear();
    }

    void TearDown() override
    {
        Close();
        TForm1::SetProgramLocation(QString(), QString());
        QDir::setCurrent(workingDir);
    }

    // "Załaduj" makes the program folder current: pictures go to the test's folder.
    void SavePicture(QWidget& window, const std::string& name)
    {
        const QString current = QDir::currentPath();
        QDir::setCurrent(workingDir);
        uitest::SavePng(window.grab().toImage(), name);
        QDir::setCurrent(current);
    }

    // The windows of the program, as start-up makes them, and the first show.
    TForm1& Open()
    {
        Close();
        Form1 = new TForm1;
        Form2 = new TForm2;
        frmOptions = new TfrmOptions;
        frmBlank = new TfrmBlank;
        frmProgress = new TfrmProgress;
        Form2->SetOptions(frmOptions);
        Form1->show();
        return *Form1;
    }

    // Closes the main window (writing the settings) and frees the windows.
    void Close()
    {
        if (Form1 != nullptr)
            Form1->close();
        // As the entry function does: the main window, owner of the loaded
        // objects, goes last.
        delete frmProgress;
        frmProgress = nullptr;
        delete frmBlank;
        frmBlank = nullptr;
        delete frmOptions;
        frmOptions = nullptr;
        delete Form2;
        Form2 = nullptr;
        delete Form1;
    }

    // The main window with the record 7 of the local game server as the
    // game source of "Analiza"; the server keeps that record back.
    TForm1& OpenOnAStalledRecord(lxtest::GameServer& server)
    {
        TForm1& form = Open();
        server.Install();  // in place of the address of the settings, read at the first show
        server.Stall(7);
        form.fraGame->cbxLoad->setChecked(false);
        form.fraGame->SetPath(QStringLiteral("7"));
        return form;
    }

    static QStringList Log() { return Form1->txtLog->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

    std::string SettingsText() const { return dir.Read("lexoran.ini"); }

    ScratchDir dir;
    QString workingDir;
    QStringList boxes;
    platform::ScopedResponder responder{[this](const platform::MessageRequest& request) {
        boxes << request.text;
        return request.buttons.empty() ? platform::Answer::Ok : request.buttons.front();
    }};
};

// The log with the times blanked, for comparing with expected lines.
QStringList Untimed(const QStringList& lines)
{
    QStringList out;
    for (QString line : lines) {
        line.replace(QRegularExpression(QStringLiteral("= \\d+ ms$")), QStringLiteral("= N ms"));
        out << line;
    }
    return out;
}

TEST_F(MainWindowTest, AFullLoadLogsEveryStepInOrder)
{
    TForm1& form = Open();
    form.fraSetsDict->cbxLoad->setChecked(true);
    QTest::mouseClick(form.btnLoadAll, Qt::LeftButton);
    EXPECT_EQ(Untimed(Log()), QStringList({"Wczytano reguły", "Wczytano grafikę", "Wczytano słownik", "Czas = N ms",
                                           "Wczytano składy", "Czas = N ms", "Wszytano pliki - OK",
                                           "Całkowity czas = N ms"}));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_GT(form.Objects()->GetRules()->RackSize, 0);
    EXPECT_TRUE(form.Objects()->HasSets());
    EXPECT_EQ(QDir::currentPath(), QString::fromStdString(dir.path().string()));
    SavePicture(form, "main_window_after_load");
}

TEST_F(MainWindowTest, AMissingMainDictionaryStillEndsTheSequence)
{
    fs::remove(dir.File("main.dic"));
    TForm1& form = Open();
    QTest::mouseClick(form.btnLoadAll, Qt::LeftButton);
    EXPECT_EQ(Untimed(Log()),
              QStringList({"Wczytano reguły", "Wczytano grafikę",
                           "*** Nie można wczytać słownika: Plik nie istnieje: main.dic ***", "Wszytano pliki - OK",
                           "Całkowity czas = N ms"}));
    EXPECT_EQ(boxes, QStringList({"Nie można wczytać słownika: Plik nie istnieje: main.dic"}));
}

TEST_F(MainWindowTest, AMissingRulesFileEndsTheSequenceAtOnce)
{
    fs::remove(dir.File("rules.txt"));
    TForm1& form = Open();
    QTest::mouseClick(form.btnLoadAll, Qt::LeftButton);
    EXPECT_EQ(Log(), QStringList({"*** Nie można wczytać reguł: Plik nie istnieje: rules.txt ***"}));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(form.Objects()->GetRules()->RackSize, 0);
}

TEST_F(MainWindowTest, TheMessageListKeepsTheLastHundredLines)
{
    TForm1& form = Open();
    for (int i = 1; i <= 101; ++i)
        form.LogInfo(QString::number(i));
    QStringList lines = Log();
    ASSERT_EQ(lines.size(), 100);
    EXPECT_EQ(lines.front(), QStringLiteral("2"));
    EXPECT_EQ(lines.back(), QStringLiteral("101"));

    form.LogError(QStringLiteral("zły plik"));
    lines = Log();
    ASSERT_EQ(lines.size(), 100);
    EXPECT_EQ(lines.front(), QStringLiteral("3"));
    EXPECT_EQ(lines.back(), QStringLiteral("*** zły plik ***"));
    EXPECT_EQ(boxes, QStringList({"zły plik"}));
}

TEST_F(MainWindowTest, WithNoSettingsFileEverythingTakesItsDefault)
{
    TForm1& form = Open();
    EXPECT_EQ(form.fraGame->Path(), QString());
    EXPECT_EQ(form.fraWordList->Path(), QStringLiteral("slowa.txt"));
    EXPECT_EQ(form.fraMainDict->Path(), QStringLiteral("main.dic"));
    EXPECT_EQ(form.fraSetsDict->Path(), QStringLiteral("7set.dic"));
    EXPECT_EQ(form.fraMeanDict->Path(), QStringLiteral("mean.dic"));
    EXPECT_EQ(form.fraTiles->Path(), QStringLiteral("tiles.bmp"));
    EXPECT_EQ(form.fraRules->Path(), QStringLiteral("rules.txt"));
    EXPECT_TRUE(form.fraGame->cbxLoad->isChecked());
    EXPECT_FALSE(form.fraSetsDict->cbxLoad->isChecked());
    EXPECT_FALSE(form.fraMeanDict->cbxLoad->isChecked());
    EXPECT_EQ(form.pos(), QPoint(100, 100));
    EXPECT_EQ(form.height(), 600);
    EXPECT_EQ(form.width(), std::max(500, form.minimumWidth()));
    EXPECT_EQ(form.MarkParams(), QStringLiteral("1,1,4,0,0,255,0,255,0,255"));
    EXPECT_TRUE(boxes.isEmpty());
    // Closing with nothing loaded writes the settings but no rules file.
    fs::remove(dir.File("rules.txt"));
    Close();
    EXPECT_FALSE(fs::exists(dir.File("rules.txt")));
    EXPECT_NE(SettingsText().find("Form1Height=600"), std::string::npos);
}

// A value other than the one the row holds, in the row's own terms.
QString OtherValue(const VclOptDesc& desc, const QString& current)
{
    bool number = false;
    const int value = current.toInt(&number);
    if (!number)
        return current + QStringLiteral("_x");
    if (QByteArray(desc.def) == "0" || QByteArray(desc.def) == "1")
        if (value == 0 || value == 1)
            return QString::number(1 - value);
    return QString::number(value + 37);
}

TEST_F(MainWindowTest, EveryBindingSurvivesARestart)
{
    // The analysis window narrower than the screen: moved and grown by the
    // values below, both windows still fit on it.
    dir.Write("lexoran.ini", "[Visual]\r\nForm2Width=600\r\n");
    TForm1& first = Open();
    QStringList written;
    for (const VclOptDesc& desc : first.SettingsTable()) {
        const QString value = OtherValue(desc, desc.prop->GetString());
        desc.prop->SetString(value);
        written << desc.prop->GetString();
        EXPECT_EQ(written.back(), value) << desc.section << " " << desc.key;
    }
    Close();

    TForm1& second = Open();
    ASSERT_EQ(second.SettingsTable().size(), size_t(written.size()));
    for (size_t i = 0; i < second.SettingsTable().size(); ++i) {
        const VclOptDesc& desc = second.SettingsTable()[i];
        EXPECT_EQ(desc.prop->GetString(), written[int(i)]) << desc.section << " " << desc.key;
    }
}

TEST_F(MainWindowTest, RecentPathsComeBackFirstAndWinOverTheBinding)
{
    TForm1& first = Open();
    first.fraMainDict->SetPath(QStringLiteral("old.dic"));
    first.fraMainDict->CommitMRU();
    first.fraMainDict->SetPath(QStringLiteral("new.dic"));
    first.fraMainDict->CommitMRU();
    Close();
    std::string text = SettingsText();
    const std::string binding = "MainDict=new.dic";
    ASSERT_NE(text.find(binding), std::string::npos);
    text.replace(text.find(binding), binding.size(), "MainDict=binding.dic");
    dir.Write("lexoran.ini", text);

    TForm1& second = Open();
    EXPECT_EQ(second.fraMainDict->Path(), QStringLiteral("new.dic"));
    EXPECT_EQ(second.fraMainDict->cmbPath->count(), 2);
}

TEST_F(MainWindowTest, HandAddedKeysAndServerAddressesSurviveAWrite)
{
    dir.Write("lexoran.ini", "; written by hand\r\n[Own]\r\nMine=keep me\r\n[Options]\r\n"
                             "PidMarker=/gra/\r\nTxtPattern=http://127.0.0.1:8080/gra/_PID_.txt?gid=xy\r\n");
    Open();
    EXPECT_EQ(std::string(gServerURLs.PidMarker.c_str()), "/gra/");
    EXPECT_EQ(std::string(gServerURLs.gid.c_str()), "xy");
    Close();
    const std::string text = SettingsText();
    EXPECT_NE(text.find("; written by hand"), std::string::npos);
    EXPECT_NE(text.find("Mine=keep me"), std::string::npos);
    EXPECT_NE(text.find("PidMarker=/gra/"), std::string::npos);
    EXPECT_NE(text.find("TxtPattern=http://127.0.0.1:8080/gra/_PID_.txt?gid=xy"), std::string::npos);
    gServerURLs = ServerURLs();
}

// A value with blanks at its ends comes back as it was typed.
TEST_F(MainWindowTest, PathsWithBlanksAtTheirEndsSurviveARestart)
{
    TForm1& first = Open();
    first.fraWordList->SetPath(QStringLiteral("  moje słowa.txt "));
    first.fraTiles->SetPath(QStringLiteral("\"płytki\".bmp"));
    Close();
    EXPECT_NE(SettingsText().find("WordList=\"  moje s\xC5\x82owa.txt \"\r\n"), std::string::npos);
    TForm1& second = Open();
    EXPECT_EQ(second.fraWordList->Path(), QStringLiteral("  moje słowa.txt "));
    EXPECT_EQ(second.fraTiles->Path(), QStringLiteral("\"płytki\".bmp"));
}

// The settings file of the program's Windows days is code page 1250.
TEST_F(MainWindowTest, ACodePage1250SettingsFileKeepsItsPolishLetters)
{
    dir.Write("lexoran.ini", "[Dicts]\r\nWordList=s\xB3owa \xBF\xF3\xB3te.txt\r\n[Own]\r\nMine=\x8C\xE6\r\n");
    TForm1& form = Open();
    EXPECT_EQ(form.fraWordList->Path(), QStringLiteral("słowa żółte.txt"));
    Close();
    const std::string text = SettingsText();
    EXPECT_NE(text.find("WordList=s\xC5\x82owa \xC5\xBC\xC3\xB3\xC5\x82te.txt\r\n"), std::string::npos);
    EXPECT_NE(text.find("Mine=\xC5\x9A\xC4\x87\r\n"), std::string::npos);
    TForm1& again = Open();
    EXPECT_EQ(again.fraWordList->Path(), QStringLiteral("słowa żółte.txt"));
}

TEST_F(MainWindowTest, OneBadValueTakesItsDefaultAndTheRestIsRead)
{
    dir.Write("lexoran.ini", "[Dicts]\r\nLoadSet=maybe\r\nLoadMean=1\r\nMainDict=other.dic\r\n"
                             "[Visual]\r\nForm1Left=abc\r\nForm1Top=140\r\nForm1Height=650\r\n"
                             "[Paths]\r\nRules1=mine.txt\r\n");
    TForm1& form = Open();
    EXPECT_FALSE(form.fraSetsDict->cbxLoad->isChecked());
    EXPECT_TRUE(form.fraMeanDict->cbxLoad->isChecked());
    EXPECT_EQ(form.fraMainDict->Path(), QStringLiteral("other.dic"));
    EXPECT_EQ(form.pos(), QPoint(100, 140));
    EXPECT_EQ(form.height(), 650);
    EXPECT_EQ(form.fraRules->Path(), QStringLiteral("mine.txt"));
    // Hints are set: the first-show set-up went on past the bad values.
    EXPECT_FALSE(form.btnLoadAll->toolTip().isEmpty());
    const QStringList log = Log();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains(QStringLiteral("LoadSet=maybe")));
    EXPECT_TRUE(log[1].contains(QStringLiteral("Form1Left=abc")));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(MainWindowTest, TheLoadedRulesAreWrittenAtCloseOnlyWhereNoFileIs)
{
    TForm1& form = Open();
    QTest::mouseClick(form.btnLoadAll, Qt::LeftButton);
    form.fraRules->SetPath(QStringLiteral("copy.txt"));
    QDir::setCurrent(workingDir);
    Close();
    // Relative to the program folder, whatever the current directory.
    ASSERT_TRUE(fs::exists(dir.File("copy.txt")));
    wg::Rules copy;
    copy.LoadFile(M(dir.File("copy.txt")), nullptr);
    EXPECT_EQ(copy.RackSize, 7);

    const auto before = fs::last_write_time(dir.File("rules.txt"));
    const std::string bytes = dir.Read("rules.txt");
    TForm1& again = Open();
    QTest::mouseClick(again.btnLoadAll, Qt::LeftButton);
    again.fraRules->SetPath(QStringLiteral("rules.txt"));
    Close();
    EXPECT_EQ(dir.Read("rules.txt"), bytes);
    EXPECT_EQ(fs::last_write_time(dir.File("rules.txt")), before);
}

TEST_F(MainWindowTest, ARulesFileThatCannotBeWrittenLeavesTheSettingsWritten)
{
    TForm1& form = Open();
    QTest::mouseClick(form.btnLoadAll, Qt::LeftButton);
    form.fraRules->SetPath(QStringLiteral("no/such/folder/rules.txt"));
    form.fraMainDict->SetPath(QStringLiteral("kept.dic"));
    Close();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Nie można zapisać reguł: ")));
    const std::string text = SettingsText();
    EXPECT_NE(text.find("MainDict=kept.dic"), std::string::npos);
    EXPECT_NE(text.find("Rules=no/such/folder/rules.txt"), std::string::npos);
}

TEST_F(MainWindowTest, CollapsingAGroupBoxMovesWhatLiesBelowAndTheWindowFollows)
{
    TForm1& form = Open();
    const int height = form.height();
    const int box2 = form.GroupBox2->height();
    const QPoint box3 = form.GroupBox3->pos();
    const QPoint start = form.btnStart->pos();
    const QRect log = form.GroupBox4->geometry();
    // A click on the caption.
    QTest::mouseClick(form.GroupBox2, Qt::LeftButton, {}, QPoint(60, 5));
    const int change = GroupBoxer::CollapsedHeight - box2;
    EXPECT_EQ(form.GroupBox2->height(), GroupBoxer::CollapsedHeight);
    EXPECT_EQ(form.GroupBox3->pos(), box3 + QPoint(0, change));
    EXPECT_EQ(form.btnStart->pos(), start + QPoint(0, change));
    EXPECT_EQ(form.GroupBox4->geometry(), log.translated(0, change));
    EXPECT_EQ(form.height(), height + change);
    EXPECT_FALSE(form.GroupBox2->toolTip().isEmpty());
    SavePicture(form, "main_window_collapsed");

    QTest::mouseClick(form.GroupBox2, Qt::LeftButton, {}, QPoint(60, 5));
    EXPECT_EQ(form.height(), height);
    EXPECT_EQ(form.GroupBox3->pos(), box3);
    EXPECT_EQ(form.GroupBox4->geometry(), log);

    // A resize gives the message group the height that remains.
    form.resize(form.width(), height + 50);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.GroupBox4->height(), log.height() + 50);
    EXPECT_FALSE(form.Boxer().State(form.Boxer().IndexOf(form.GroupBox4)).collapsed);
}

TEST_F(MainWindowTest, EnterInThePathBoxStartsTheAnalysisWithoutAddingAnItem)
{
    fs::remove(dir.File("rules.txt"));
    TForm1& form = Open();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.fraGame->cmbPath->setFocus();
    form.fraGame->cmbPath->lineEdit()->clear();
    QTest::keyClicks(form.fraGame->cmbPath->lineEdit(), QStringLiteral("12345"));
    QTest::keyClick(form.fraGame->cmbPath->lineEdit(), Qt::Key_Return);
    // "Analiza" ran: it tried to load the rules first.
    EXPECT_EQ(Log(), QStringList({"*** Nie można wczytać reguł: Plik nie istnieje: rules.txt ***"}));
    // The only item is the recently used entry "Analiza" put there.
    EXPECT_EQ(form.fraGame->cmbPath->count(), 1);
    EXPECT_EQ(form.fraGame->Path(), QStringLiteral("12345"));
}

TEST_F(MainWindowTest, BecomingTheActiveApplicationTakesTheClipboardsFirstLine)
{
    TForm1& form = Open();
    QGuiApplication::clipboard()->setText(QStringLiteral("  4321 \r\nsecond line\n"));
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(form.fraGame->Path(), QStringLiteral("4321"));
    EXPECT_TRUE(Log().isEmpty());

    form.fraGame->cbxLoad->setChecked(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("other"));
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(form.fraGame->Path(), QStringLiteral("4321"));
    // Ticking the box applies the rule at once.
    form.fraGame->cbxLoad->setChecked(true);
    EXPECT_EQ(form.fraGame->Path(), QStringLiteral("other"));
}

TEST_F(MainWindowTest, TheBrowseButtonOffersItsFilterAndTakesTheFullPath)
{
    TForm1& form = Open();
    QString offered;
    form.OpenDialog1 = [&](const QString& filter, const QString&) {
        offered = filter;
        return QString::fromStdString(dir.File("tiles.bmp"));
    };
    QTest::mouseClick(form.fraTiles->btnBrowse, Qt::LeftButton);
    EXPECT_EQ(offered, FileDialogFilter(BitmapFilter));
    EXPECT_EQ(form.fraTiles->Path(), QString::fromStdString(dir.File("tiles.bmp")));

    form.OpenDialog1 = [](const QString&, const QString&) { return QString(); };
    QTest::mouseClick(form.fraTiles->btnBrowse, Qt::LeftButton);
    EXPECT_EQ(form.fraTiles->Path(), QString::fromStdString(dir.File("tiles.bmp")));
}

TEST_F(MainWindowTest, BuildingTheDictionariesLogsEachResult)
{
    fs::remove(dir.File("main.dic"));
    fs::remove(dir.File("7set.dic"));
    TForm1& form = Open();
    form.fraSetsDict->cbxLoad->setChecked(true);
    QTest::mouseClick(form.btnCreate, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].endsWith(QStringLiteral(" oraz słownik składów. Kontynuować?")));
    const QStringList log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Wczytano reguły")));
    EXPECT_TRUE(log.contains(QStringLiteral("Utworzono podst. słownik")));
    EXPECT_TRUE(log.contains(QStringLiteral("Utworzono słownik składów")));
    EXPECT_TRUE(fs::exists(dir.File("main.dic")));
    EXPECT_TRUE(fs::exists(dir.File("7set.dic")));
    EXPECT_TRUE(form.isEnabled());
    EXPECT_FALSE(frmProgress->isVisible());
    // The build loads nothing: the next "Załaduj" does.
    QTest::mouseClick(form.btnLoadAll, Qt::LeftButton);
    EXPECT_TRUE(Log().contains(QStringLiteral("Wszytano pliki - OK")));
    EXPECT_EQ(boxes.size(), 1);
}

// While the dictionaries are built the pointer shows the wait cursor over
// the main window; the arrow comes back however the build ends.
TEST_F(MainWindowTest, BuildingShowsTheWaitCursorAndGivesTheArrowBack)
{
    struct Case {
        const char* name;
        const char* mainDict;
        const char* lastLine;
    };
    const Case cases[] = {
        {"built", "main.dic", "Czas = N ms"},
        {"failed", "no/such/folder/main.dic", "*** Nie można utworzyć podst. słownika: "},
    };
    for (const Case& c : cases) {
        TForm1& form = Open();
        form.fraMainDict->SetPath(QString::fromUtf8(c.mainDict));
        // The build lets events through before it starts and at every
        // step: the second timer fires during the build.
        std::vector<Qt::CursorShape> during;
        QTimer::singleShot(0, &form, [&] {
            QTimer::singleShot(0, &form, [&] { during.push_back(form.cursor().shape()); });
        });
        QTest::mouseClick(form.btnCreate, Qt::LeftButton);
        EXPECT_EQ(during, std::vector<Qt::CursorShape>{Qt::WaitCursor}) << c.name;
        EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor) << c.name;
        EXPECT_TRUE(form.isEnabled()) << c.name;
        ASSERT_FALSE(Log().isEmpty()) << c.name;
        EXPECT_TRUE(Untimed(Log()).back().startsWith(QString::fromUtf8(c.lastLine))) << c.name;
        Close();
    }
}

TEST_F(MainWindowTest, AnsweringNoBuildsNothing)
{
    fs::remove(dir.File("main.dic"));
    TForm1& form = Open();
    platform::ScopedResponder no([](const platform::MessageRequest&) { return platform::Answer::No; });
    QTest::mouseClick(form.btnCreate, Qt::LeftButton);
    const QStringList log = Log();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log.back(), QStringLiteral("Anulowano tworzenie słowników."));
    EXPECT_FALSE(fs::exists(dir.File("main.dic")));
}

TEST_F(MainWindowTest, ClosingDuringABuildStopsItAndEndsTheProgram)
{
    const std::string old = dir.Read("main.dic");
    TForm1& form = Open();
    QSignalSpy closed(&form, &TForm1::closed);
    // The close request arrives while the builder reports its first step.
    QTimer::singleShot(0, &form, [&] { form.close(); });
    QTest::mouseClick(form.btnCreate, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(frmProgress->isVisible());
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(dir.Read("main.dic"), old);
    EXPECT_NE(SettingsText().find("[Dicts]"), std::string::npos);
}

TEST_F(MainWindowTest, AnalizaLoadsWhatIsMissingAndAnalysesTheGame)
{
    TForm1& form = Open();
    form.fraGame->cbxLoad->setChecked(false);
    form.fraGame->SetPath(QString::fromStdString(analysistest::SharedFiles().record));
    QTest::mouseClick(form.btnStart, Qt::LeftButton);
    EXPECT_EQ(Untimed(Log()), QStringList({"Wczytano reguły", "Wczytano grafikę", "Wczytano słownik", "Czas = N ms"}));
    ASSERT_TRUE(Form2->isVisible());
    EXPECT_EQ(Form2->windowTitle(), form.fraGame->Path());
    ASSERT_TRUE(QTest::qWaitFor([] { return Form2->AnalysisEnded(); }, 60000));
    EXPECT_EQ(Form2->lbxPlayers->count(), 2);
    EXPECT_GT(Form2->lbxGame->count(), 0);
    EXPECT_TRUE(boxes.isEmpty());
    SavePicture(*Form2, "analysis_from_main_window");
}

TEST_F(MainWindowTest, AnalizaStopsAtTheFirstFileThatFailsToLoad)
{
    fs::remove(dir.File("tiles.bmp"));
    TForm1& form = Open();
    form.fraGame->cbxLoad->setChecked(false);
    form.fraGame->SetPath(QString::fromStdString(analysistest::SharedFiles().record));
    QTest::mouseClick(form.btnStart, Qt::LeftButton);
    EXPECT_EQ(Log(), QStringList({"Wczytano reguły", "*** Nie można wczytać grafiki: Plik nie istnieje: tiles.bmp ***"}));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_FALSE(Form2->isVisible());
    // The rules stay loaded: the next "Analiza" starts from the tiles.
    WriteTiles(dir.File("tiles.bmp"));
    QTest::mouseClick(form.btnStart, Qt::LeftButton);
    EXPECT_EQ(Untimed(Log().mid(2)), QStringList({"Wczytano grafikę", "Wczytano słownik", "Czas = N ms"}));
    EXPECT_TRUE(Form2->isVisible());
}

TEST_F(MainWindowTest, AGameThatCannotBeOpenedOrAnalysedIsLogged)
{
    TForm1& form = Open();
    form.fraGame->cbxLoad->setChecked(false);
    form.fraGame->SetPath(QString::fromStdString(dir.Write("bad.txt", "no record here\n")));
    QTest::mouseClick(form.btnStart, Qt::LeftButton);
    ASSERT_FALSE(Log().isEmpty());
    EXPECT_TRUE(Log().back().startsWith(QStringLiteral("*** Nie można wczytać gry: Kwadriki: "))) << Log().back().toStdString();
    EXPECT_TRUE(Log().back().contains(QStringLiteral(" | Scrabble: ")));
    EXPECT_FALSE(Form2->isVisible());

    // Three players: the analysis window refuses and closes.
    form.fraGame->SetPath(QString::fromStdString(dir.Write("three.txt", "#3 ola : 0\n" + analysistest::kRecord)));
    QTest::mouseClick(form.btnStart, Qt::LeftButton);
    EXPECT_TRUE(Log().back().startsWith(QStringLiteral("*** Nie można otworzyc gry: "))) << Log().back().toStdString();
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(boxes.size(), 2);
}

TEST_F(MainWindowTest, ClosingDuringAnAnalysisStopsTheWorkerFirst)
{
    TForm1& form = Open();
    form.fraGame->cbxLoad->setChecked(false);
    form.fraGame->SetPath(QString::fromStdString(analysistest::SharedFiles().record));
    QTest::mouseClick(form.btnStart, Qt::LeftButton);
    ASSERT_TRUE(Form2->IsAnalysing());
    QSignalSpy closed(&form, &TForm1::closed);
    QTest::mouseClick(form.btnExit, Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(Form2->IsAnalysing());
    EXPECT_NE(SettingsText().find("[Visual]"), std::string::npos);
    // Late hand-overs of the stopped worker are dropped.
    QCoreApplication::processEvents();
}

TEST_F(MainWindowTest, ALoadDuringAnAnalysisStopsTheWorkerFirst)
{
    TForm1& form = Open();
    form.fraGame->cbxLoad->setChecked(false);
    form.fraGame->SetPath(QString::fromStdString(analysistest::SharedFiles().record));
    QTest::mouseClick(form.btnStart, Qt::LeftButton);
    ASSERT_TRUE(Form2->IsAnalysing());
    QTest::mouseClick(form.btnLoadAll, Qt::LeftButton);
    EXPECT_FALSE(Form2->IsAnalysing());
    EXPECT_EQ(Log().back().left(17), QStringLiteral("Całkowity czas = "));
    // The window was cleared: its frames were made with the objects reloaded.
    EXPECT_EQ(Form2->lbxGame->count(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(MainWindowTest, TheOptionsWindowSwitchesTheHintsWhenItsBoxChanged)
{
    TForm1& form = Open();
    ASSERT_TRUE(frmOptions->cbxShowHints->isChecked());
    EXPECT_FALSE(form.btnLoadAll->toolTip().isEmpty());
    QTimer::singleShot(0, frmOptions, [] {
        frmOptions->cbxShowHints->setChecked(false);
        frmOptions->accept();
    });
    QTest::mouseClick(form.btnOptions, Qt::LeftButton);
    EXPECT_TRUE(form.btnLoadAll->toolTip().isEmpty());
    EXPECT_TRUE(frmOptions->cbxShowEnd->toolTip().isEmpty());
    // A collapsed group box still shows how to expand it.
    QTest::mouseClick(form.GroupBox3, Qt::LeftButton, {}, QPoint(60, 5));
    EXPECT_EQ(form.GroupBox3->toolTip(), QStringLiteral("Kliknij aby przełączyć rozmiar"));

    QTimer::singleShot(0, frmOptions, [] {
        frmOptions->cbxShowHints->setChecked(true);
        frmOptions->reject();
    });
    QTest::mouseClick(form.btnOptions, Qt::LeftButton);
    EXPECT_TRUE(form.btnLoadAll->toolTip().isEmpty());
}

// ---------------------------------------------------------------- placement

QRect Area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A picture's name with the screen it was taken on: the placement tests run
// on the default screen and again on a small one.
std::string OnThisScreen(const std::string& name)
{
    const QSize size = QGuiApplication::primaryScreen()->size();
    return name + "_" + std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// What the screen shows: the available area, and every window in sight
// drawn where it is, its frame outlined in red.
QImage ScreenPicture()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QImage picture(screen.size(), QImage::Format_RGB32);
    picture.fill(QColor(30, 50, 70));
    QPainter painter(&picture);
    painter.translate(-screen.topLeft());
    painter.fillRect(Area(), QColor(70, 110, 150));
    for (QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2),
                            static_cast<QWidget*>(frmGames), static_cast<QWidget*>(frmReport),
                            static_cast<QWidget*>(frmStats), static_cast<QWidget*>(frmGame),
                            static_cast<QWidget*>(frmGameMode), static_cast<QWidget*>(frmAnagrammer),
                            static_cast<QWidget*>(frmTrainingOpts), static_cast<QWidget*>(frmTraining),
                            static_cast<QWidget*>(frmBlank), static_cast<QWidget*>(frmProgress)}) {
        if (window == nullptr || !window->isVisible())
            continue;
        const QRect frame = window->frameGeometry();
        painter.fillRect(frame.intersected(screen), QColor(200, 200, 200));
        // Only what lies on the screen: a window may be far larger.
        const QRect shown = window->geometry().intersected(screen);
        if (!shown.isEmpty())
            painter.drawImage(shown.topLeft(), window->grab(shown.translated(-window->geometry().topLeft())).toImage());
        painter.setPen(Qt::red);
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
    }
    return picture;
}

::testing::AssertionResult WhollyOnScreen(const QWidget* window)
{
    if (!window->isVisible())
        return ::testing::AssertionFailure() << "not shown";
    const QRect frame = window->frameGeometry();
    if (!Area().contains(frame))
        return ::testing::AssertionFailure()
               << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
               << " outside " << Area().width() << "x" << Area().height();
    return ::testing::AssertionSuccess();
}

// The frame's left and top as the main window's centring gives them, when
// the window fits where it lands.
::testing::AssertionResult CentredOver(const QWidget* window, const QWidget* owner)
{
    const QRect over = owner->frameGeometry();
    const QRect frame = window->frameGeometry();
    const QPoint centred(over.x() + (over.width() - frame.width()) / 2, over.y() + (over.height() - frame.height()) / 2);
    if (frame.topLeft() == centred || !Area().contains(QRect(centred, frame.size())))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                         << frame.height() << " over " << over.x() << "," << over.y() << " "
                                         << over.width() << "x" << over.height();
}

// Stored geometry from a larger screen, or damaged: the windows open wholly
// on this screen, and what is written back is what they show.
TEST_F(MainWindowTest, StoredGeometryIsBroughtOntoTheScreen)
{
    const QRect area = Area();
    struct Case {
        const char* name;
        std::string visual;
    };
    const Case cases[] = {
        {"right of this screen", "Form1Left=" + std::to_string(area.right() + 900) + "\r\n"},
        {"huge", "Form1Width=999999\r\nForm1Height=999999\r\n"},
        {"above and left", "Form1Left=-3000\r\nForm1Top=-3000\r\n"},
        {"below", "Form1Top=" + std::to_string(area.bottom() + 10) + "\r\n"},
        {"analysis far and huge", "Form2Left=99999\r\nForm2Top=99999\r\nForm2Width=99999\r\nForm2Height=99999\r\n"},
    };
    for (const Case& c : cases) {
        dir.Write("lexoran.ini", "[Visual]\r\n" + c.visual);
        TForm1& form = Open();
        EXPECT_TRUE(WhollyOnScreen(&form)) << c.name;
        EXPECT_TRUE(boxes.isEmpty()) << c.name;
        if (std::string(c.name) == "huge")
            uitest::SavePng(ScreenPicture(), OnThisScreen("main_window_stored_huge"));
        Form2->show();
        EXPECT_TRUE(WhollyOnScreen(Form2)) << c.name;
        Form2->hide();
        Close();
        const platform::Settings written(dir.File("lexoran.ini"));
        auto value = [&](const char* key) { return written.ReadInteger(QStringLiteral("Visual"), QString::fromUtf8(key), -1); };
        for (const char* window : {"Form1", "Form2"}) {
            const std::string w = window;
            const QRect stored(value((w + "Left").c_str()), value((w + "Top").c_str()), value((w + "Width").c_str()),
                               value((w + "Height").c_str()));
            EXPECT_TRUE(area.contains(stored)) << c.name << " " << window << " written back as " << stored.x() << ","
                                               << stored.y() << " " << stored.width() << "x" << stored.height();
        }
    }
}

// The position kept is the frame's corner, before and after the window is
// framed: a window reopens with its frame where it was closed, start after
// start, and with default settings in the same place every time. (On a real
// X display a window manager frames a window only once it is mapped, after
// the main window has read its settings: scripts/xdisplay runs this there.)
TEST_F(MainWindowTest, StoredGeometryReopensUnchangedStartAfterStart)
{
    const QRect area = Area();
    const std::string moved = "[Visual]\r\nForm1Left=" + std::to_string(area.x() + 37) + "\r\nForm1Top=" +
                              std::to_string(area.y() + 23) + "\r\nForm1Width=520\r\nForm1Height=" +
                              std::to_string(std::min(480, area.height() - 60)) + "\r\n";
    const std::string corner =
        "[Visual]\r\nForm1Left=" + std::to_string(area.x()) + "\r\nForm1Top=" + std::to_string(area.y()) + "\r\n";
    struct Case {
        const char* name;
        std::string ini;
    };
    const Case cases[] = {
        {"defaults", ""},
        {"moved and resized", moved},
        {"at the area's corner", corner},
        {"huge", "[Visual]\r\nForm1Width=999999\r\nForm1Height=999999\r\n"},
        {"above and left", "[Visual]\r\nForm1Left=-3000\r\nForm1Top=-3000\r\n"},
    };
    // The frame as the window system has it (the widget's own may lag
    // behind it just after the window manager framed the window).
    auto frame = [](const TForm1& form) { return form.windowHandle()->frameGeometry(); };
    auto stored = [&] {
        const platform::Settings written(dir.File("lexoran.ini"));
        auto value = [&](const char* key) {
            return written.ReadInteger(QStringLiteral("Visual"), QString::fromUtf8(key), -1);
        };
        return QRect(value("Form1Left"), value("Form1Top"), value("Form1Width"), value("Form1Height"));
    };
    for (const Case& c : cases) {
        dir.Write("lexoran.ini", c.ini);
        QRect previous;
        for (int start = 1; start <= 4; ++start) {
            TForm1& form = Open();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form)) << c.name;
            // Framed, the whole frame is on the area from the first start.
            EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(frame(form)); }))
                << c.name << " start " << start << ": frame at " << frame(form).x() << "," << frame(form).y() << " "
                << frame(form).width() << "x" << frame(form).height();
            if (start > 1) {
                // And it shows what the last start wrote.
                EXPECT_TRUE(QTest::qWaitFor([&] { return frame(form).topLeft() == previous.topLeft(); }))
                    << c.name << " start " << start << ": frame at " << frame(form).x() << "," << frame(form).y()
                    << ", closed at " << previous.x() << "," << previous.y();
                EXPECT_EQ(form.size(), previous.size()) << c.name << " start " << start;
            }
            if (start == 4 && std::string(c.name) == "moved and resized")
                uitest::SavePng(ScreenPicture(), OnThisScreen("main_window_fourth_start"));
            Close();
            const QRect written = stored();
            if (start > 1) {
                EXPECT_EQ(written, previous) << c.name << " start " << start << " wrote " << written.x() << ","
                                             << written.y() << " " << written.width() << "x" << written.height();
            }
            previous = written;
        }
    }
}

// The program as it starts: all fifteen windows, each opened by its command.
class ProgramWindowsOnScreen : public MainWindowTest {
protected:
    TForm1& OpenAll()
    {
        Close();
        CreateWindows();
        Form1->show();
        return *Form1;
    }

    void TearDown() override
    {
        if (Form1 != nullptr)
            Form1->close();
        FreeWindows();
        MainWindowTest::TearDown();
    }

    void SaveScreen(const std::string& name)
    {
        const QString current = QDir::currentPath();
        QDir::setCurrent(workingDir);
        uitest::SavePng(ScreenPicture(), OnThisScreen(name));
        QDir::setCurrent(current);
    }

    // Runs check on the modal window that the click opens, then closes it.
    void WhileModal(QDialog* dialog, QAbstractButton* opener, const std::function<void()>& check)
    {
        bool checked = false;
        QTimer::singleShot(0, dialog, [&] {
            check();
            checked = true;
            dialog->reject();
        });
        QTest::mouseClick(opener, Qt::LeftButton);
        EXPECT_TRUE(checked);
    }
};

// With default settings: the training options centred over the main window
// with their laid-out size, the training window centred over them.
TEST_F(ProgramWindowsOnScreen, TheTrainingWindowsOpenCentredAndWhollyOnScreen)
{
    TForm1& form = OpenAll();
    QTest::mouseClick(form.btnTraining, Qt::LeftButton);
    ASSERT_TRUE(frmTrainingOpts->isVisible()) << Log().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(WhollyOnScreen(frmTrainingOpts));
    EXPECT_EQ(frmTrainingOpts->size(), frmTrainingOpts->sizeHint());
    EXPECT_TRUE(CentredOver(frmTrainingOpts, &form));
    SaveScreen("training_options");

    // The word list has no word of eight letters.
    frmTrainingOpts->cseMaxLength->setValue(7);
    QTest::mouseClick(frmTrainingOpts->btnStart, Qt::LeftButton);
    ASSERT_TRUE(frmTraining->isVisible()) << boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(WhollyOnScreen(frmTraining));
    EXPECT_TRUE(CentredOver(frmTraining, frmTrainingOpts));
    SaveScreen("training");

    // Larger tiles: the window grows, and still opens on the screen.
    frmTraining->hide();
    frmTrainingOpts->cseTileSize->setValue(70);
    QTest::mouseClick(frmTrainingOpts->btnStart, Qt::LeftButton);
    EXPECT_TRUE(WhollyOnScreen(frmTraining));
    SaveScreen("training_large_tiles");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ProgramWindowsOnScreen, TheWordGamesAndTheGameOpenWhollyOnScreen)
{
    TForm1& form = OpenAll();
    QTest::mouseClick(form.btnAnagrammer, Qt::LeftButton);
    EXPECT_TRUE(WhollyOnScreen(frmAnagrammer));
    EXPECT_TRUE(CentredOver(frmAnagrammer, &form));
    frmAnagrammer->hide();

    QTest::mouseClick(form.btnGame, Qt::LeftButton);
    EXPECT_TRUE(WhollyOnScreen(frmGameMode));
    EXPECT_TRUE(CentredOver(frmGameMode, &form));
    QTest::mouseClick(frmGameMode->btnStart, Qt::LeftButton);
    EXPECT_TRUE(WhollyOnScreen(frmGame));
    SaveScreen("game");
    frmGame->close();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ProgramWindowsOnScreen, TheGamesBrowserAndItsWindowsOpenWhollyOnScreen)
{
    TForm1& form = OpenAll();
    QTest::mouseClick(form.btnGames, Qt::LeftButton);
    EXPECT_TRUE(WhollyOnScreen(frmGames));
    QTest::mouseClick(frmGames->btnSummary, Qt::LeftButton);
    EXPECT_TRUE(WhollyOnScreen(frmReport));
    QTest::mouseClick(frmGames->btnStats, Qt::LeftButton);
    EXPECT_TRUE(WhollyOnScreen(frmStats));
    SaveScreen("games_browser");
    WhileModal(frmFilter, frmGames->btnFilter, [] {
        EXPECT_TRUE(WhollyOnScreen(frmFilter));
        EXPECT_TRUE(CentredOver(frmFilter, frmGames));
    });
    WhileModal(frmStatCols, frmGames->btnColumns, [] {
        EXPECT_TRUE(WhollyOnScreen(frmStatCols));
        EXPECT_TRUE(CentredOver(frmStatCols, frmGames));
    });
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ProgramWindowsOnScreen, TheAnalysisOptionsProgressAndBlankWindowsOpenWhollyOnScreen)
{
    TForm1& form = OpenAll();
    WhileModal(frmOptions, form.btnOptions, [&] {
        EXPECT_TRUE(WhollyOnScreen(frmOptions));
        EXPECT_TRUE(CentredOver(frmOptions, &form));
    });

    form.fraGame->cbxLoad->setChecked(false);
    form.fraGame->SetPath(QString::fromStdString(analysistest::SharedFiles().record));
    QTest::mouseClick(form.btnStart, Qt::LeftButton);
    EXPECT_TRUE(WhollyOnScreen(Form2));
    WhileModal(frmOptions, Form2->btnOptions, [] {
        EXPECT_TRUE(WhollyOnScreen(frmOptions));
        EXPECT_TRUE(CentredOver(frmOptions, Form2));
    });
    SaveScreen("analysis");
    Form2->close();

    form.ShowProgressForm();
    EXPECT_TRUE(WhollyOnScreen(frmProgress));
    EXPECT_TRUE(CentredOver(frmProgress, &form));
    form.HideProgressForm();

    // The blank letter window opens left above the point, on the screen
    // even at its corners.
    frmBlank->SetTileSet(form.Objects()->GetTileSet(), int(form.Objects()->GetLanguage()->Size()));
    const QRect area = Area();
    for (const QPoint at : {area.topLeft(), area.bottomRight(), area.bottomRight() + QPoint(500, 500),
                            area.center()}) {
        frmBlank->PlaceNear(at);
        frmBlank->show();
        EXPECT_TRUE(WhollyOnScreen(frmBlank)) << at.x() << "," << at.y();
        frmBlank->hide();
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
}

// A record that the game server never sends freezes nothing: the window
// repaints and takes no second command, and closing it gives the download
// up long before its time-out and ends the program.
TEST_F(MainWindowTest, ClosingDuringAStalledRecordDownloadEndsItAtOnce)
{
    using uitest::Liveness;
    lxtest::GameServer server;
    TForm1& form = OpenOnAStalledRecord(server);
    QSignalSpy closed(&form, &TForm1::closed);
    Liveness live(&form, [&] { return server.RequestCount() == 1; }, 500, [&] {
        QTest::mouseClick(form.btnStart, Qt::LeftButton);
        SavePicture(form, "main_window_stalled_record");
        form.close();
    });
    QTest::mouseClick(form.btnStart, Qt::LeftButton);

    ASSERT_TRUE(live.Acted()) << "the window never acted during the stall";
    EXPECT_GE(live.TicksInWait(), 2);
    EXPECT_GE(live.PaintsInWait(), 2);
    // The downloader waits 30 s for a silent server; the close did not.
    EXPECT_LT(live.MsSinceAct(), 5000);
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Log().back(), QStringLiteral("Przerwano wczytywanie gry."));
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
}

// With the anagram window made, as start-up makes it before the main
// window's first show, the hint table holds its two boxes too, and the
// options window's switch reaches them.
TEST_F(MainWindowTest, TheAnagramWindowsBoxesHaveTheirHints)
{
    auto anagrams = std::make_unique<TfrmAnagrammer>();
    frmAnagrammer = anagrams.get();
    TForm1& form = Open();
    const std::vector<HintDesc>& hints = form.Hints();
    ASSERT_EQ(hints.size(), 44u);
    EXPECT_EQ(hints[42].control, anagrams->txtLetters);
    EXPECT_EQ(hints[43].control, anagrams->txtPattern);
    EXPECT_EQ(anagrams->txtLetters->toolTip(), QStringLiteral("Wolne litery (blank - '?' lub '_')"));
    EXPECT_EQ(anagrams->txtPattern->toolTip(),
              QStringLiteral("Ustawione litery ('*' - ciąg liter, '?' lub '_' - pojedyncza litera)"));
    QTimer::singleShot(0, frmOptions, [] {
        frmOptions->cbxShowHints->setChecked(false);
        frmOptions->accept();
    });
    QTest::mouseClick(form.btnOptions, Qt::LeftButton);
    EXPECT_TRUE(anagrams->txtLetters->toolTip().isEmpty());
    Close();
    Form1 = nullptr;
    frmAnagrammer = nullptr;
}

// While the record of "Analiza" stalls, the main window thread answers the
// calls that other threads queue for it (a screen reader's questions) as
// they come; closing the window then ends the download.
TEST_F(MainWindowTest, TheWindowAnswersOtherThreadsAtOnceDuringAStalledRecordDownload)
{
    lxtest::GameServer server;
    TForm1& form = OpenOnAStalledRecord(server);
    constexpr int Questions = 40;
    const auto question = [&] {
        const QRect extents = form.btnStart->geometry();
        (void)form.btnStart->mapToGlobal(extents.topLeft());
    };
    const double idleMs = uitest::IdleMedianMs(&form, Questions, question);
    uitest::RoundTrips trips(&form, Questions, question);
    uitest::Liveness live(&form, [&] { return server.RequestCount() == 1; }, 100, [&] { trips.Start(); });
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (trips.Done())
            form.close();
    });
    closer.start(10);
    QTest::mouseClick(form.btnStart, Qt::LeftButton);
    closer.stop();
    trips.Finish();
    ASSERT_TRUE(live.Acted());
    // Answered as they come, as when the window is idle, not each at the
    // wait's next slice; a busy machine may keep some waiting longer.
    EXPECT_GE(trips.AnsweredWithin(idleMs + mn::NetWaitScope::SliceMs / 2.0), Questions / 8)
        << "walk " << trips.Ms() << " ms, median " << trips.MedianMs() << " ms, idle " << idleMs << " ms";
    EXPECT_FALSE(form.isVisible());
}

// The main window and the games browser as start-up makes them, over the
// local game server, with a new group open in the browser for anna's
// games and the record 7 as the game source of "Analiza". The record fetch
// of "Analiza" and the browser's jobs share the window thread: one
// window's wait never holds or stops the other's.
class FetchBesideTheBrowser : public ProgramWindowsOnScreen {
protected:
    TForm1& OpenBoth(const QString& group = QStringLiteral("g"))
    {
        OpenAll();
        server.Install();  // in place of the address of the settings, read at the first show
        QTest::mouseClick(Form1->btnGames, Qt::LeftButton);
        frmGames->cmbGroupName->setEditText(group);
        frmGames->btnLoadClick();  // creates the group: the question is answered Yes
        boxes.clear();
        frmGames->cmbLogins->setEditText(QStringLiteral("anna"));
        frmGames->cbxAutoAnalysis->setChecked(false);
        for (int pid = 100; pid < 104; ++pid) {
            lxtest::ServerGame g;
            g.pid = pid;
            g.login1 = "anna";
            g.login2 = "jan";
            g.scores = "300:200";
            g.result = "zw.";
            g.time = "2009-07-1" + std::to_string(pid - 100) + " 12:00:00 (5)";
            g.record = analysistest::kRecord;
            server.AddGame("anna", g);
        }
        server.SetRecord(7, analysistest::kRecord);
        Form1->fraGame->cbxLoad->setChecked(false);
        Form1->fraGame->SetPath(QStringLiteral("7"));
        return *Form1;
    }

    static int CountBrowserLines(const QString& text)
    {
        return static_cast<int>(frmGames->txtLog->toPlainText().split(QLatin1Char('\n')).count(text));
    }

    lxtest::GameServer server;
};

// A browser job asked for while "Analiza" fetches its record would run
// inside that fetch and hold it to its own end: the browser's commands that
// start a job say why in its log and start nothing, and the fetch shows its
// game as soon as the record is there.
TEST_F(FetchBesideTheBrowser, ABrowserJobAskedForDuringAFetchStartsNothing)
{
    TForm1& form = OpenBoth();
    server.SetLatency(300);
    const size_t before = server.RequestCount();
    uitest::Liveness live(&form, [&] { return server.RequestCount() == before + 1; }, 50, [&] {
        QTest::mouseClick(frmGames->btnAddGames, Qt::LeftButton);
        QTest::mouseClick(frmGames->btnAnalyze, Qt::LeftButton);
    });
    QTest::mouseClick(form.btnStart, Qt::LeftButton);
    ASSERT_TRUE(live.Acted());
    EXPECT_EQ(server.RequestCount(), before + 1);
    EXPECT_EQ(CountBrowserLines(QStringLiteral("Zadanie nie zostało uruchomione: w innym oknie trwa pobieranie z serwera.")),
              2);
    EXPECT_EQ(CountBrowserLines(QStringLiteral("Dodawanie gier dla loginu: 'anna'")), 0);
    EXPECT_FALSE(frmGames->IsBusy());
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(Form2->windowTitle(), QStringLiteral("7"));
    EXPECT_TRUE(form.isEnabled());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
    // Once the fetch is over the browser's command works again.
    server.SetLatency(0);
    QTest::mouseClick(frmGames->btnAddGames, Qt::LeftButton);
    EXPECT_EQ(CountBrowserLines(QStringLiteral("Pobrano 4 gier")), 1);
}

// "Analiza" started during a browser job fetches its record inside the
// job's wait. "Przerwij" in the browser then stops the browser's job, not
// the fetch: the fetch shows its game, and the job ends as stopped after
// it. Closing the main window instead ends the fetch, then the job, then
// both windows.
TEST_F(FetchBesideTheBrowser, TheBrowsersStopLeavesTheFetchAndTheCloseEndsBoth)
{
    enum class Ending { BrowserStop, MainClose };
    for (const Ending ending : {Ending::BrowserStop, Ending::MainClose}) {
        {
            const char* name = ending == Ending::BrowserStop ? "Przerwij" : "closing the main window";
            TForm1& form = OpenBoth(ending == Ending::BrowserStop ? QStringLiteral("g1") : QStringLiteral("g2"));
            server.SetLatency(300);
            QSignalSpy closed(&form, &TForm1::closed);
            bool fetchingWhenEnded = false;
            uitest::Liveness live(
                frmGames, [] { return frmGames->lblStatus->text() == QStringLiteral("Pobieranie zapisów gier"); }, 50,
                [&] {
                    QTimer::singleShot(100, frmGames, [&] {
                        fetchingWhenEnded = !form.isEnabled();
                        if (ending == Ending::BrowserStop)
                            QTest::mouseClick(frmGames->btnStop, Qt::LeftButton);
                        else
                            form.close();
                    });
                    QTest::mouseClick(form.btnStart, Qt::LeftButton);
                });
            QTest::mouseClick(frmGames->btnAddGames, Qt::LeftButton);
            ASSERT_TRUE(live.Acted()) << name;
            EXPECT_TRUE(fetchingWhenEnded) << name;
            EXPECT_FALSE(frmGames->IsBusy()) << name;
            EXPECT_EQ(CountBrowserLines(QStringLiteral("Zadanie zostało przerwane")), 1) << name;
            EXPECT_TRUE(boxes.isEmpty()) << name << ": " << boxes.join(QLatin1Char('|')).toStdString();
            if (ending == Ending::BrowserStop) {
                EXPECT_TRUE(Form2->isVisible()) << name;
                EXPECT_EQ(Form2->windowTitle(), QStringLiteral("7")) << name;
                EXPECT_FALSE(Log().contains(QStringLiteral("Przerwano wczytywanie gry."))) << name;
                EXPECT_TRUE(form.isVisible()) << name;
                EXPECT_TRUE(frmGames->isVisible()) << name;
            } else {
                EXPECT_EQ(Log().back(), QStringLiteral("Przerwano wczytywanie gry.")) << name;
                EXPECT_FALSE(Form2->isVisible()) << name;
                EXPECT_FALSE(frmGames->isVisible()) << name;
                EXPECT_FALSE(form.isVisible()) << name;
                EXPECT_EQ(closed.count(), 1) << name;
            }
        }
        if (Form1 != nullptr)
            Form1->close();
        FreeWindows();
        boxes.clear();
    }
}

} // namespace
