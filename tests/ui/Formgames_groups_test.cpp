// Group names with Polish letters in the games browser: a group made here
// and one that an older version named with code page 1250 bytes both show
// as their names in the group list, load when chosen, and are fixed by
// "Napraw" with every other group.
#include "BrowserFixture.h"

#include <QAbstractItemView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <filesystem>

namespace {

using namespace browsertest;

TEST_F(Browser, GroupsWithPolishLettersListLoadAndAreFixed)
{
    games->show();
    OpenGroup("próba");
    EXPECT_TRUE(std::filesystem::exists(dir.File("games/pr\xC3\xB3" "ba.ind")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("games/pr\xF3" "ba.ind")));

    // "żółw" as an older version left it: its four files under code page
    // 1250 bytes.
    const std::string folder = dir.path().string() + "/games";
    gm::Explorer::CreateGroup(M("\xBF\xF3\xB3w"), M(folder));
    for (const char* extension : {".log", ".ind", ".sav", ".ana"})
        std::filesystem::rename(folder + "/\xC5\xBC\xC3\xB3\xC5\x82w" + extension, folder + "/\xBF\xF3\xB3w" + extension);

    games->hide();
    games->show();
    QStringList listed;
    for (int i = 0; i < games->cmbGroupName->count(); ++i)
        listed << games->cmbGroupName->itemText(i);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("próba"), QStringLiteral("żółw")}));

    games->cmbGroupName->showPopup();
    Png(*games->cmbGroupName->view(), "browser_group_names");
    games->cmbGroupName->hidePopup();

    games->cmbGroupName->setCurrentIndex(games->cmbGroupName->findText(QStringLiteral("żółw")));
    QTest::mouseClick(games->btnLoad, Qt::LeftButton);
    EXPECT_EQ(CountLines("Wczytano grupę 'żółw'."), 1);
    EXPECT_EQ(S(games->Repository().GetPaths().group), "\xBF\xF3\xB3w");
    Png(*games, "browser_group_loaded");

    games->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(games.get()));
    games->lsvGames->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    games->btnFixClick();
    EXPECT_EQ(CountLines("Nagłówki poprawiono"), 1);
    EXPECT_TRUE(games->btnFix->isHidden());
}

}  // namespace
