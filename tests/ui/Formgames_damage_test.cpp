// A group whose damage is confined to single games, loaded in the games
// browser: the group opens with its intact games listed, every piece of
// damage set aside is a warning line of the log that names its file (a
// group named with Polish letters reads right), and one box tells the user
// to look at the log.
#include "BrowserFixture.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "repository/Gamefiles.h"

namespace {

using namespace browsertest;

TEST_F(Browser, ADamagedGroupLoadsWithItsDamageLoggedAndOneBox)
{
    // "żółw" made and filled by the browser itself.
    Publish("anna", 12, 100);
    games->resize(1100, 640);
    games->show();
    QCoreApplication::processEvents();
    OpenGroup("żółw");
    games->cmbLogins->setEditText(QStringLiteral("anna"));
    games->cbxAutoAnalysis->setChecked(false);
    QTest::mouseClick(games->btnAddGames, Qt::LeftButton);
    ASSERT_EQ(DiskCounts("\xBF\xF3\xB3w").stored, 12);
    OpenGroup("inna");

    // Then damaged: the .sav cut before its last record, and a login the
    // strings do not hold written into the .log by its own writer.
    const std::string file = dir.File("games/\xC5\xBC\xC3\xB3\xC5\x82w");
    int lastPid = 0, lastOffset = -1;
    {
        gm::HeaderIndex index;
        index.Load(M(file + ".ind"));
        for (uint32_t i = 0; i < index.Size(); ++i)
            if (index.Get(i).savOffset > lastOffset) {
                lastOffset = index.Get(i).savOffset;
                lastPid = index.Get(i).pid;
            }
        gm::LoginMap logins;
        logins.Load(M(file + ".log"));
        logins.Add(77);
        logins.Save();
    }
    std::filesystem::resize_file(file + ".sav", static_cast<uintmax_t>(lastOffset));

    // "Wczytaj" for the group; the boxes it showed.
    const auto load = [&](const QString& group) {
        std::vector<platform::MessageRequest> boxes;
        platform::ScopedResponder answer([&](const platform::MessageRequest& r) {
            boxes.push_back(r);
            return platform::Answer::Ok;
        });
        games->cmbGroupName->setEditText(group);
        QTest::mouseClick(games->btnLoad, Qt::LeftButton);
        return boxes;
    };
    games->txtLog->clear();
    const std::vector<platform::MessageRequest> boxes = load(QStringLiteral("żółw"));

    EXPECT_EQ(S(games->Repository().GetPaths().group), "\xBF\xF3\xB3w");
    const std::vector<std::string> lines = {
        "Wczytano grupę 'żółw'.",
        "Znalezionych gier: 12",
        "Pobranych gier: 11",
        "Uszkodzony plik games/żółw.ind: gra " + std::to_string(lastPid) +
            " wskazuje zapis poza plikiem games/żółw.sav; gra zostaje bez zapisu",
        "Uszkodzony plik games/żółw.log: login 77 spoza pliku games/strings.map; login pominięty",
    };
    for (const std::string& line : lines)
        EXPECT_EQ(CountLines(line), 1) << line;
    // Every game is listed; the one whose record was cut off stays without it.
    GamesListModel& list = games->List();
    EXPECT_EQ(list.Count(), 12);
    gm::Notation game;
    const int intact = lastPid == 100 ? 101 : 100;
    EXPECT_TRUE(games->Repository().ReadGame(games->Repository().FindHeader(intact), game));
    EXPECT_EQ(games->Repository().GetHeader(games->Repository().FindHeader(lastPid)).savOffset, -1);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, platform::BoxKind::Warning);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("'żółw'"))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("dzienniku"))) << boxes[0].text.toStdString();

    // The damage lines are wider than the log: it shows where they begin.
    QCoreApplication::processEvents();
    ASSERT_GT(games->txtLog->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(games->txtLog->horizontalScrollBar()->value(), 0);
    Png(*games, "browser_damaged_group");

    // A sound group loads without a box.
    EXPECT_TRUE(load(QStringLiteral("inna")).empty());
    EXPECT_EQ(S(games->Repository().GetPaths().group), "inna");
}

// A stored game whose record no longer reads (8 bytes of it overwritten):
// the group loads without a word, opening the game names it in a box, the
// analysis names it in the log, and the next "Dodaj gry" fetches it again.
TEST_F(Browser, AnUnreadableGameIsNamedAndTheNextAddGamesFetchesItAgain)
{
    Publish("anna", 6, 100);
    games->resize(1100, 640);
    games->show();
    OpenGroup("g");
    games->cmbLogins->setEditText(QStringLiteral("anna"));
    games->cbxAutoAnalysis->setChecked(false);
    games->cbxNoEngine->setChecked(true);
    QTest::mouseClick(games->btnAddGames, Qt::LeftButton);
    ASSERT_EQ(DiskCounts("g").stored, 6);
    OpenGroup("inna");

    const std::string file = dir.File("games/g");
    int offset = -1;
    {
        gm::HeaderIndex index;
        index.Load(M(file + ".ind"));
        offset = index.Get(index.IndexOf(102)).savOffset;
    }
    std::string sav = dir.Read("games/g.sav");
    sav.replace(static_cast<size_t>(offset) + 7, 8, std::string(8, '\xFF'));  // the player count, after the pid text
    dir.Write("games/g.sav", sav);

    std::vector<platform::MessageRequest> boxes;
    platform::ScopedResponder answer([&](const platform::MessageRequest& r) {
        boxes.push_back(r);
        return platform::Answer::Ok;
    });
    games->cmbGroupName->setEditText(QStringLiteral("g"));
    QTest::mouseClick(games->btnLoad, Qt::LeftButton);
    EXPECT_TRUE(boxes.empty());

    const QString refetch = QStringLiteral("; gra 102 zostanie pobrana ponownie przy następnym \"Dodaj gry\"");
    platform::Guarded([&] { games->OpenGame(102); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("games/g.sav (pid 102)") + refetch)) << boxes[0].text.toStdString();

    // Loaded again, the game is found by the analysis.
    games->cmbGroupName->setEditText(QStringLiteral("g"));
    QTest::mouseClick(games->btnLoad, Qt::LeftButton);
    games->txtLog->clear();
    QTest::mouseClick(games->btnAnalyze, Qt::LeftButton);
    EXPECT_EQ(CountLines("Pominięto analizę gry 102: Read error: games/g.sav (pid 102)" + refetch.toStdString()), 1);
    EXPECT_EQ(CountLines("Zanalizowano 5 gier"), 1);

    QTest::mouseClick(games->btnAddGames, Qt::LeftButton);
    EXPECT_EQ(CountLines("Uzupełniono 1 gier"), 1);
    QCoreApplication::processEvents();
    Png(*games, "browser_unreadable_game_fetched_again");
    const gm::GameCounts counts = DiskCounts("g");
    EXPECT_EQ(counts.stored, 6);
    EXPECT_EQ(counts.analysed, 5);
    // The damaged bytes stay where they were; the game reads again.
    EXPECT_EQ(dir.Read("games/g.sav").substr(0, sav.size()), sav);
    gm::Notation game;
    EXPECT_TRUE(games->Repository().ReadGame(games->Repository().FindHeader(102), game));
    EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
