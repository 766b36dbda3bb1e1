// The game options window: player rows made at run time, the [Game]
// settings with their refusals, and the options "Start" hands to the game
// window.
#include "GameFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "platform/Settings.h"
#include "ui/Formgamemode.h"

namespace {

using namespace gametest;

struct Form : AppFirst {
    TfrmGameMode form;
};

platform::Settings Parse(const std::string& text)
{
    platform::Settings settings;
    settings.Parse(text);
    return settings;
}

std::vector<int> Kinds(const TfrmGameMode& form)
{
    std::vector<int> kinds;
    for (int i = 0; i < form.PlayerRowCount(); ++i)
        kinds.push_back(form.PlayerBox(i)->currentIndex());
    return kinds;
}

TEST(Formgamemode, CreatedWithTwoHumanRows)
{
    Form f;
    EXPECT_EQ(f.form.windowTitle(), QString::fromUtf8("Opcje gry"));
    EXPECT_EQ(f.form.PlayerRowCount(), 2);
    EXPECT_EQ(f.form.PlayerLabel(1)->text(), "Gracz 2:");
    // A row: the label 72 x 20 at left 25, its box 100 x 25 two pixels above
    // it and 5 right of it; rows 30 apart.
    const QRect label = f.form.PlayerLabel(1)->geometry();
    EXPECT_EQ(label, QRect(25, f.form.PlayerLabel(0)->y() + TfrmGameMode::RowPitch, 72, 20));
    EXPECT_EQ(f.form.PlayerBox(1)->geometry(), QRect(label.right() + 1 + 5, label.y() - 2, 100, 25));
    EXPECT_EQ(f.form.PlayerBox(0)->itemText(0), QString::fromUtf8("Człowiek"));
    EXPECT_EQ(f.form.cseGameTime->value(), 5);
    EXPECT_EQ(f.form.cseMoveTime->maximum(), 90);
    EXPECT_EQ(f.form.cseMoveTime->singleStep(), 5);
}

TEST(Formgamemode, RowsFollowThePlayerCountAndTheWindowFitsThem)
{
    Form f;
    f.form.csePlayerCount->setValue(4);
    EXPECT_EQ(f.form.PlayerRowCount(), 4);
    EXPECT_EQ(Kinds(f.form), std::vector<int>({0, 0, 0, 0}));
    // The players group grows by 30 pixels a row; the window's inside ends
    // 5 pixels below it, 220 pixels high at the least.
    const int fourRows = f.form.GroupBox2->height();
    EXPECT_EQ(f.form.height(), std::max(220, f.form.GroupBox2->geometry().bottom() + 1 + 5));
    f.form.PlayerBox(0)->setCurrentIndex(2);
    f.form.csePlayerCount->setValue(1);
    EXPECT_EQ(f.form.PlayerRowCount(), 1);
    EXPECT_EQ(Kinds(f.form), std::vector<int>({2}));
    EXPECT_EQ(f.form.GroupBox2->height(), fourRows - 3 * TfrmGameMode::RowPitch);
    EXPECT_EQ(f.form.height(), std::max(220, f.form.GroupBox2->geometry().bottom() + 1 + 5));
    f.form.csePlayerCount->setValue(9);  // kept within 1 to 4
    EXPECT_EQ(f.form.PlayerRowCount(), 4);
}

// Where a control lies in the window.
QRect InWindow(const QWidget* control, const QWidget* window)
{
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

// The controls of a group box, and the group boxes and buttons of the
// window, keep clear of each other (2 pixels at least), and a group box's
// controls stay inside its frame and below its title; the window holds all.
::testing::AssertionResult NothingTouches(const TfrmGameMode& form)
{
    const int gap = 2;
    const QRect window = form.rect();
    for (const QWidget* parent : {static_cast<const QWidget*>(&form), static_cast<const QWidget*>(form.GroupBox1),
                                  static_cast<const QWidget*>(form.GroupBox2)}) {
        std::vector<const QWidget*> controls;
        for (const QObject* child : parent->children())
            if (const auto* w = qobject_cast<const QWidget*>(child); w != nullptr && w->isVisibleTo(&form))
                controls.push_back(w);
        for (size_t i = 0; i < controls.size(); ++i) {
            const QRect a = InWindow(controls[i], &form);
            if (!window.contains(a))
                return ::testing::AssertionFailure() << controls[i]->metaObject()->className() << " "
                                                     << controls[i]->objectName().toStdString() << " outside the window";
            if (parent != &form) {
                const QRect inside = parent->contentsRect()
                                         .translated(parent->mapTo(&form, QPoint(0, 0)))
                                         .adjusted(gap / 2, gap / 2, -gap / 2, -gap / 2);
                if (!inside.contains(a))
                    return ::testing::AssertionFailure()
                           << "a control at " << a.x() << "," << a.y() << " " << a.width() << "x" << a.height()
                           << " touches the frame or title of " << static_cast<const QGroupBox*>(parent)->title().toStdString();
            }
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const QRect b = InWindow(controls[j], &form);
                if (a.adjusted(-gap, -gap, gap, gap).intersects(b))
                    return ::testing::AssertionFailure()
                           << "controls at " << a.x() << "," << a.y() << " " << a.width() << "x" << a.height() << " and "
                           << b.x() << "," << b.y() << " " << b.width() << "x" << b.height() << " touch";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(Formgamemode, NoControlTouchesAnotherWhateverThePlayerCount)
{
    Form f;
    for (int players = 1; players <= TfrmGameMode::MaxPlayers; ++players) {
        f.form.csePlayerCount->setValue(players);
        f.form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.form));
        EXPECT_TRUE(NothingTouches(f.form)) << players << " players";
        // The spin boxes are as high as they ask to be: their arrows show.
        for (const QWidget* spin : {static_cast<QWidget*>(f.form.cseGameTime), static_cast<QWidget*>(f.form.cseRndSeed)})
            EXPECT_GE(spin->height(), spin->sizeHint().height());
        if (players == 1 || players == TfrmGameMode::MaxPlayers)
            uitest::SavePng(f.form.grab().toImage(), "game_options_" + std::to_string(players) + "_players");
    }
}

TEST(Formgamemode, SettingsReadTheirKeysAndRefuseWhatNamesNothing)
{
    struct Case {
        const char* text;
        int gameType, gameTime, moveTime, seed;
        std::vector<int> kinds;
    };
    const Case cases[] = {
        // No settings: one human, no clocks, the normal game, seed 0.
        {"", 0, 0, 0, 0, {0}},
        {"[Game]\nPlayerCount=3\nPlayers=12\n", 0, 0, 0, 0, {1, 2, 0}},
        {"[Game]\nPlayerCount=2\nPlayers=x2\n", 0, 0, 0, 0, {0, 2}},
        {"[Game]\nGameType=1\nGameTime=15\nMoveTime=30\nRndSeed=77\nPlayerCount=4\nPlayers=2103\n", 1, 15, 30, 77,
         {2, 1, 0, 0}},
        // Digits that name no player type, game types that do not exist,
        // clocks beyond their limits and texts that are no numbers.
        {"[Game]\nGameType=7\nGameTime=100000\nMoveTime=-5\nPlayerCount=2\nPlayers=59\n", 0, 1440, 0, 0, {0, 0}},
        {"[Game]\nGameType=-1\nGameTime=abc\nRndSeed=x\nPlayerCount=1\nPlayers=1111\n", 0, 0, 0, 0, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Form f;
        f.form.LoadSettings(Parse(c.text));
        EXPECT_EQ(f.form.cmbGameType->currentIndex(), c.gameType);
        EXPECT_EQ(f.form.cseGameTime->value(), c.gameTime);
        EXPECT_EQ(f.form.cseMoveTime->value(), c.moveTime);
        EXPECT_EQ(f.form.cseRndSeed->value(), c.seed);
        EXPECT_EQ(Kinds(f.form), c.kinds);
    }
}

TEST(Formgamemode, SettingsWrittenReadBackTheSame)
{
    Form f;
    f.form.LoadSettings(Parse("[Game]\nGameType=1\nGameTime=15\nMoveTime=30\nRndSeed=5\nPlayerCount=3\nPlayers=021\n"));
    platform::Settings out = Parse("[Game]\nSource=12345\n");
    f.form.SaveSettings(out);
    const auto read = [&](const char* key) { return out.ReadString("Game", key, "?"); };
    EXPECT_EQ(read("GameType"), "1");
    EXPECT_EQ(read("GameTime"), "15");
    EXPECT_EQ(read("MoveTime"), "30");
    EXPECT_EQ(read("PlayerCount"), "3");
    EXPECT_EQ(read("RndSeed"), "5");
    EXPECT_EQ(read("Players"), "021");
    EXPECT_EQ(read("Source"), "12345");
}

TEST(Formgamemode, StartHandsTheOptionsToTheGameWindow)
{
    Form f;
    f.form.LoadSettings(Parse("[Game]\nGameTime=15\nMoveTime=30\nRndSeed=3\nPlayerCount=2\nPlayers=01\n"));
    const wg::GameOpts opts = f.form.GameOptions();
    EXPECT_EQ(opts.type, wg::GameOpts::Normal);
    EXPECT_EQ(opts.gameTime, 900000);
    EXPECT_EQ(opts.moveTime, 30000);
    EXPECT_EQ(opts.stepTick, 50);
    EXPECT_EQ(opts.seed, 3);
    ASSERT_EQ(opts.players.size(), 2u);
    EXPECT_EQ(opts.players[0], PlayerType::Human);
    EXPECT_EQ(opts.players[1], PlayerType::Computer);

    World world(EnglishRules());
    Window w(world.objects);
    w.form.hide();
    f.form.SetGameWindow(&w.form);
    f.form.show();
    f.form.btnStart->click();
    EXPECT_TRUE(w.form.isVisible());
    EXPECT_TRUE(f.form.isVisible());
    EXPECT_TRUE(w.form.IsRunning());
    EXPECT_EQ(w.form.Timer1->interval(), 50);
    ASSERT_EQ(w.form.Game().GetPlayerCount(), 2);
    EXPECT_EQ(w.form.Game().GetPlayer(1)->GetType(), PlayerType::Computer);
    EXPECT_EQ(w.form.Game().GetTimeLeft(0), 900000);
    f.form.btnCancel->click();
    EXPECT_FALSE(f.form.isVisible());
}

}  // namespace
